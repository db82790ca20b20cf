#include "platform/math/rotation.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace platform {

namespace {

using DVec3 = glm::dvec3;
using DQuat = glm::dquat;

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

// |cos(pitch)| below this is treated as gimbal lock. A float quaternion carries about 1e-7 of
// noise into the matrix terms, so anything smaller than a few times that is just noise; the
// rotation error from snapping is at most this many radians (~3e-4 degrees).
constexpr double kGimbalLockCos = 5e-6;

// Below this squared length a vector is treated as having no direction.
constexpr float kMinSqrLength = 1e-15f;

// Half-angle quaternion about a unit axis, in double so that right angles come out clean.
DQuat AxisRotation(double degrees, const DVec3& unitAxis) {
    const double half = 0.5 * degrees * kDegToRadD;
    const double s = std::sin(half);
    return DQuat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

// Radians to degrees wrapped into [0, 360) as float.
float WrapDegrees(double radians) {
    double degrees = std::fmod(radians * kRadToDegD, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    const float result = static_cast<float>(degrees) + 0.0f;  // + 0 turns -0 into 0
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

Quaternion Euler(float x, float y, float z) {
    const DQuat yaw = AxisRotation(y, DVec3(0.0, 1.0, 0.0));
    const DQuat pitch = AxisRotation(x, DVec3(1.0, 0.0, 0.0));
    const DQuat roll = AxisRotation(z, DVec3(0.0, 0.0, 1.0));
    return Quaternion(yaw * pitch * roll);
}

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Vector3 EulerAngles(const Quaternion& q) {
    DQuat d(q);
    const double norm = glm::length(d);
    if (norm == 0.0) return kVectorZero;
    d /= norm;
    const double w = d.w, x = d.x, y = d.y, z = d.z;

    // Rotation matrix terms (row, column) of R = Ry(yaw) * Rx(pitch) * Rz(roll).
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r01 = 2.0 * (x * y - w * z);
    const double r10 = 2.0 * (x * y + w * z);        // cos(pitch) * sin(roll)
    const double r11 = 1.0 - 2.0 * (x * x + z * z);  // cos(pitch) * cos(roll)
    const double r12 = 2.0 * (y * z - w * x);        // -sin(pitch)
    const double r20 = 2.0 * (x * z - w * y);
    const double r21 = 2.0 * (y * z + w * x);

    // Roll first, from row 1. Then take roll back out (M = R * Rz(-roll) = Ry * Rx) and read pitch
    // and yaw from M, whose terms have full magnitude. This keeps the three angles consistent
    // with each other even close to gimbal lock, where row 1's roll terms shrink to nothing.
    const double cosPitch = std::hypot(r10, r11);
    double roll = 0.0, sinRoll = 0.0, cosRoll = 1.0;
    if (cosPitch >= kGimbalLockCos) {
        roll = std::atan2(r10, r11);
        sinRoll = r10 / cosPitch;
        cosRoll = r11 / cosPitch;
    }
    const double m00 = r00 * cosRoll - r01 * sinRoll;  // cos(yaw)
    const double m20 = r20 * cosRoll - r21 * sinRoll;  // -sin(yaw)
    const double m11 = r10 * sinRoll + r11 * cosRoll;  // cos(pitch) >= 0, so pitch in [-90, 90]
    const double pitch = std::atan2(-r12, m11);
    const double yaw = std::atan2(-m20, m00);

    return Vector3(WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    const DVec3 a(axis);
    const double length = glm::length(a);
    if (length == 0.0) return kQuaternionIdentity;
    return Quaternion(AxisRotation(degrees, a / length));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    if (glm::dot(forward, forward) < kMinSqrLength) return kQuaternionIdentity;
    const Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < kMinSqrLength) return FromToRotation(kVectorForward, f);
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    // Columns are where the basis vectors right, up and forward end up.
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    // Double precision: the half-way formula cancels badly for nearly opposite vectors.
    const DVec3 a(from), b(to);
    const double la = glm::length(a), lb = glm::length(b);
    if (la == 0.0 || lb == 0.0) return kQuaternionIdentity;
    const DVec3 na = a / la, nb = b / lb;
    const double cosine = glm::dot(na, nb);
    if (1.0 + cosine < 1e-12) {
        // Opposite: any axis perpendicular to from works; pick one away from from itself.
        DVec3 axis = glm::cross(DVec3(1.0, 0.0, 0.0), na);
        if (glm::dot(axis, axis) < 1e-12) axis = glm::cross(DVec3(0.0, 1.0, 0.0), na);
        axis = glm::normalize(axis);
        return Quaternion(DQuat(0.0, axis.x, axis.y, axis.z));
    }
    // (1 + cos a, sin a * n) is proportional to (cos a/2, sin a/2 * n), the turn by a about n.
    const DVec3 c = glm::cross(na, nb);
    return Quaternion(glm::normalize(DQuat(1.0 + cosine, c.x, c.y, c.z)));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion delta = glm::conjugate(a) * b;
    const float sine = glm::length(Vector3(delta.x, delta.y, delta.z));
    return 2.0f * std::atan2(sine, std::fabs(delta.w)) * kRad2Deg;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    // glm::slerp flips b when needed so the shorter arc is taken.
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    if (maxDegrees <= 0.0f) return from;
    return Slerp(from, to, maxDegrees / angle);
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

}  // namespace platform
