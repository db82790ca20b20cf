/*
 * Checks a car's position, body velocities, speed and engine speed for infinities and NaN. The
 * guard runs the check at each physics step and turns the first hit into a message with its time.
 * That message is also the latch: once it is non-empty, no further step checks the car.
 */
#include "app/state_guard.h"

#include <cmath>
#include <cstdio>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A bad component prints as nan or inf, so the message shows which axis failed.
std::string Show(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

std::string Show(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

// The order decides what is reported: if position and speed are both bad, only position is named.
// A car without a rigid body skips the two velocity checks.
std::optional<std::string> NonFiniteState(Kavo_CarController& car) {
    const Vector3 position = car.transform().position();
    if (!Finite(position)) return "position " + Show(position);
    if (RigidBody* body = car.Rigid()) {
        if (!Finite(body->velocity())) return "velocity " + Show(body->velocity());
        if (!Finite(body->angularVelocity())) return "angular velocity " + Show(body->angularVelocity());
    }
    if (!std::isfinite(car.speed)) return "speed " + Show(car.speed);
    if (!std::isfinite(car.engineRPM)) return "engine RPM " + Show(car.engineRPM);
    return std::nullopt;
}

void StateGuard::FixedUpdate() {
    if (!fault.empty()) return;
    Kavo_CarController* car = GetComponent<Kavo_CarController>();
    if (!car) return;
    if (std::optional<std::string> bad = NonFiniteState(*car)) {
        char at[48];
        std::snprintf(at, sizeof at, "at %.2f s", Time::fixedTime);
        fault = std::string(at) + " the car '" + car->gameObject().name + "' stopped being finite: " + *bad;
    }
}

KAVO_REGISTER_COMPONENT(StateGuard) {}

}  // namespace app
