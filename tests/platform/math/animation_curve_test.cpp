/*
 * Checks AnimationCurve, a list of keys joined by cubic Hermite segments. A Keyframe is time,
 * value, incoming tangent and outgoing tangent, with tangents of 0 when left out. Evaluate finds
 * the segment around a time and blends values and tangents; outside the keys it holds the end
 * values. This depends on keys being in time order, which construction, AddKey and SetKeys
 * maintain. Blended results are compared within kTol, while held values are mostly compared
 * exactly.
 */
#include "platform/math/animation_curve.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/math/mathf.h"

namespace platform {
namespace {

constexpr float kTol = 1e-5f;

// Hermite weights used in the hand-worked values below:
//   s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
//   s = 0.5:  h00 = 0.5,     h10 = 0.125,    h01 = 0.5,     h11 = -0.125
//   s = 0.75: h00 = 0.15625, h10 = 0.046875, h01 = 0.84375, h11 = -0.140625

TEST(AnimationCurve, FlatTangentsGiveSmoothstep) {
    // With both tangents at 0 just the h01 weight matters, as the first value is 0 too. That
    // leaves 3s^2 - 2s^3, which at s = 0.25 is 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve curve{{0.0f, 0.0f}, {1.0f, 1.0f}};
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, kTol);
    EXPECT_NEAR(curve.Evaluate(0.25f), 0.15625f, kTol);
    EXPECT_NEAR(curve.Evaluate(0.75f), 0.84375f, kTol);
}

// Tangents are slopes per unit of time, whereas the Hermite weights work on s from 0 to 1, so each
// tangent has to be multiplied by dt. Leaving that out would pass on segments of length 1 and fail
// here, where dt is 2.
TEST(AnimationCurve, TangentsAreScaledBySegmentLength) {
    // Segment from t = 1 to 3 (dt = 2) leaving at slope 2 and arriving at slope -1.
    const AnimationCurve curve{{1.0f, 0.0f, 0.0f, 2.0f}, {3.0f, 1.0f, -1.0f, 0.0f}};
    // t = 2 (s = 0.5): 0.125 * 2 * 2 + 0.5 * 1 + (-0.125) * 2 * (-1) = 0.5 + 0.5 + 0.25
    EXPECT_NEAR(curve.Evaluate(2.0f), 1.25f, kTol);
    // t = 1.5 (s = 0.25): 0.140625 * 4 + 0.15625 * 1 + (-0.046875) * (-2) = 0.5625 + 0.15625 + 0.09375
    EXPECT_NEAR(curve.Evaluate(1.5f), 0.8125f, kTol);
    EXPECT_NEAR(curve.Evaluate(1.0f), 0.0f, kTol);
    EXPECT_NEAR(curve.Evaluate(3.0f), 1.0f, kTol);
}

TEST(AnimationCurve, ClampsOutsideKeysAndHandlesFewKeys) {
    // Slopes of 5 at the inner sides make the segment steep at both ends, so running its
    // polynomial past the keys would not give 2 or 4.
    const AnimationCurve curve{{1.0f, 2.0f, 0.0f, 5.0f}, {3.0f, 4.0f, 5.0f, 0.0f}};
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(-1e6f), 2.0f);
    EXPECT_EQ(curve.Evaluate(3.5f), 4.0f);
    EXPECT_EQ(curve.Evaluate(1e6f), 4.0f);

    // A curve without keys reads 0 everywhere, and one with a single key reads that key's value at
    // any time, as there is no segment to blend.
    EXPECT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
    EXPECT_EQ(AnimationCurve().length(), 0);
    const AnimationCurve single{{2.0f, 7.0f}};
    EXPECT_EQ(single.length(), 1);
    for (float t : {-5.0f, 2.0f, 9.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f);
}

TEST(AnimationCurve, LinearAndConstantHelpers) {
    // The slope is (4 - 0) / (2 - 0) = 2, used as the tangent at both ends, which makes the cubic
    // a straight line. Past the last key it is held at 4 and does not continue.
    const AnimationCurve line = AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f);
    EXPECT_NEAR(line.Evaluate(0.5f), 1.0f, kTol);
    EXPECT_NEAR(line.Evaluate(1.5f), 3.0f, kTol);
    EXPECT_EQ(line.Evaluate(3.0f), 4.0f);

    const AnimationCurve flat = AnimationCurve::Constant(0.0f, 5.0f, 3.0f);
    for (float t : {-1.0f, 1.25f, 2.5f, 10.0f}) EXPECT_EQ(flat.Evaluate(t), 3.0f);
}

