#include "platform/math/smooth_damp.h"

#include <cmath>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Worked example used below: smoothTime 1 s, dt 0.1 s, so omega = 2 and x = 0.2, and
//   e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.8189472.
constexpr float kSmoothTime = 1.0f;
constexpr float kDt = 0.1f;

TEST(SmoothDamp, FirstStepsMatchHandWorkedValues) {
    float rate = 0.0f;
    // Step 1 from 0 toward 10: d = -10, t = (0 + 2 * -10) * 0.1 = -2,
    //   rate = (0 + 2 * 2) * e = 3.275789, value = 10 + (-10 - 2) * e = 0.172634.
    float value = SmoothDamp(0.0f, 10.0f, rate, kSmoothTime, kDt);
    EXPECT_NEAR(value, 0.172634f, 1e-5f);
    EXPECT_NEAR(rate, 3.275789f, 1e-5f);

    // Step 2: d = -9.827366, t = (3.275789 - 19.654732) * 0.1 = -1.637894,
    //   rate = (3.275789 + 3.275789) * e = 5.365396, value = 10 - 11.465260 * e = 0.610558.
    value = SmoothDamp(value, 10.0f, rate, kSmoothTime, kDt);
    EXPECT_NEAR(value, 0.610558f, 1e-5f);
    EXPECT_NEAR(rate, 5.365396f, 1e-5f);
}

TEST(SmoothDamp, MaxSpeedLimitsTheDistanceUsed) {
    float rate = 0.0f;
    // maxSpeed 2 u/s * smoothTime 1 s: d clamps from -10 to -2, so the step aims at 2:
    //   t = (0 + 2 * -2) * 0.1 = -0.4, rate = 0.8 * e = 0.655158, value = 2 - 2.4 * e = 0.034527.
    const float value = SmoothDamp(0.0f, 10.0f, rate, kSmoothTime, kDt, 2.0f);
    EXPECT_NEAR(value, 0.034527f, 1e-5f);
    EXPECT_NEAR(rate, 0.655158f, 1e-5f);
}

TEST(SmoothDamp, WouldBeOvershootLandsExactlyOnTarget) {
    struct Case {
        float current, target, rate;
    };
    // From 9.9 at 5 u/s toward 10: t = (5 - 0.2) * 0.1 = 0.48, unclamped value would be
    // 10 + 0.38 * e = 10.31. Mirrored for the negative side; last case has a rate limit.
    const Case cases[] = {{9.9f, 10.0f, 5.0f}, {-9.9f, -10.0f, -5.0f}, {0.0f, 0.5f, 50.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " at " << c.rate);
        float rate = c.rate;
        EXPECT_EQ(SmoothDamp(c.current, c.target, rate, kSmoothTime, kDt, 3.0f), c.target);
        EXPECT_EQ(rate, 0.0f);
        rate = c.rate;
        EXPECT_EQ(SmoothDamp(c.current, c.target, rate, kSmoothTime, kDt), c.target);
        EXPECT_EQ(rate, 0.0f);
    }
}

TEST(SmoothDamp, ConvergesWithoutOvershootFromRest) {
    float value = 0.0f, rate = 0.0f;
    const float dt = 1.0f / 60.0f;
    float atSmoothTime = 0.0f;
    for (int i = 1; i <= 600; ++i) {  // 10 s at 60 Hz, smoothTime 0.5 s
        const float next = SmoothDamp(value, 100.0f, rate, 0.5f, dt);
        ASSERT_GE(next, value);
        ASSERT_LE(next, 100.0f);
        value = next;
        if (i == 30) atSmoothTime = value;
    }
    EXPECT_NEAR(value, 100.0f, 1e-3f);
    EXPECT_NEAR(rate, 0.0f, 1e-3f);
    // A critically damped spring with omega = 2 / smoothTime covers 1 - 3 / e^2 = 59.4% of the
    // way in one smoothTime; the discrete step should be close to that.
    EXPECT_NEAR(atSmoothTime, 59.4f, 1.0f);
}

TEST(SmoothDamp, NonPositiveDtChangesNothing) {
    for (float dt : {0.0f, -0.1f}) {
        float rate = 3.0f;
        EXPECT_EQ(SmoothDamp(4.0f, 10.0f, rate, kSmoothTime, dt), 4.0f);
        EXPECT_EQ(rate, 3.0f);
    }
}

TEST(SmoothDamp, TinySmoothTimeStaysFinite) {
    float rate = 0.0f;
    const float value = SmoothDamp(0.0f, 10.0f, rate, 0.0f, kDt);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(rate));
    EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST(SmoothDamp, VectorWorksPerAxis) {
    Vector3 rate(0.0f, 0.0f, 0.0f);
    const Vector3 value =
        SmoothDamp(Vector3(0.0f, 0.0f, 5.0f), Vector3(10.0f, -10.0f, 5.0f), rate, kSmoothTime, kDt);
    // x and y are the first hand-worked step and its mirror; z is already there.
    EXPECT_NEAR(value.x, 0.172634f, 1e-5f);
    EXPECT_NEAR(value.y, -0.172634f, 1e-5f);
    EXPECT_EQ(value.z, 5.0f);
    EXPECT_NEAR(rate.x, 3.275789f, 1e-5f);
    EXPECT_NEAR(rate.y, -3.275789f, 1e-5f);
    EXPECT_EQ(rate.z, 0.0f);
}

TEST(SmoothDampAngle, TakesTheShortWayAcrossZero) {
    float rate = 0.0f;
    // 350 -> 10 heads for 370: d = -20, t = -4, rate = 8 * e = 6.551577, value = 370 - 24 * e.
    float value = SmoothDampAngle(350.0f, 10.0f, rate, kSmoothTime, kDt);
    EXPECT_NEAR(value, 350.345268f, 1e-4f);
    EXPECT_NEAR(rate, 6.551577f, 1e-4f);
    for (int i = 0; i < 300; ++i) value = SmoothDampAngle(value, 10.0f, rate, kSmoothTime, kDt);
    EXPECT_NEAR(value, 370.0f, 1e-3f);  // not wrapped

    rate = 0.0f;
    value = SmoothDampAngle(10.0f, 350.0f, rate, kSmoothTime, kDt);
    EXPECT_NEAR(value, 10.0f - 0.345268f, 1e-4f);
    EXPECT_LT(rate, 0.0f);
}

}  // namespace
}  // namespace platform
