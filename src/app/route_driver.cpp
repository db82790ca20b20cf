#include "app/route_driver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "input/vehicle_input.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void RouteDriver::Start() {
    if (auto* input = GetComponentInChildren<Kavo_Input>()) input->OverrideInputs(pedals);
    if (!route.empty()) last_ = Nearest(transform().position());
    started_ = true;
}

std::size_t RouteDriver::Nearest(const Vector3& at) const {
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < route.size(); ++i) {
        const float d = Flat(route[i], at);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

Vector3 RouteDriver::Ahead(std::size_t from, float metres, std::size_t* index) const {
    std::size_t i = from;
    for (std::size_t n = 0; n < route.size() && metres > 0.0f; ++n) {
        const std::size_t next = (i + 1) % route.size();
        const float segment = Flat(route[i], route[next]);
        if (segment >= metres) {
            if (index) *index = i;
            return route[i] + (route[next] - route[i]) * (metres / std::max(segment, 1e-4f));
        }
        metres -= segment;
        i = next;
    }
    if (index) *index = i;
    return route[i];
}

// The lowest speed (km/h) any bend within `metres` asks for, from the turn between points
// 10 m apart on either side, eased by the distance left to brake for it.
float RouteDriver::SafeSpeedAhead(std::size_t from, float metres) const {
    float safe = cruiseSpeed / 3.6f;
    constexpr float kStep = 10.0f, kBraking = 5.0f;  // m, m/s²
    for (float d = 0.0f; d <= metres; d += kStep) {
        const Vector3 a = Ahead(from, d), b = Ahead(from, d + kStep), c = Ahead(from, d + 2.0f * kStep);
        const Vector3 u = b - a, v = c - b;
        const float turn = std::abs(std::atan2(u.x * v.z - u.z * v.x, u.x * v.x + u.z * v.z));
        if (turn < 1e-4f) continue;
        const float radius = kStep / turn;
        const float bend = std::sqrt(lateralGrip * radius);
        safe = std::min(safe, std::sqrt(bend * bend + 2.0f * kBraking * d));
    }
    return safe * 3.6f;
}

void RouteDriver::Update() {
    auto* car = GetComponent<Kavo_CarController>();
    if (!car || route.size() < 3 || !started_) return;
    const Vector3 at = transform().position();

    // Move the nearest-point marker forward along the route only, a little at a time.
    std::size_t best = last_;
    float bestDistance = Flat(route[last_], at);
    for (std::size_t n = 1; n < 40; ++n) {
        const std::size_t i = (last_ + n) % route.size();
        const float d = Flat(route[i], at);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (best != last_) {
        for (std::size_t i = last_; i != best; i = (i + 1) % route.size()) {
            distanceDriven += Flat(route[i], route[(i + 1) % route.size()]);
        }
        last_ = best;
    }

    const float speed = std::abs(car->speed) / 3.6f;  // m/s
    const float lookAhead = std::clamp(6.0f + 0.6f * speed, 6.0f, 40.0f);
    const Vector3 target = Ahead(last_, lookAhead);
    const Vector3 local = transform().InverseTransformPoint(target);
    const float alpha = std::atan2(local.x, std::max(local.z, 0.1f));
    const float wheelAngle = std::atan(2.0f * wheelbase * std::sin(alpha) / lookAhead) * kRad2Deg;
    pedals->steerInput = std::clamp(wheelAngle / maxSteerAngle, -1.0f, 1.0f);

    targetSpeed = SafeSpeedAhead(last_, 150.0f);
    const float error = targetSpeed - std::abs(car->speed);  // km/h
    pedals->throttleInput = std::clamp(error / 10.0f, 0.0f, 1.0f);
    pedals->brakeInput = std::clamp(-error / 15.0f, 0.0f, 1.0f);
    pedals->handbrakeInput = 0.0f;
}

KAVO_REGISTER_COMPONENT(RouteDriver) {
    KAVO_FIELD(route);
    KAVO_FIELD(cruiseSpeed);
    KAVO_FIELD(lateralGrip);
    KAVO_FIELD(wheelbase);
    KAVO_FIELD(maxSteerAngle);
    KAVO_FIELD(targetSpeed);
    KAVO_FIELD(distanceDriven);
}