TEST(AnimationCurve, KeysAreKeptInTimeOrder) {
    AnimationCurve curve{{2.0f, 2.0f}, {0.0f, 0.0f}};  // given out of order
    ASSERT_EQ(curve.length(), 2);
    EXPECT_EQ(curve.keys[0].time, 0.0f);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, kTol);

    // AddKey returns the index where the key landed: time 1 falls between 0 and 2, so 1. Keys
    // added later shift the ones behind them, so an index is valid until the next change.
    EXPECT_EQ(curve.AddKey(1.0f, 5.0f), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{-1.0f, 3.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(curve.AddKey(5.0f, 1.0f), 4);
    // In float this sum is the next value above 1, not 1 itself, so the duplicate test works with
    // a tolerance. The refused key returns -1 and the stored value stays 5.
    EXPECT_EQ(curve.AddKey(1.0f + 1e-7f, 9.0f), -1);  // same time as an existing key
    ASSERT_EQ(curve.length(), 5);
    const float times[] = {-1.0f, 0.0f, 1.0f, 2.0f, 5.0f};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(curve.keys[i].time, times[i]);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 2.5f, kTol);  // new segment (0, 0) -> (1, 5)

    // Index 2 is the key at time 1, after -1 and 0.
    curve.RemoveKey(2);
    curve.RemoveKey(10);  // out of range: ignored
    curve.RemoveKey(-1);
    ASSERT_EQ(curve.length(), 4);
    EXPECT_NEAR(curve.Evaluate(1.0f), 1.0f, kTol);  // back to the (0, 0) -> (2, 2) segment

    curve.SetKeys({{4.0f, 1.0f}, {3.0f, 0.0f}});
    EXPECT_EQ(curve.keys[0].time, 3.0f);
    // keys is public, and a direct push_back leaves the new key at the end whatever its time. Sort
    // must follow before the curve is evaluated.
    curve.keys.push_back({1.0f, 8.0f});
    curve.Sort();
    EXPECT_EQ(curve.keys.front().value, 8.0f);
}

// An infinite tangent on either side of a segment turns it into a step: the left value holds right
// up to the next key's time. Put through the Hermite sum, the infinity would swamp the result, so
// it needs its own branch.
TEST(AnimationCurve, InfiniteTangentHoldsLeftValue) {
    const AnimationCurve outStep{{0.0f, 1.0f, 0.0f, kInfinity}, {1.0f, 3.0f}};
    EXPECT_EQ(outStep.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(outStep.Evaluate(0.999f), 1.0f);
    EXPECT_EQ(outStep.Evaluate(1.0f), 3.0f);

    const AnimationCurve inStep{{0.0f, 1.0f}, {1.0f, 3.0f, -kInfinity, 0.0f}};
    EXPECT_EQ(inStep.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, KeysSharingATimeJumpToTheLaterOne) {
    // Keys at an equal time keep the order given: the value 1 ends the first segment and 5 starts
    // the next. Nothing may be divided by the zero-length gap between them.
    const AnimationCurve curve(std::vector<Keyframe>{{0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 5.0f}, {2.0f, 5.0f}});
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, kTol);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(1.5f), 5.0f);
}

TEST(AnimationCurve, EngineTorqueCurve) {
    // Normalised torque over rpm: idle 750, peak at 4500, falling off to the 7000 redline.
    const AnimationCurve torque{{750.0f, 0.8f}, {4500.0f, 1.0f}, {7000.0f, 0.85f}};
    EXPECT_NEAR(torque.Evaluate(750.0f), 0.8f, kTol);
    EXPECT_NEAR(torque.Evaluate(4500.0f), 1.0f, kTol);
    EXPECT_NEAR(torque.Evaluate(7000.0f), 0.85f, kTol);
    // Midpoints: halfway between the two values.
    EXPECT_NEAR(torque.Evaluate(2625.0f), 0.9f, kTol);
    EXPECT_NEAR(torque.Evaluate(5750.0f), 0.925f, kTol);
    // Quarter points: 0.84375 * 0.8 + 0.15625 * 1.0 and 0.15625 * 1.0 + 0.84375 * 0.85.
    EXPECT_NEAR(torque.Evaluate(1687.5f), 0.83125f, kTol);
    // The position within a segment comes from its own length: 6375 is 1875 into the 2500 from
    // 4500 to 7000, so s = 0.75. Likewise 1687.5 is 937.5 into 3750, so s = 0.25.
    EXPECT_NEAR(torque.Evaluate(6375.0f), 0.8734375f, kTol);
    EXPECT_NEAR(torque.Evaluate(500.0f), 0.8f, kTol);
    EXPECT_NEAR(torque.Evaluate(8000.0f), 0.85f, kTol);
}

}  // namespace
}  // namespace platform
