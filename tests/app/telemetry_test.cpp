// The plot's series of an ever longer drive stays within its size and evenly spaced.

#include "app/telemetry.h"

#include <gtest/gtest.h>

namespace {

TEST(ThinnedSeries, StaysWithinItsCapacityEvenlySpacedFromTheFirstSample) {
    for (const int offered : {5, 8, 9, 100, 1000, 4097}) {
        app::ThinnedSeries series(8);
        for (int i = 0; i < offered; ++i) series.Add({static_cast<float>(i), 0.0f, 0.0f, 0});
        const auto& s = series.samples();
        ASSERT_LE(s.size(), 8u) << offered;
        ASSERT_GE(s.size(), std::min<std::size_t>(offered, 4u)) << offered;
        EXPECT_EQ(s.front().t, 0.0f);
        for (std::size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i].t - s[i - 1].t, static_cast<float>(series.stride())) << offered << " at " << i;
        }
        // The newest sample kept is within one stride of the last one offered.
        EXPECT_GT(s.back().t + static_cast<float>(series.stride()), static_cast<float>(offered - 1))
            << offered;
    }
}

}  // namespace
