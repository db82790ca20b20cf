#include "presentation/lights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "presentation/lens_flare.h"
#include "vehicle/settings.h"

using platform::Clamp01;
using platform::Time;
using platform::Vector3;

namespace {

constexpr float kTailGlow = 0.3f;           // brake lamps with the low beams and no tail lamp
constexpr float kDamagePerImpulse = 20.0f;  // strength lost per unit of collision impulse

}  // namespace

// --- the manager --------------------------------------------------------------------------

std::size_t Kavo_Lights::ListLight(Kavo_Light* newLight) {
    if (!newLight) return lights.size();
    for (std::size_t i = 0; i < lights.size(); ++i) {
        if (lights[i].get() == newLight) return i;
    }
    lights.emplace_back(newLight);
    if (newLight->lightType == LightType::Headlight_HighBeam) highBeamLightFound = true;
    if (newLight->lightType == LightType::Taillight) tailLightFound = true;
    return lights.size() - 1;
}

void Kavo_Lights::OnCollision(float impulse) {
    for (const platform::Ref<Kavo_Light>& lamp : lights) {
        if (Kavo_Light* l = lamp.get()) l->OnCollision(impulse);
    }
}

void Kavo_Lights::OnRepair() {
    for (const platform::Ref<Kavo_Light>& lamp : lights) {
        if (Kavo_Light* l = lamp.get()) l->OnRepair();
    }
}

void Kavo_Lights::Update() {
    std::erase_if(lights, [](const platform::Ref<Kavo_Light>& lamp) { return !lamp; });
    Kavo_CarController* car = CarController();
    if (!car) return;
    brakeLights = car->brakeInput_V >= kBrakeInputLit;
    reverseLights = car->reversingNow;
    if (indicatorsLeft || indicatorsRight || indicatorsAll) {
        indicatorTimer += Time::deltaTime;
        if (indicatorTimer >= kBlinkPeriod) indicatorTimer = 0.0f;
    } else {
        indicatorTimer = 0.0f;
    }
}

// --- one lamp -------------------------------------------------------------------------------

Kavo_CarController* Kavo_Light::CarController() {
    if (Kavo_CarController* car = _carController.get()) return car;
    _carController = GetComponentInParent<Kavo_CarController>(true);
    return _carController.get();
}

// Asked every frame by every lamp: the cast is made again only when the car's light part is
// another one than the manager found last time.
Kavo_Lights* Kavo_Light::Manager() {
    Kavo_CarController* car = CarController();
    Kavo_VehicleLights* part = car ? car->Lights() : nullptr;
    if (!part) return nullptr;
    if (Kavo_Lights* known = manager_.get(); known && static_cast<Kavo_VehicleLights*>(known) == part)
        return known;
    Kavo_Lights* found = dynamic_cast<Kavo_Lights*>(part);
    manager_ = found;
    return found;
}

// The light source and the flare are found on this object; the render mode follows the
// settings' choice for the role unless it is overridden (high beams keep theirs).
void Kavo_Light::Awake() {
    if (!lightSource) lightSource = GetComponent<platform::Light>();
    if (!lensFlare) lensFlare = GetComponent<LensFlare>();
    orgStrength = strength;
    if (platform::Light* source = lightSource.get()) current_ = source->intensity;
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    if (overrideRenderMode || !settings) return;
    auto mode = [](bool vertex) {
        return vertex ? platform::LightRenderMode::ForceVertex : platform::LightRenderMode::ForcePixel;
    };
    switch (lightType) {
        case LightType::Headlight_LowBeam:
            lightRendererMode = mode(settings->useHeadLightsAsVertexLights);
            break;
        case LightType::Brakelight:
        case LightType::Taillight: lightRendererMode = mode(settings->useBrakeLightsAsVertexLights); break;
        case LightType::Reverselight:
            lightRendererMode = mode(settings->useReverseLightsAsVertexLights);
            break;
        case LightType::IndicatorLeftLight:
        case LightType::IndicatorRightLight:
            lightRendererMode = mode(settings->useIndicatorLightsAsVertexLights);
            break;
        case LightType::Headlight_HighBeam: break;
    }
}

void Kavo_Light::OnEnable() {
    if (Kavo_Lights* manager = Manager()) manager->RegisterLight(this);
}

