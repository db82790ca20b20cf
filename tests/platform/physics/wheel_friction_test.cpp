// One tyre's step solve on its own: a sliding tyre keeps the force of its slip at every
// speed and whatever the brake does within the step, and never drives its slip across zero.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/physics/wheel_friction.h"

namespace {

using platform::WheelFrictionCurve;
using platform::detail::SolveTyre;
using platform::detail::TyreStepInput;
using platform::detail::TyreStickState;

constexpr float kLoad = 3500.0f;  // N on the tyre, a hatchback's front wheel under braking

WheelFrictionCurve RoadTyre() {
    WheelFrictionCurve c;
    c.extremumSlip = 0.25f;
    c.extremumValue = 1.1f;
    c.asymptoteSlip = 0.8f;
    c.asymptoteValue = 0.88f;
    return c;
}

TyreStepInput Rolling(float vx, float slip) {
    TyreStepInput in;
    in.vx = vx;
    in.load = kLoad;
    in.mass = kLoad / 9.81f;
    in.response = 1.5f;
    in.radius = 0.32f;
    in.inertia = 4.6f;
    in.omega = vx * (1.0f + slip) / in.radius;
    return in;
}

// A locked wheel slides at the curve's asymptote from motorway speed down to walking pace.
// Taking the force of the slip at the end of the step lost a fifth of it at 0.8 m/s.
TEST(SolveTyre, ALockedWheelKeepsItsSlidingGripDownToWalkingPace) {
    for (const float vx : {30.0f, 10.0f, 3.0f, 2.0f, 1.5f, 0.8f}) {
        TyreStepInput in = Rolling(vx, -1.0f);
        in.brakeTorque = 5000.0f;
        TyreStickState stick;
        const auto out = SolveTyre(RoadTyre(), RoadTyre(), in, stick);
        const float expected = RoadTyre().Evaluate(out.forwardSlip) * kLoad;  // the asymptote
        EXPECT_NEAR(out.fx, expected, 0.02f * kLoad) << vx << " m/s";
        EXPECT_EQ(out.omega, 0.0f) << vx << " m/s";
    }
}

// The anti-lock brakes ease a wheel that slides past the peak: the tyre's force is the one
// of its slip, whether the brake holds on or lets go within the step.
TEST(SolveTyre, EasingTheBrakeOfASlidingWheelKeepsTheForceOfItsSlip) {
    for (const float vx : {25.0f, 8.0f}) {
        const float slip = -0.35f;
        const float expected = RoadTyre().Evaluate(slip) * kLoad;
        for (const float brake : {1700.0f, 850.0f, 0.0f}) {
            TyreStepInput in = Rolling(vx, slip);
            in.brakeTorque = brake;
            TyreStickState stick;
            const auto out = SolveTyre(RoadTyre(), RoadTyre(), in, stick);
            EXPECT_NEAR(out.fx, expected, 0.01f * kLoad) << vx << " m/s, brake " << brake;
        }
    }
}

// A wheel spinning a little past the peak at low speed: the force of its slip over a whole
// step would throw the patch backwards; it stops the patch at most.
TEST(SolveTyre, ASlidingTyreNeverReversesItsSlipWithinTheStep) {
    for (const float slip : {0.3f, 0.5f, -0.3f, -0.5f}) {
        TyreStepInput in = Rolling(2.5f, slip);
        in.inertia = 0.5f;
        TyreStickState stick;
        const auto out = SolveTyre(RoadTyre(), RoadTyre(), in, stick);
        const float vxAfter = in.vx + out.fx * in.response * in.dt / in.mass;
        const float slipAfter = out.omega * in.radius - vxAfter;
        EXPECT_GE(slipAfter * slip, -1e-3f) << slip;
        EXPECT_GT(out.fx * slip, 0.0f) << slip;
    }
}

// A road tyre's sideways curve: the peak at 6.8°, most of it kept when sliding.
WheelFrictionCurve SidewaysTyre() {
    WheelFrictionCurve c;
    c.extremumSlip = 0.12f;
    c.extremumValue = 1.05f;
    c.asymptoteSlip = 0.3f;
    c.asymptoteValue = 0.95f;
    return c;
}

// A tyre held at one slip angle in a steady turn: each step the body's yaw carries the patch
// back out as far as the tyre pulled it in, so its sideways speed starts every step the same.
// Its force is then the curve's at that slip. Counting the tyre alone, the force answered the
// smaller slip the step would have left, and came out up to a fifth short in the curve's
// stiff start.
TEST(SolveTyre, ATyreHeldAtASteadySlipAngleMakesTheCurvesForce) {
    for (const float slip : {0.02f, 0.06f, 0.12f, 0.25f}) {
        TyreStepInput in = Rolling(22.0f, 0.0f);
        in.vy = slip * in.vx;
        TyreStickState stick;
        platform::detail::TyreStepOutput out;
        for (int i = 0; i < 25; ++i) out = SolveTyre(RoadTyre(), SidewaysTyre(), in, stick);
        EXPECT_NEAR(out.fy, -SidewaysTyre().Evaluate(slip) * kLoad, 0.01f * kLoad) << slip;
    }
}

// A tyre that alone moves its patch sideways, on a body that answers its pushes as much as
// `response` allows or less: the slip dies away step by step, never growing or reversing.
TEST(SolveTyre, ASidewaysSlipLeftToTheTyreAloneDiesAwayWithoutRinging) {
    for (const float answer : {1.5f, 1.0f, 0.5f}) {  // the body's answer to a push, × mass
        TyreStepInput in = Rolling(20.0f, 0.0f);
        const float start = 0.1f * in.vx;
        in.vy = start;
        TyreStickState stick;
        for (int i = 0; i < 40; ++i) {
            const float before = in.vy;
            const auto out = SolveTyre(RoadTyre(), SidewaysTyre(), in, stick);
            in.vy += out.fy * answer * in.dt / in.mass;
            ASSERT_LE(in.vy, before) << answer << ", step " << i;
            ASSERT_GE(in.vy, 0.0f) << answer << ", step " << i;
        }
        EXPECT_LT(in.vy, 0.1f * start) << answer;
    }
}

}  // namespace
