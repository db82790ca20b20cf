#pragma once
// Tyre friction of the wheel collider: the slip curve and the per-step tyre solve.
//
// Slips are dimensionless. Forward slip is a slip ratio, (ω·r − vx) / V: positive when the
// tyre surface runs faster than the ground (wheel spin), −1 for a locked wheel. Sideways slip
// is the tangent of the slip angle, vy / V: positive when the contact patch moves toward the
// wheel's right. V is the forward speed, floored at kSlipSpeedFloor so a standing wheel has
// finite slips. A curve's value times the tyre load (N) is the tyre force (N).

namespace platform {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    ///< slip of the peak
    float extremumValue = 1.0f;   ///< peak friction coefficient
    float asymptoteSlip = 0.8f;   ///< slip from which the curve stays flat
    float asymptoteValue = 0.5f;  ///< friction coefficient when sliding
    float stiffness = 1.0f;       ///< multiplies the whole curve (surface grip), ≥ 0

    // Friction coefficient at a slip: from (0, 0) up to the peak with zero slope there (a
    // cubic Hermite whose start tangent is twice the secant, i.e. v·t·(2 − t)), then a
    // smoothstep down (or up) to the asymptote, flat beyond; odd in the slip, times stiffness.
    float Evaluate(float slip) const;
    // Evaluate(slip) / slip for slip ≥ 0, finite at 0 (the slope there).
    float Secant(float slip) const;
    // The largest value the curve reaches (times stiffness).
    float Peak() const;
};

// Below this forward speed slips are measured against it instead (m/s).
inline constexpr float kSlipSpeedFloor = 1.0f;

namespace detail {

// One tyre for one step, in the contact frame: x along the tyre's heading on the ground,
// y toward its right. Velocities are of the hub relative to the ground (m/s).
struct TyreStepInput {
    float vx = 0, vy = 0;  ///< m/s
    float omega = 0;       ///< wheel spin, rad/s, + rolls forward
    float load = 0;        ///< N, ≥ 0
    float mass = 1;        ///< kg of body this wheel carries (its sprung mass)
    // How much faster the patch answers a push than `mass` alone says, ≥ 1: the body also
    // turns under the pushes of all its wheels. Velocity corrections are divided by it so
    // the wheels together never overshoot (a stopped car would otherwise rock from step to step).
    float response = 1;
    float ax = 0, ay = 0;   ///< known acceleration of the body along x and y (gravity), m/s²
    float motorTorque = 0;  ///< N·m
    float brakeTorque = 0;  ///< N·m, ≥ 0
    float dampingRate = 0;  ///< N·m per rad/s
    float inertia = 1;      ///< kg·m²
    float radius = 0.5f;    ///< m
    float dt = 0.02f;       ///< s
};

struct TyreStepOutput {
    float fx = 0, fy = 0;  ///< tyre force on the body (N)
    float omega = 0;       ///< wheel spin after the step (rad/s)
    float forwardSlip = 0, sidewaysSlip = 0;
};

// What a tyre remembers between steps: how far its patch has crept while gripping, which
// the next steps pull back so a parked car does not creep away (m); and the sideways patch
// speed the last rolling step expected from its own force alone, so the next step can tell
// how far the body's turn and the other wheels moved the patch besides (m/s).
struct TyreStickState {
    float creepX = 0, creepY = 0;
    float expectedVy = 0;  ///< sideways patch speed the last step's own force left (m/s)
    bool rolled = false;   ///< the last step rolled (no static grip), so expectedVy holds
};

// Wheel spin without ground contact: motor, damping and brake only.
float FreeSpin(const TyreStepInput& in);

// Tyre forces and the new wheel spin. Above a few m/s the slip curves give the forces,
// solved implicitly against the slip they cause within the step so they can never reverse
// it (stable at any step length), sideways with what the rest of the car did to the patch
// over the last step (`stick`) taken to go on; forward, the curve is linearised about the slip the step
// starts with, so a tyre sliding past its peak keeps the force of its slip at any speed. Near standstill the
// force is instead the one that stops the patch sliding within the step (static friction, gravity included),
// limited by the curves' peak; between the two speeds the forces blend. Both are limited by the friction
// ellipse, and the combined slip shares one normalised slip between the two directions.
TyreStepOutput SolveTyre(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways,
                         const TyreStepInput& in, TyreStickState& stick);

}  // namespace detail
}  // namespace platform