float Kavo_Light::TargetIntensity(const Kavo_Lights& m) const {
    switch (lightType) {
        case LightType::Headlight_LowBeam:
        case LightType::Taillight: return m.lowBeamHeadlights ? intensity : 0.0f;
        case LightType::Headlight_HighBeam: return m.highBeamHeadlights ? intensity : 0.0f;
        case LightType::Brakelight: {
            const float base = !m.tailLightFound && m.lowBeamHeadlights ? kTailGlow : 0.0f;
            return m.brakeLights ? std::clamp(base + intensity, 0.0f, intensity) : base;
        }
        case LightType::Reverselight: return m.reverseLights ? intensity : 0.0f;
        case LightType::IndicatorLeftLight:
            return (m.indicatorsLeft || m.indicatorsAll) && m.IndicatorPhaseLit() ? intensity : 0.0f;
        case LightType::IndicatorRightLight:
            return (m.indicatorsRight || m.indicatorsAll) && m.IndicatorPhaseLit() ? intensity : 0.0f;
    }
    return 0.0f;
}

void Kavo_Light::OnCollision(float impulse) {
    if (broken || !std::isfinite(impulse) || impulse <= 0.0f) return;
    strength = std::max(0.0f, strength - impulse * kDamagePerImpulse);
    if (strength <= static_cast<float>(breakPoint)) broken = true;
}

void Kavo_Light::OnRepair() {
    broken = false;
    strength = orgStrength;
}

void Kavo_Light::Update() {
    Kavo_Lights* manager = Manager();
    if (!manager) return;
    // A lamp enabled before its manager registers on the first frame the manager is there;
    // every frame after, the place it was listed at is checked first, not the whole list.
    listedAt_ = manager->RegisterLight(this, listedAt_);
    const float target = broken ? 0.0f : TargetIntensity(*manager);
    current_ += (target - current_) * Clamp01(Time::deltaTime * smoothness * 100.0f);
    if (platform::Light* source = lightSource.get()) {
        source->intensity = current_;
        source->renderMode = lightRendererMode;
    }
    Glow();
    UpdateFlare();
}

void Kavo_Light::Glow() {
    platform::MeshRenderer* lens = emissiveRenderer.get();
    if (!lens || emissiveMaterialIndex != 0 || !lens->material) return;
    lens->material->emissionColor = emissiveColor * current_;
    lens->material->emissionIntensity = 1.0f;
}

// The flare is brightest seen straight down the lamp's axis and fades with the angle and the
// distance: full flareBrightness head-on, ((300 − 3a) / 300) × (4 / d) × flareBrightness / 3
// at a degrees off the axis and d metres away.
void Kavo_Light::UpdateFlare() {
    LensFlare* flare = lensFlare.get();
    if (!flare) return;  // most lamps have none: the camera is not looked up for them
    const platform::Camera* camera = platform::Camera::main();
    if (!camera) return;
    const Vector3 toCamera = camera->transform().position() - transform().position();
    const float d = std::max(glm::length(toCamera), 1e-3f);
    const float a = platform::Angle(transform().forward(), toCamera / d);
    finalFlareBrightness = std::abs(a) < 1e-3f
                               ? flareBrightness
                               : ((300.0f - 3.0f * a) / 300.0f) * (4.0f / d) * flareBrightness / 3.0f;
    const platform::Light* source = lightSource.get();
    flare->brightness = std::max(0.0f, finalFlareBrightness * current_);
    if (source) flare->color = source->color;
}

// The switches live in the vehicle's view of the manager; they are fields of this type too.
KAVO_REGISTER_COMPONENT(Kavo_Lights) {
    using Switch = bool Kavo_Lights::*;
    builder.Field("lowBeamHeadlights", static_cast<Switch>(&Kavo_Lights::lowBeamHeadlights));
    builder.Field("highBeamHeadlights", static_cast<Switch>(&Kavo_Lights::highBeamHeadlights));
    builder.Field("indicatorsLeft", static_cast<Switch>(&Kavo_Lights::indicatorsLeft));
    builder.Field("indicatorsRight", static_cast<Switch>(&Kavo_Lights::indicatorsRight));
    builder.Field("indicatorsAll", static_cast<Switch>(&Kavo_Lights::indicatorsAll));
}

KAVO_REGISTER_COMPONENT(Kavo_Light) {
    KAVO_FIELD(lightSource);
    KAVO_FIELD_RANGE(lightType, 0, 6);
    KAVO_FIELD_RANGE(lightRendererMode, 0, 2);
    KAVO_FIELD(overrideRenderMode);
    KAVO_FIELD_RANGE(intensity, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(smoothness, 0, platform::kNoLimit);
    KAVO_FIELD(emissiveRenderer);
    KAVO_FIELD_RANGE(emissiveMaterialIndex, 0, 0);
    KAVO_FIELD(emissiveColor);
    KAVO_FIELD(lensFlare);
    KAVO_FIELD_RANGE(flareBrightness, 0, platform::kNoLimit);
    KAVO_FIELD(isBreakable);
    KAVO_FIELD_RANGE(strength, 0, platform::kNoLimit);
    KAVO_FIELD(breakPoint);
}
