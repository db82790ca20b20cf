#pragma once
// Critically damped smoothing toward a moving target.
//
// Each call advances the value by one step of dt seconds and updates rate (units per second),
// which the caller keeps between calls (start it at 0). smoothTime is roughly the time in
// seconds the value needs to reach the target; it is clamped to at least 0.0001. maxSpeed
// (units per second) optionally limits how far the value may lag: the distance to the target
// used in a step is clamped to maxSpeed * smoothTime. The result never passes the target; when
// it would, it lands on the target and rate becomes 0.
//
// Engine speed and clutch engagement are tuned against this exact arithmetic, so its float
// operations must not be reordered. dt <= 0 returns current and leaves rate untouched.

#include "platform/math/mathf.h"
#include "platform/math/types.h"

namespace platform {

// One smoothing step of current toward target; times in seconds, rate in units per second.
float SmoothDamp(float current, float target, float& rate, float smoothTime, float dt,
                 float maxSpeed = kInfinity);

// SmoothDamp on each axis separately, with a per-axis rate; maxSpeed limits each axis on its own.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& rate, float smoothTime, float dt,
                   float maxSpeed = kInfinity);

// SmoothDamp for angles in degrees along the short way (rate in degrees per second); the
// result is not wrapped and heads for current + DeltaAngle(current, target).
float SmoothDampAngle(float current, float target, float& rate, float smoothTime, float dt,
                      float maxSpeed = kInfinity);

}  // namespace platform
