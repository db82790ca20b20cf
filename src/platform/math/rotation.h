#pragma once
// Building and combining rotations in the engine frame (x right, y up, z forward).
//
// Angles are in degrees. Euler angles (x, y, z) mean: roll z degrees about forward, then pitch
// x degrees about right, then yaw y degrees about up, i.e.
//     Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// Positive yaw turns forward toward right, positive pitch turns forward toward down, positive
// roll turns right toward up. Rotate a vector with q * v.

#include "platform/math/types.h"

namespace platform {

// Rotation from Euler angles in degrees (z applied first, then x, then y).
Quaternion Euler(float x, float y, float z);

// Rotation from Euler angles in degrees packed as (x, y, z).
Quaternion Euler(const Vector3& degrees);

// Euler angles in degrees, each in [0, 360), with Euler(EulerAngles(q)) the same rotation as q.
// Pitch comes back in [0, 90] or [270, 360). At pitch +-90 (gimbal lock) yaw and roll act about
// the same axis; z is then reported as 0 and y carries the whole turn.
Vector3 EulerAngles(const Quaternion& q);

// Rotation of degrees about axis (need not be unit length); identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);

// Rotation that turns forward (z) onto forward and up (y) as close to up as possible.
// Zero forward gives identity; up parallel to forward falls back to FromToRotation.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVectorUp);

// Shortest rotation that turns direction from onto direction to; opposite vectors get a
// 180 degree turn about some axis perpendicular to from. Zero input gives identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Angle in degrees, [0, 180], of the rotation that takes a to b (q and -q count as equal).
float Angle(const Quaternion& a, const Quaternion& b);

// Spherical interpolation along the shorter arc, t clamped to [0, 1]; result is unit length.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);

// Turns from toward to by at most maxDegrees, never past to; maxDegrees <= 0 returns from.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);

// Inverse rotation (conjugate divided by squared norm).
Quaternion Inverse(const Quaternion& q);

}  // namespace platform
