// The self-cancelling indicator's trigger areas around the cockpit wheel.

#include <cmath>

#include "game/cockpit_switches.h"
#include "game/sinyal_degdi_mi.h"
#include "platform/core/scene.h"
#include "platform/physics/physics2d.h"

namespace game {

namespace {

using platform::Vector2;
using platform::Vector3;

constexpr float kMarkDepth = 0.3f;  ///< radial depth of a mark, fraction of the rim radius

// A fixed mark on the rim's circle `degrees` clockwise from the top, spanning ±halfSpan.
platform::SceneObject* Mark(platform::Transform& holder, const char* name, const char* tag, float degrees,
                            float halfSpan, float rimRadius) {
    platform::SceneObject* o = holder.scene().CreateObject(name, &holder);
    o->tag = tag;
    const float a = glm::radians(degrees);
    o->transform().SetLocalPosition({rimRadius * std::sin(a), rimRadius * std::cos(a), 0.0f});
    o->transform().SetLocalEulerAngles({0.0f, 0.0f, -degrees});
    auto* box = o->AddComponent<platform::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {2.0f * rimRadius * std::sin(glm::radians(halfSpan)), kMarkDepth * rimRadius};
    box->Rebuild();
    return o;
}

}  // namespace

IndicatorTriggers BuildIndicatorTriggers(platform::SceneObject& wheel, float rimRadius) {
    platform::Scene& scene = wheel.scene();
    IndicatorTriggers t;

    // The marks stand still: beside the wheel, where it is and as large, but never turned.
    platform::SceneObject* marks = scene.CreateObject("Indicator Marks", wheel.transform().parent());
    marks->transform().SetLocalPosition(wheel.transform().localPosition());
    marks->transform().SetLocalScale(wheel.transform().localScale());
    t.saglayer = scene.CreateObject("saglayer", &marks->transform());
    t.sollayer = scene.CreateObject("sollayer", &marks->transform());
    Mark(t.saglayer->transform(), "Right Mark", "Sagsinyallayer", kSideMarkAngle, kSideMarkHalfSpan,
         rimRadius);
    Mark(t.sollayer->transform(), "Left Mark", "Solsinyallayer", -kSideMarkAngle, kSideMarkHalfSpan,
         rimRadius);
    t.centre =
        Mark(marks->transform(), "Centre Mark", "Donussinyallayer", 0.0f, kCentreMarkHalfSpan, rimRadius);

    // The pin turns with the wheel. Box2D meets fixed shapes only from a dynamic body, so the
    // layer is one; it follows the wheel's pose at every step and nothing pushes it.
    t.layer = scene.CreateObject("direksiyonLayer", &wheel.transform());
    t.layer->SetActive(false);
    auto* body = t.layer->AddComponent<platform::Rigidbody2D>();
    body->gravityScale = 0.0f;
    platform::SceneObject* pin = scene.CreateObject("Pin", &t.layer->transform());
    pin->transform().SetLocalPosition({0.0f, rimRadius, 0.0f});
    auto* circle = pin->AddComponent<platform::CircleCollider2D>();
    circle->isTrigger = true;
    circle->radius = kPinRadius * rimRadius;
    t.pin = pin->AddComponent<SinyalDegdiMi>();
    t.pin->saglayer = t.saglayer;
    t.pin->sollayer = t.sollayer;
    return t;
}

}  // namespace game
