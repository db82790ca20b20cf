/*
 * Pins down the scalar, angle and vector helpers in mathf.h, all of them free functions without
 * shared state. The cases concentrate on where such helpers tend to differ: ends and equal limits,
 * wrapping at 180 and 360 degrees, the last step towards a target, and zero-length vectors. Angles
 * are in degrees. Exact comparison is used where an input or limit must come back untouched, and
 * kTol where rounding is expected.
 */
#include "platform/math/mathf.h"

#include <cmath>

#include <gtest/gtest.h>

namespace platform {
namespace {

constexpr float kTol = 1e-5f;

// Compares by component so that a failure names the axis that is off. The tolerance applies to
// each component, not to the distance between the vectors.
void ExpectVectorNear(const Vector3& expected, const Vector3& actual, float tol = kTol) {
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

TEST(Mathf, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Clamp(2.0f, 0.0f, 3.0f), 2.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);

    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 1.5f), 6.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, -1.0f), 2.0f);
    // The unclamped form keeps going along the line: 2 + (6 - 2) * 1.5 = 8, where Lerp stops at 6.
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 6.0f, -1.0f), -2.0f);

    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 6.0f, 3.0f), 0.25f);
    // Limits may run downwards: (3 - 6) / (2 - 6) = 0.75. Equal limits have no span to divide by,
    // and the result is then 0.
    EXPECT_FLOAT_EQ(InverseLerp(6.0f, 2.0f, 3.0f), 0.75f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 6.0f, 10.0f), 1.0f);
    EXPECT_EQ(InverseLerp(4.0f, 4.0f, 7.0f), 0.0f);
}

TEST(Mathf, SignTreatsZeroAsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    // Negative zero compares equal to zero, so it counts as positive; a test of the sign bit would
    // give -1.
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(3.5f), 1.0f);
    EXPECT_EQ(Sign(-0.001f), -1.0f);
}

// The tolerance grows with the larger operand and has a small floor. At 1e6 it is about 1, so a
// gap of 0.5 passes and 4 does not; around 0 the floor takes over and lets 1e-7 through but not
// 1e-4.
TEST(Mathf, Approximately) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative: 0.5 is below 1e-6 of 1e6
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));        // absolute floor near zero
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(1e6f, 1e6f + 4.0f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

TEST(Mathf, RepeatAndPingPong) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat wraps into [0, length), also for negative t: -10 over 360 gives 350. PingPong is
    // length - |Repeat(t, 2 * length) - length|, so -360 wraps to 360 in a period of 720 and sits
    // exactly at the top, while Repeat gives 0 for it.
    const Case cases[] = {
        {370.0f, 360.0f, 10.0f, 350.0f},  // ping-pong over 720: 370 is 10 past the turn
        {-10.0f, 360.0f, 350.0f, 10.0f}, {-360.0f, 360.0f, 0.0f, 360.0f},
        {5.5f, 2.0f, 1.5f, 1.5f},  // 5.5 wraps to 1.5 in [0, 4): 2 - |1.5 - 2|
        {3.0f, 2.0f, 1.0f, 1.0f},        {2.5f, 2.0f, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, kTol);
        EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, kTol);
    }
    // Half-open range even when rounding would produce exactly length.
    EXPECT_LT(Repeat(-1e-9f, 360.0f), 360.0f);
}

TEST(Mathf, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, expected;
    };
    // Results lie in (-180, 180]. A half turn is therefore +180 in both directions, even for a
    // target of -180, while 190 is shorter backwards: 190 - 360 = -170. Whole turns drop out, so
    // 720 to 10 is 10.
    const Case cases[] = {
        {10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f}, {0.0f, 180.0f, 180.0f},  {180.0f, 0.0f, 180.0f},
        {0.0f, -180.0f, 180.0f}, {0.0f, 540.0f, 180.0f}, {0.0f, 190.0f, -170.0f}, {720.0f, 10.0f, 10.0f},
        {-30.0f, 30.0f, 60.0f},  {45.0f, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, kTol);
    }
}

TEST(Mathf, LerpAngleTakesShortWay) {
    // The result is start plus a share of the signed difference and is not wrapped: 350 + 20 * 0.5
    // = 360, not 0. Callers that need a fixed range have to wrap it themselves.
    EXPECT_FLOAT_EQ(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 0.25f), 5.0f);
    EXPECT_FLOAT_EQ(LerpAngle(10.0f, 350.0f, 4.0f), -10.0f);  // t clamped
}

TEST(Mathf, MoveTowardsStepsWithoutOvershoot) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(5.0f, -5.0f, 2.0f), 3.0f);
    EXPECT_EQ(MoveTowards(0.0f, 10.0f, 20.0f), 10.0f);

    // 0.3 does not divide 1 evenly: the last step must land exactly on the target and stay.
    float value = 0.0f;
    // Runs 0.3, 0.6, 0.9, then 1, where the remaining 0.1 is less than a step and the target
    // itself is returned. The other six rounds show that it stays there, so the exact check after
    // the loop holds.
    for (int i = 0; i < 10; ++i) {
        const float next = MoveTowards(value, 1.0f, 0.3f);
        EXPECT_LE(next, 1.0f);
        EXPECT_GE(next, value);
        value = next;
    }
    EXPECT_EQ(value, 1.0f);
}

