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

// The disc swept over the field on its own walk, held against the same disc handed every
// triangle of Bullet's walk and measuring each on its own: the same touch (distance, point,
// averaged normal, edge or face) within float rounding, on grounds with seams, kerbs, walls
// and ridges, with the wheel upright, cambered or on two wheels, at the field's border, and
// with its plane through a column of grid points.
struct DiscGround {
    const char* name;
    float (*height)(int x, int z);
};

float Waves(int x, int z) { return 0.05f + 0.05f * std::sin(1.7f * x + 0.3f * z) * std::cos(1.3f * z); }
float Flat(int, int) { return 0.1f; }
float Kerbs(int x, int z) { return (x / 5) % 2 == 0 ? 0.0f : (z % 7 < 3 ? 0.15f : 0.8f); }
float Ridges(int x, int z) { return 0.12f * static_cast<float>(std::abs(x % 6 - 3)) + 0.01f * (z % 3); }
float Rough(int x, int z) {
    const unsigned h = static_cast<unsigned>(x * 73856093) ^ static_cast<unsigned>(z * 19349663);
    return 0.3f * static_cast<float>(h % 1000) / 1000.0f;
}

TEST(HeightFieldDisc, TheFieldsOwnWalkFindsTheTouchEveryTriangleGives) {
    const DiscGround grounds[] = {
        {"waves", Waves}, {"flat", Flat}, {"kerbs", Kerbs}, {"ridges", Ridges}, {"rough", Rough}};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const DiscGround& ground : grounds) {
        std::vector<float> heights(kSide * kSide);
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) heights[z * kSide + x] = ground.height(x, z);
        int found = 0, edges = 0, missed = 0;
        for (int i = 0; i < 400; ++i) {
            detail::FieldDiscQuery q;
            q.radius = 0.25f + 0.3f * unit(random);
            q.length = q.radius + 0.3f;
            float yaw = 6.2832f * unit(random);
            // Upright, cambered, or a car on two wheels.
            const float roll = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 0.15f : 1.1f) * (2.0f * unit(random) - 1.0f);
            // Out to the field's border and past it (the field spans ±11.75 m).
            float x = -12.5f + 25.0f * unit(random), z = -12.5f + 25.0f * unit(random);
            if (i % 5 == 0) {
                // The plane through a column of grid points.
                yaw = 0.0f;
                x = (-0.5f * (kSide - 1) + static_cast<float>(std::lround(x / kCell + 0.5f * (kSide - 1)))) *
                    kCell;
            }
            const Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw)),
                flatAxle(std::cos(yaw), 0.0f, -std::sin(yaw));
            q.forward = forward;
            q.axle = flatAxle * std::cos(roll) + Vector3(0, -1, 0) * std::sin(roll);
            q.down = glm::cross(q.axle, q.forward);
            if (q.down.y > 0.0f) q.down = -q.down;
            q.origin = Vector3(x, 0.0f, z) - q.down * (q.radius + 0.5f * unit(random));
            const detail::FieldDiscHit walk =
                detail::SweepDiscOverField(heights, kSide, kSide, kCell, kCell, q);
            q.general = true;
            const detail::FieldDiscHit all =
                detail::SweepDiscOverField(heights, kSide, kSide, kCell, kCell, q);
            ASSERT_EQ(walk.found, all.found) << ground.name << " case " << i;
            if (!all.found) {
                ++missed;
                continue;
            }
            ++found;
            edges += all.edge;
            EXPECT_NEAR(walk.distance, all.distance, 1e-5f) << ground.name << " case " << i;
            EXPECT_LT(glm::length(walk.point - all.point), 1e-4f) << ground.name << " case " << i;
            EXPECT_GT(glm::dot(walk.normal, all.normal), 0.99999f) << ground.name << " case " << i;
            EXPECT_EQ(walk.edge, all.edge) << ground.name << " case " << i;
        }
        // Both kinds of touch, and misses, are among the cases.
        EXPECT_GT(found, 150) << ground.name;
        EXPECT_GT(missed, 10) << ground.name;
        if (ground.height != Flat && ground.height != Waves) {
            EXPECT_GT(edges, 10) << ground.name;
        }
    }
}

}  // namespace
