#pragma once
// Scalar and vector helpers used across gameplay and vehicle code.
//
// Angles are in degrees. Lerp-style functions clamp t to [0, 1] unless the name says
// Unclamped. The Vector3 overloads follow the frame of types.h (x right, y up, z forward).

#include <limits>

#include "platform/math/types.h"

namespace platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;  // multiply degrees by this to get radians
inline constexpr float kRad2Deg = 180.0f / kPi;  // multiply radians by this to get degrees
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Tolerances used by Approximately: relative to the larger magnitude, and an absolute floor near 0.
inline constexpr float kApproxRelative = 1e-6f;
inline constexpr float kApproxAbsolute = 8.0f * std::numeric_limits<float>::epsilon();

// v limited to [lo, hi] (lo wins if lo > hi).
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// v limited to [0, 1].
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// a + (b - a) * t with t unrestricted.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// a + (b - a) * t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

// 1 for zero and positive v, -1 for negative v.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// t in [0, 1] such that Lerp(a, b, t) == v, clamped; 0 when a == b.
float InverseLerp(float a, float b, float v);

// True when a and b differ by at most a relative 1e-6 (absolute ~1e-6 near zero).
bool Approximately(float a, float b);

// t wrapped into [0, length); length must be positive (returns 0 otherwise).
float Repeat(float t, float length);

// t bounced back and forth between 0 and length, like a triangle wave.
float PingPong(float t, float length);

// Shortest signed difference target - current in degrees, in (-180, 180]; opposite angles give +180.
float DeltaAngle(float current, float target);

// Interpolates from a to b in degrees along the short way; t clamped; result not wrapped.
float LerpAngle(float a, float b, float t);

// Steps current toward target by at most maxDelta, never past it; negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);

// MoveTowards for angles in degrees along the short way; returns target itself once within
// reach, otherwise an unwrapped angle next to current.
float MoveTowardsAngle(float current, float target, float maxDelta);

// Component-wise a + (b - a) * t with t clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);

// Component-wise a + (b - a) * t with t unrestricted.
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);

// Moves current in a straight line toward target by at most maxDistance (units), never past it.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);

// v shortened to maxLength if it is longer; direction kept.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

// Component of v along onNormal (need not be unit); zero if onNormal is (near) zero.
Vector3 Project(const Vector3& v, const Vector3& onNormal);

// v with its component along planeNormal removed (planeNormal need not be unit).
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);

// Unsigned angle between two directions in degrees, [0, 180]; 0 if either is (near) zero.
float Angle(const Vector3& from, const Vector3& to);

// Angle from -> to in degrees, [-180, 180], positive when rotating about axis by that many
// degrees (same handedness as AngleAxis) turns from toward to.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

}  // namespace platform