TEST(Mathf, MoveTowardsAngleGoesTheShortWay) {
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f);
    // The difference is 20, less than the step of 30, so the answer is 10 and not the equivalent
    // 370. Partial steps stay in the turn of the current angle.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // within reach: the target itself
}

TEST(Mathf, VectorLerpAndMoveTowards) {
    const Vector3 a(1.0f, 0.0f, -2.0f), b(3.0f, 4.0f, 2.0f);
    ExpectVectorNear(Vector3(2.0f, 2.0f, 0.0f), Lerp(a, b, 0.5f));
    ExpectVectorNear(b, Lerp(a, b, 2.0f));
    ExpectVectorNear(Vector3(5.0f, 8.0f, 6.0f), LerpUnclamped(a, b, 2.0f));

    // The distance is 5, so a step of 1 covers a fifth of it: (0.6, 0.8, 0). A step equal to the
    // distance returns the target exactly.
    ExpectVectorNear(Vector3(0.6f, 0.8f, 0.0f), MoveTowards(kVectorZero, Vector3(3.0f, 4.0f, 0.0f), 1.0f));
    EXPECT_EQ(MoveTowards(kVectorZero, Vector3(3.0f, 4.0f, 0.0f), 5.0f), Vector3(3.0f, 4.0f, 0.0f));
    // Start and target coincide, so there is no direction to divide out and the point must come
    // back unchanged.
    EXPECT_EQ(MoveTowards(b, b, 1.0f), b);
}

TEST(Mathf, ClampMagnitudeAndProjections) {
    // Length 5 is cut to 2 by scaling with 0.4, which keeps the direction. A vector already short
    // enough is returned as it is, with no rounding.
    ExpectVectorNear(Vector3(1.2f, 1.6f, 0.0f), ClampMagnitude(Vector3(3.0f, 4.0f, 0.0f), 2.0f));
    EXPECT_EQ(ClampMagnitude(Vector3(0.3f, 0.4f, 0.0f), 2.0f), Vector3(0.3f, 0.4f, 0.0f));

    ExpectVectorNear(Vector3(0.0f, 2.0f, 0.0f),
                     Project(Vector3(1.0f, 2.0f, 3.0f), Vector3(0.0f, 5.0f, 0.0f)));
    // Dot product over squared length: 3 / 2 = 1.5 times (1, 1, 0). Dividing by the squared length
    // means the axis need not be a unit vector, as the axis of length 5 above also shows.
    ExpectVectorNear(Vector3(1.5f, 1.5f, 0.0f),
                     Project(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 1.0f, 0.0f)));
    // A zero axis would divide by zero, so the projection is defined as the zero vector.
    EXPECT_EQ(Project(Vector3(1.0f, 2.0f, 3.0f), kVectorZero), kVectorZero);
    ExpectVectorNear(Vector3(1.0f, 0.0f, 3.0f), ProjectOnPlane(Vector3(1.0f, 2.0f, 3.0f), 2.0f * kVectorUp));
    // What remains after taking the projection away: (1, 2, 3) - (1.5, 1.5, 0) = (-0.5, 0.5, 3).
    // The normal's length drops out here too.
    ExpectVectorNear(Vector3(-0.5f, 0.5f, 3.0f),
                     ProjectOnPlane(Vector3(1.0f, 2.0f, 3.0f), Vector3(1.0f, 1.0f, 0.0f)));
}

TEST(Mathf, VectorAngles) {
    EXPECT_NEAR(Angle(kVectorRight, kVectorForward), 90.0f, kTol);
    EXPECT_NEAR(Angle(kVectorRight, -kVectorRight), 180.0f, kTol);
    EXPECT_NEAR(Angle(Vector3(2.0f, 0.0f, 0.0f), Vector3(1.0f, 1.0f, 0.0f)), 45.0f, kTol);
    EXPECT_NEAR(Angle(Vector3(1.0f, 2.0f, 3.0f), Vector3(2.0f, 4.0f, 6.0f)), 0.0f, kTol);
    // A zero vector has no direction; the angle is then 0 and not NaN.
    EXPECT_EQ(Angle(kVectorZero, kVectorUp), 0.0f);
    // Tiny angles stay accurate (an acos of a rounded dot would give 0 or garbage here).
    EXPECT_NEAR(Angle(kVectorForward, Vector3(0.0f, 1e-4f, 1.0f)), 1e-4f * kRad2Deg, 1e-6f);

    // Same handedness as rotation: +90 degrees about up turns forward into right.
    EXPECT_NEAR(SignedAngle(kVectorForward, kVectorRight, kVectorUp), 90.0f, kTol);
    // Swapping the two vectors or turning the axis round flips the sign, while the size stays 90.
    EXPECT_NEAR(SignedAngle(kVectorRight, kVectorForward, kVectorUp), -90.0f, kTol);
    EXPECT_NEAR(SignedAngle(kVectorForward, kVectorRight, -kVectorUp), -90.0f, kTol);
    EXPECT_NEAR(SignedAngle(kVectorRight, kVectorUp, kVectorForward), 90.0f, kTol);
}

}  // namespace
}  // namespace platform
