/*
 * Wraps, steps and interpolates scalars, angles and vectors without keeping any state. Repeat
 * carries the cyclic helpers: PingPong and DeltaAngle call it, and LerpAngle and MoveTowardsAngle
 * build on DeltaAngle. The vector functions compare squared lengths first, so a square root is
 * taken only when a vector really has to be scaled.
 */
#include "platform/math/mathf.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this squared length a vector is treated as having no direction.
constexpr float kMinSqrLength = 1e-15f;

}  // namespace

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    // Also holds for a falling range: a = 10, b = 0, v = 2.5 gives -7.5 / -10 = 0.75.
    return Clamp01((v - a) / (b - a));
}

bool Approximately(float a, float b) {
    const float tolerance = std::max(kApproxRelative * std::max(std::fabs(a), std::fabs(b)), kApproxAbsolute);
    return std::fabs(b - a) <= tolerance;
}

float Repeat(float t, float length) {
    // Written as a negation so that a NaN length also ends here.
    if (!(length > 0.0f)) return 0.0f;
    // floor, unlike truncation, rounds down for negative t: -30 with length 360 gives -30 + 360 =
    // 330.
    const float r = t - std::floor(t / length) * length;
    // Rounding can land exactly on length (e.g. a tiny negative t); keep the range half-open.
    if (r >= length || r < 0.0f) return 0.0f;
    return r;
}

float PingPong(float t, float length) {
    const float r = Repeat(t, 2.0f * length);
    // With length 3 and t = 4, r is 4 and the result 3 - 1 = 2, on the way back down.
    return length - std::fabs(r - length);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 is left
    // positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    // Returning target itself avoids rounding error on arrival. A negative maxDelta never passes
    // this test and so reaches the step below.
    if (std::fabs(delta) <= maxDelta) return target;
    return current + Sign(delta) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (std::fabs(delta) <= maxDelta) return target;
    // The goal is current + delta, not target: from 350 to 10 by 5 it heads for 370 and returns
    // 355.
    return MoveTowards(current, current + delta, maxDelta);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 delta = target - current;
    const float sqrDistance = glm::dot(delta, delta);
    // Squaring would hide a negative maxDistance, so its sign is tested separately. The zero test
    // protects the division below.
    if (sqrDistance == 0.0f || (maxDistance >= 0.0f && sqrDistance <= maxDistance * maxDistance)) {
        return target;
    }
    return current + delta * (maxDistance / std::sqrt(sqrDistance));
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = glm::dot(v, v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = glm::dot(onNormal, onNormal);
    if (sqrLength < kMinSqrLength) return kVectorZero;
    // Dividing by the squared length makes up for a normal that is not unit: (3, 4, 0) on (0, 2,
    // 0) gives 8 / 4 = 2, hence (0, 4, 0).
    return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

float Angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < kMinSqrLength) return 0.0f;
    // atan2 of |cross| and dot stays accurate for tiny and near-180 angles, where acos does not.
    const float sine = glm::length(glm::cross(from, to));
    const float cosine = glm::dot(from, to);
    return std::atan2(sine, cosine) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = Angle(from, to);
    // Only the sign of the dot product counts, so axis need not be unit length. When it is zero,
    // the angle stays positive.
    return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

}  // namespace platform
