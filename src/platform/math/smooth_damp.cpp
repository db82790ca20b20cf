#include "platform/math/smooth_damp.h"

#include <algorithm>

namespace platform {

float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;

    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // decay is a cheap rational stand-in for exp(-x), the exact decay of a critically damped spring.
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (rate + omega * change) * dt;
    rate = (rate - omega * temp) * decay;
    float result = target + (change + temp) * decay;

    // Landing on or past the target from the side we started on: stop exactly there. The rate
    // this leaves, (result - originalTarget) / dt, is then exactly 0.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        rate = 0.0f;
    }
    return result;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& rate, float smoothTime, float dt,
                   float maxSpeed) {
    return Vector3(SmoothDamp(current.x, target.x, rate.x, smoothTime, dt, maxSpeed),
                   SmoothDamp(current.y, target.y, rate.y, smoothTime, dt, maxSpeed),
                   SmoothDamp(current.z, target.z, rate.z, smoothTime, dt, maxSpeed));
}

float SmoothDampAngle(float current, float target, float& rate, float smoothTime, float dt, float maxSpeed) {
    return SmoothDamp(current, current + DeltaAngle(current, target), rate, smoothTime, dt, maxSpeed);
}

}  // namespace platform
