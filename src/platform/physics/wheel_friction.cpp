#include "platform/physics/wheel_friction.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The curve's points made usable: positive slips, asymptote not before the peak, values and
// stiffness not negative.
struct Shape {
    float xe, ye, xa, ya, k;
};

Shape Sanitised(const WheelFrictionCurve& c) {
    Shape s;
    s.xe = std::max(c.extremumSlip, 1e-4f);
    s.ye = std::max(c.extremumValue, 0.0f);
    s.xa = std::max(c.asymptoteSlip, s.xe);
    s.ya = std::max(c.asymptoteValue, 0.0f);
    s.k = std::max(c.stiffness, 0.0f);
    return s;
}

float Magnitude(const Shape& s, float a) {
    if (a <= s.xe) {
        const float t = a / s.xe;
        return s.ye * t * (2.0f - t);
    }
    if (a < s.xa) {
        const float t = (a - s.xe) / (s.xa - s.xe);
        return s.ye + (s.ya - s.ye) * t * t * (3.0f - 2.0f * t);
    }
    return s.ya;
}

// The curve's slope over its secant at a slip a ≥ 0, within [0, 1]: 1 where the force still
// grows in proportion to the slip, 0 from the peak on, where more slip brings no more force.
float SlopeShare(const Shape& s, float a) {
    if (a >= s.xe) return 0.0f;
    const float t = a / s.xe;
    return (2.0f - 2.0f * t) / (2.0f - t);
}

float Smoothstep(float lo, float hi, float x) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float MoveTowardsZero(float v, float by) {
    if (v > by) return v - by;
    if (v < -by) return v + by;
    return 0.0f;
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    if (!std::isfinite(slip)) return 0.0f;
    const Shape s = Sanitised(*this);
    const float v = Magnitude(s, std::fabs(slip)) * s.k;
    return slip < 0.0f ? -v : v;
}

float WheelFrictionCurve::Secant(float slip) const {
    const Shape s = Sanitised(*this);
    const float a = std::fabs(slip);
    if (!std::isfinite(a)) return 0.0f;
    if (a <= s.xe) return s.ye * (2.0f - a / s.xe) / s.xe * s.k;
    return Magnitude(s, a) / a * s.k;
}

float WheelFrictionCurve::Peak() const {
    const Shape s = Sanitised(*this);
    return std::max(s.ye, s.ya) * s.k;
}

namespace detail {

namespace {

// Below kStaticSpeed the tyre grips like static friction; above kDynamicSpeed the slip curves
// alone give the force (m/s).
constexpr float kStaticSpeed = 0.5f;
constexpr float kDynamicSpeed = 2.0f;
// Share of the crept distance pulled back each step, and the most that is remembered (m).
constexpr float kCreepReturn = 0.2f;
constexpr float kMaxCreep = 0.05f;

// Wheel spin and body speed along x after the step, as functions of the tyre force F:
//   ω'(F) = ω1 − k·F, then moved toward 0 by at most β (the brake, which never reverses it)
//   u'(F) = r·ω'(F) − v0 − F·dt/m   (slip speed of the patch, falls as F grows)
struct Longitudinal {
    float omega1, k, beta, r, v0, invMassDt;

    float Spin(float f) const { return MoveTowardsZero(omega1 - k * f, beta); }
    float Slip(float f) const { return r * Spin(f) - v0 - f * invMassDt; }

