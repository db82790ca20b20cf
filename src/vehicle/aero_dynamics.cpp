/*
 * Presses the car down harder the faster it goes and rights it once it has lain overturned long
 * enough. Awake gives the body its centre of mass from the COM marker; each physics step then acts
 * on the controller's rigid body, or does nothing without one. The speed used is the controller's
 * per-frame mirror.
 */
#include "vehicle/aero_dynamics.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

constexpr float kResetSpeed = 5.0f;     // km/h: only a car this slow is put back upright
constexpr float kResetRollLow = 60.0f;  // degrees: rolled further than this counts as overturned
constexpr float kResetRollHigh = 300.0f;
constexpr float kResetLift = 3.0f;  // m

}  // namespace

void Kavo_AeroDynamics::Awake() {
    Kavo_CarController* car = CarController();
    RigidBody* body = car ? car->Rigid() : nullptr;
    if (body && COM) body->SetCenterOfMass(transform().InverseTransformPoint(COM->position()));
}

void Kavo_AeroDynamics::OnEnableOnVehicle(Kavo_CarController& /*car*/) { autoResetTimer = 0.0f; }

void Kavo_AeroDynamics::FixedUpdate() {
    Kavo_CarController* car = CarController();
    RigidBody* body = car ? car->Rigid() : nullptr;
    if (!body) return;
    // The magnitude makes reversing press down too: 100 km/h at the default 10 gives 1000 N along
    // the car's own down axis.
    body->AddRelativeForce({0.0f, -downForce * std::abs(car->speed), 0.0f}, ForceMode::Force);
    if (!autoReset) return;

    if (std::abs(car->speed) >= kResetSpeed || body->isKinematic()) return;
    const Transform& vehicle = car->transform();
    const float roll = vehicle.eulerAngles().z;
    // Either side counts: 90 and 270 are overturned, while 330, a 30 degree lean, is not.
    if (roll > kResetRollLow && roll < kResetRollHigh) {
        autoResetTimer += Time::fixedDeltaTime;
        if (autoResetTimer > autoResetTime) {
            // Only the heading is kept; pitch and roll become zero.
            const float yaw = vehicle.eulerAngles().y;
            body->SetPosition(vehicle.position() + kVectorUp * kResetLift);
            body->SetRotation(Euler(0.0f, yaw, 0.0f));
            autoResetTimer = 0.0f;
        }
    }
}

void Kavo_AeroDynamics::CreateCOM() {
    for (Transform* child : transform().children()) {
        if (child->gameObject().name == "COM") scene().Destroy(child->gameObject());
    }
    SceneObject* marker = scene().CreateObject("COM", &transform());
    // Below the origin, since a low centre of mass resists rolling over.
    marker->transform().SetLocalPosition({0.0f, -0.25f, 0.0f});
    COM = &marker->transform();
}

KAVO_REGISTER_COMPONENT(Kavo_AeroDynamics) {
    KAVO_FIELD(COM);
    KAVO_FIELD(downForce);
    KAVO_FIELD(autoReset);
    KAVO_FIELD_RANGE(autoResetTime, 0, platform::kNoLimit);
}
