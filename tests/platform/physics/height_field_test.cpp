// The height field's own walks against Bullet's walk of every cell under a box: the walk of
// the cells a plane crosses hands over the same triangles, built the same way and in the same
// order, less only those that cannot reach the plane or lie outside the box; the walk that can
// stop gives Bullet's sequence up to the stop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/height_field_walk.h"

namespace {

using namespace platform;
using detail::FieldTriangle;
using detail::FieldWalk;
using detail::FieldWalkQuery;

constexpr int kSide = 48;          // grid points a side: 23.5 m at 0.5 m
constexpr float kCell = 0.5f;      // m
constexpr float kEpsilon = 1e-6f;  // m

class HeightFieldWalk : public ::testing::Test {
protected:
    HeightFieldWalk() : heights(kSide * kSide) {
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                heights[z * kSide + x] = 0.05f + 0.05f * std::sin(1.7f * x + 0.3f * z) * std::cos(1.3f * z);
    }
    std::vector<FieldTriangle> Walk(const FieldWalkQuery& q) const {
        return detail::WalkHeightField(heights, kSide, kSide, kCell, kCell, q);
    }

    // A triangle of Bullet's that the plane may cut and that reaches into the box.
    static bool Needed(const FieldTriangle& t, const FieldWalkQuery& q) {
        int above = 0, below = 0;
        Vector3 lo = t.v[0], hi = t.v[0];
        for (const Vector3& v : t.v) {
            const float d = glm::dot(q.normal, v - q.point);
            above += d > kEpsilon;
            below += d < -kEpsilon;
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        if (above == 3 || below == 3) return false;
        return !(lo.x > q.max.x || hi.x < q.min.x || lo.z > q.max.z || hi.z < q.min.z || lo.y > q.max.y ||
                 hi.y < q.min.y);
    }

    std::vector<float> heights;
};

TEST_F(HeightFieldWalk, TheCrossingWalkHandsOverBulletsTrianglesThatReachThePlaneInBulletsOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-12.5f, 12.5f), size(0.05f, 1.6f), turn(0.0f, 6.2832f),
        tilt(-0.3f, 0.3f);
    int needed = 0, skipped = 0;
    for (int i = 0; i < 2000; ++i) {
        // A box like a wheel's sweep, partly off the field's edge at times; every tenth one
        // is wider than the rows the walk keeps (32 cells).
        FieldWalkQuery q;
        const Vector3 centre(across(random), -0.1f + 0.2f * size(random) / 1.6f, across(random));
        const Vector3 half(size(random) * (i % 10 == 0 ? 8.0f : 1.0f), size(random), size(random));
        q.min = centre - half;
        q.max = centre + half;
        const float yaw = turn(random);
        q.point = centre;
        q.normal = glm::normalize(Vector3(std::cos(yaw), tilt(random), std::sin(yaw)));
        q.epsilon = kEpsilon;
        const std::vector<FieldTriangle> bullet = Walk(q);
        q.walk = FieldWalk::Crossing;
        const std::vector<FieldTriangle> walk = Walk(q);
        std::size_t next = 0;
        for (const FieldTriangle& t : bullet) {
            const bool handed = next < walk.size() && walk[next] == t;
            if (handed) ++next;
            if (Needed(t, q)) {
                ++needed;
                ASSERT_TRUE(handed) << "case " << i << ": triangle " << t.part << "," << t.index
                                    << " left out";
            }
        }
        ASSERT_EQ(next, walk.size()) << "case " << i << ": a triangle Bullet does not give, or out of order";
        skipped += static_cast<int>(bullet.size() - walk.size());
    }
    EXPECT_GT(needed, 1000);
    EXPECT_GT(skipped, needed);  // the point of the walk: most of Bullet's triangles are skipped
}

TEST_F(HeightFieldWalk, TheWalkThatCanStopGivesBulletsSequenceUpToTheStop) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-13.0f, 13.0f), size(0.05f, 2.5f), height(-0.2f, 0.2f);
    int stopped = 0;
    for (int i = 0; i < 1000; ++i) {
        FieldWalkQuery q;
        const Vector3 centre(across(random), height(random), across(random));
        const Vector3 half(size(random), size(random) * 0.1f, size(random));
        q.min = centre - half;
        q.max = centre + half;
        const std::vector<FieldTriangle> bullet = Walk(q);
        q.walk = FieldWalk::Until;
        ASSERT_EQ(Walk(q), bullet) << "case " << i;
        if (bullet.size() < 2) continue;
        q.stopAfter = 1 + i % static_cast<int>(bullet.size() - 1);
        const std::vector<FieldTriangle> some = Walk(q);
        ASSERT_EQ(some.size(), static_cast<std::size_t>(q.stopAfter)) << "case " << i;
        EXPECT_TRUE(std::equal(some.begin(), some.end(), bullet.begin())) << "case " << i;
        ++stopped;
    }
    EXPECT_GT(stopped, 500);
}

TEST_F(HeightFieldWalk, AnotherSplitOfTheCellsGoesBulletsWay) {
    FieldWalkQuery q;
    q.min = {-1, -1, -1};
    q.max = {1, 1, 1};
    q.diamond = true;
    const std::vector<FieldTriangle> bullet = Walk(q);
    ASSERT_FALSE(bullet.empty());
    for (const FieldWalk walk : {FieldWalk::Crossing, FieldWalk::Until}) {
        q.walk = walk;
        EXPECT_EQ(Walk(q), bullet);
    }
}

TEST_F(HeightFieldWalk, BoxesOffTheFieldOrNotANumberGiveNothing) {
    const float nan = std::nanf("");
    const struct {
        Vector3 lo, hi;
    } cases[] = {
        {{30, -1, 30}, {31, 1, 31}},      // beyond the far corner
        {{-31, -1, -31}, {-30, 1, -30}},  // beyond the near corner
        {{1, -1, 1}, {-1, 1, -1}},        // inside out
        {{nan, -1, 0}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        FieldWalkQuery q;
        q.walk = FieldWalk::Crossing;
        q.min = c.lo;
        q.max = c.hi;
        EXPECT_TRUE(Walk(q).empty());
    }
    EXPECT_TRUE(detail::WalkHeightField({0.0f, 0.0f}, 1, 2, kCell, kCell, FieldWalkQuery{}).empty());
}

}  // namespace