    // F with F = S·(u'(F) − target); S = ∞ solves u'(F) = target. The residual grows with F,
    // so its sign at the two brake breakpoints picks the piece that holds the root.
    float Solve(float S, float target) const {
        const bool exact = !std::isfinite(S);
        auto residual = [&](float f) { return exact ? target - Slip(f) : f - S * (Slip(f) - target); };
        auto piece = [&](float a, float b) {  // root where u' = a − b·F
            return exact ? (a - target) / b : S * (a - target) / (1.0f + S * b);
        };
        const float f1 = (omega1 - beta) / k;  // below: the wheel still turns forward
        const float f3 = (omega1 + beta) / k;  // above: it turns backward
        if (residual(f1) > 0.0f) return std::min(piece(r * (omega1 - beta) - v0, r * k + invMassDt), f1);
        if (residual(f3) < 0.0f) return std::max(piece(r * (omega1 + beta) - v0, r * k + invMassDt), f3);
        return std::clamp(piece(-v0, invMassDt), f1, f3);  // held by the brake
    }
};

// Scales (fx, fy) onto the ellipse with half axes (lx, ly) when outside it; true if it was.
bool LimitToEllipse(float& fx, float& fy, float lx, float ly) {
    if (!(lx > 0.0f) || !(ly > 0.0f)) {
        fx = fy = 0.0f;
        return true;
    }
    const float e = (fx / lx) * (fx / lx) + (fy / ly) * (fy / ly);
    if (e <= 1.0f) return false;
    const float scale = 1.0f / std::sqrt(e);
    fx *= scale;
    fy *= scale;
    return true;
}

// The forward tyre force over the step, linearised about the slip speed u the step starts
// with: F = F(u) + D·(u' − u), D the slope of force over slip speed, u' the slip speed the
// step ends with. On the curve's linear start this is the force of the end slip, which keeps a
// stiff tyre stable; past the peak the slope is nil and a sliding tyre keeps the force of its
// slip. Taking the end slip there too (force ∝ slip speed) made a locked wheel lose a third of
// its grip below walking pace, and a brake eased by the anti-lock brakes lose force at once
// although the tyre still slid. A sliding tyre may at most stop the patch within the step.
float ForwardForce(const Longitudinal& lon, float secant, float u, float slopeShare) {
    if (slopeShare >= 1.0f) return lon.Solve(secant, 0.0f);
    const float explicitForce = secant * u;
    const float stop = lon.Solve(INFINITY, 0.0f);
    // The torques alone carry the slip across zero within the step: the end slip decides.
    if (stop * explicitForce <= 0.0f) return lon.Solve(secant, 0.0f);
    float f = explicitForce;
    if (slopeShare > 0.01f) f = lon.Solve(secant * slopeShare, u - u / slopeShare);
    return stop > 0.0f ? std::clamp(f, 0.0f, stop) : std::clamp(f, stop, 0.0f);
}

}  // namespace

float FreeSpin(const TyreStepInput& in) {
    const float inertia = in.inertia + in.dt * std::max(in.dampingRate, 0.0f);
    const float omega1 = (in.inertia * in.omega + in.dt * in.motorTorque) / inertia;
    return MoveTowardsZero(omega1, in.dt * std::max(in.brakeTorque, 0.0f) / inertia);
}

TyreStepOutput SolveTyre(const WheelFrictionCurve& forward, const WheelFrictionCurve& sideways,
                         const TyreStepInput& in, TyreStickState& stick) {
    TyreStepOutput out;
    const float dt = in.dt;
    const float r = in.radius;
    const float load = std::max(in.load, 0.0f);
    const float mass = std::max(in.mass, 1e-3f);
    const float response = std::max(in.response, 1.0f);
    const float speed = std::max(std::fabs(in.vx), kSlipSpeedFloor);

    const float slipSpeed = in.omega * r - in.vx;
    out.forwardSlip = slipSpeed / speed;
    out.sidewaysSlip = in.vy / speed;

    // Damping is implicit: it divides instead of subtracting, so it cannot reverse the spin.
    const float inertia = in.inertia + dt * std::max(in.dampingRate, 0.0f);
    Longitudinal lon;
    lon.omega1 = (in.inertia * in.omega + dt * in.motorTorque) / inertia;
    lon.k = dt * r / inertia;
    lon.beta = dt * std::max(in.brakeTorque, 0.0f) / inertia;
    lon.r = r;
    lon.v0 = in.vx + in.ax * dt;
    lon.invMassDt = response * dt / mass;
    const float vy0 = in.vy + in.ay * dt;

    const float limitX = forward.Peak() * load;
    const float limitY = sideways.Peak() * load;

    // Slip curves with a shared normalised slip: each direction's share of one slip vector
    // measured in units of its own peak slip, so a tyre using its grip forward has less left
    // sideways. Written as force per slip speed (the curve's secant) to solve implicitly.
    const float sx = out.forwardSlip / std::max(forward.extremumSlip, 1e-4f);
    const float sy = out.sidewaysSlip / std::max(sideways.extremumSlip, 1e-4f);
    const float combined = std::sqrt(sx * sx + sy * sy);
    const float secantX = load * forward.Secant(combined * std::max(forward.extremumSlip, 1e-4f)) / speed;
    const float secantY = load * sideways.Secant(combined * std::max(sideways.extremumSlip, 1e-4f)) / speed;
    float dynX =
        ForwardForce(lon, secantX, slipSpeed,
                     SlopeShare(Sanitised(forward), combined * std::max(forward.extremumSlip, 1e-4f)));
    // Sideways the force is that of the slip the step ends with, so a stiff tyre cannot throw
    // the patch across. That slip is not only the tyre's doing: in a turn the body's yaw keeps
    // carrying the patch outward while the tyre pulls it in. Counting the tyre alone, a steady
    // turn's force answered a smaller slip than the tyre held: a quarter less grip than the
    // curve gives at the rear's slip, which left the car's yaw lightly damped. What the rest
    // of the car did to the patch over the last step is taken to go on, no more than the
    // tyre's grip could undo in a step.
    float drift = 0.0f;
    if (stick.rolled) {
        const float most = limitY * lon.invMassDt;
        drift = std::clamp(in.vy - stick.expectedVy, -most, most);
    }
    float dynY = -secantY * (vy0 + drift) / (1.0f + secantY * lon.invMassDt);
    LimitToEllipse(dynX, dynY, limitX, limitY);

    // Static friction: stop the patch sliding within this step and pull back what it crept.
    const float blend = Smoothstep(kStaticSpeed, kDynamicSpeed,
                                   std::max({std::fabs(in.vx), std::fabs(in.vy), std::fabs(in.omega * r)}));
    float fx = dynX, fy = dynY;
    if (blend < 1.0f) {
        if (blend <= 0.0f) {
            stick.creepX = std::clamp(stick.creepX - slipSpeed * dt, -kMaxCreep, kMaxCreep);
            stick.creepY = std::clamp(stick.creepY + in.vy * dt, -kMaxCreep, kMaxCreep);
        } else {
            stick = TyreStickState{};
        }
        // Gravity is met in full, the speed the patch already has only by 1/response of it.
        Longitudinal still = lon;
        still.v0 = in.vx / response + in.ax * dt;
        still.invMassDt = dt / mass;
        float stX = still.Solve(INFINITY, kCreepReturn * stick.creepX / dt);
        float stY = mass * (-kCreepReturn * stick.creepY / dt - in.vy / response - in.ay * dt) / dt;
        if (LimitToEllipse(stX, stY, limitX, limitY)) {
            // More than the tyre can hold: it slides, and sliding is what the curves describe.
            stX = dynX;
            stY = dynY;
            stick = TyreStickState{};
        }
        fx = stX + (dynX - stX) * blend;
        fy = stY + (dynY - stY) * blend;
    } else {
        stick = TyreStickState{};
    }

    stick.rolled = blend >= 1.0f;
    stick.expectedVy = vy0 + fy * lon.invMassDt;
    out.fx = fx;
    out.fy = fy;
    out.omega = lon.Spin(fx);
    return out;
}

}  // namespace detail
}  // namespace platform
