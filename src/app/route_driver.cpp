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

// Looked up again only once the one found is gone: a search of the car's parts every frame
// would cost more than the driving.
Kavo_CarController* RouteDriver::Car() {
    if (!car_) car_ = GetComponent<Kavo_CarController>();
    return car_.get();
}

Kavo_Input* RouteDriver::Input() {
    if (!input_) input_ = GetComponentInChildren<Kavo_Input>();
    return input_.get();
}

void RouteDriver::Start() {
    if (auto* input = Input()) input->OverrideInputs(pedals);
    if (!route.empty()) last_ = Nearest(transform().position());
    started_ = true;
}

// A route given after the start (or replaced by one of another size) is measured here, and the
// marker is put on its nearest point: an index into the old route means nothing in the new one.
void RouteDriver::MeasureSegments() {
    if (segments_.size() == route.size()) return;
    const bool replaced = !segments_.empty();
    ++measured_;
    segments_.resize(route.size());
    for (std::size_t i = 0; i < route.size(); ++i)
        segments_[i] = Flat(route[i], route[(i + 1) % route.size()]);
    if (replaced || last_ >= route.size()) last_ = Nearest(transform().position());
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
    const std::size_t count = route.size();
    for (std::size_t n = 0; n < count && metres > 0.0f; ++n) {
        const std::size_t next = i + 1 == count ? 0 : i + 1;
        const float segment = segments_[i];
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
// 10 m apart on either side, eased by the distance left to brake for it. Each step's last two
// points are the next step's first two (whole metres add exactly), so every point is found once.
float RouteDriver::SafeSpeedAhead(std::size_t from, float metres) const {
    float safe = cruiseSpeed / 3.6f;
    constexpr float kStep = 10.0f, kBraking = 5.0f;  // m, m/s²
    Vector3 a = Ahead(from, 0.0f), b = Ahead(from, kStep), c;
    for (float d = 0.0f; d <= metres; d += kStep, a = b, b = c) {
        c = Ahead(from, d + 2.0f * kStep);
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
    Kavo_CarController* car = Car();
    if (!car || route.size() < 3 || !started_) return;
    MeasureSegments();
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
            distanceDriven += segments_[i];
        }
        last_ = best;
    }

    // Steering: the bend's own angle ahead, plus turning toward the route's heading, plus
    // a pull back onto the line that weakens with speed (and a slow one for what is left,
    // the car's understeer in long bends).
    const float speed = std::abs(car->speed) / 3.6f;  // m/s
    const Vector3 p0 = route[last_], p1 = route[(last_ + 1) % route.size()];
    Vector3 tangent = p1 - p0;
    tangent.y = 0.0f;
    tangent = glm::length(tangent) > 1e-4f ? glm::normalize(tangent) : transform().forward();
    const Vector3 right{tangent.z, 0.0f, -tangent.x};
    const float offset = glm::dot(at - p0, right);  // m, positive right of the route
    const Vector3 heading = transform().InverseTransformDirection(tangent);
    const float headingError = std::atan2(heading.x, heading.z);
    const float lookAhead = std::clamp(0.5f * speed, 4.0f, 25.0f);
    const Vector3 near = Ahead(last_, lookAhead);
    const Vector3 u = near - route[last_], w = Ahead(last_, lookAhead + 10.0f) - near;
    const float turn = std::atan2(u.x * w.z - u.z * w.x, u.x * w.x + u.z * w.z);  // positive left
    const float curvature = -turn / 10.0f;                                        // 1/m, positive right
    offsetIntegral_ = std::clamp(offsetIntegral_ + offset * Time::deltaTime, -20.0f, 20.0f);
    const float wheelAngle = (std::atan(wheelbase * curvature) + headingError -
                              std::atan2(1.2f * offset + 0.08f * offsetIntegral_, speed + 2.0f)) *
                             kRad2Deg;
    // The car's input component scales steering down with speed; ask for that much more so
    // the wheels turn as far as the bend needs.
    float scale = 1.0f;
    if (Kavo_Input* input = Input(); input && !input->overrideExternalInputs) {
        if (!input->steeringCurve.keys.empty())
            scale = std::max(input->steeringCurve.Evaluate(std::abs(car->speed)), 0.05f);
    }
    pedals->steerInput = std::clamp(wheelAngle / maxSteerAngle / scale, -1.0f, 1.0f);

    SafeSpeedMemo& m = safeMemo_;
    if (!m.valid || m.from != last_ || m.cruiseSpeed != cruiseSpeed || m.lateralGrip != lateralGrip ||
        m.measured != measured_) {
        m = {last_, cruiseSpeed, lateralGrip, measured_, SafeSpeedAhead(last_, 150.0f), true};
    }
    targetSpeed = m.speed;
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
