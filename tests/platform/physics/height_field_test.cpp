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
// triangle of Bullet's walk and weighing each as it comes: the same touch, bit for bit
// (distance, point, averaged normal, edge or face), on grounds with seams, kerbs, walls,
// ridges and shelves finer than the tie distance, with the wheel upright, cambered or on two
// wheels, at the field's border and past it, with its plane through a column of grid points,
// and far out on a large field, where the field's coordinates round coarser than the wheel's
// measures.
struct DiscGround {
    const char* name;
    float (*height)(int x, int z);
};

float Waves(int x, int z) { return 0.05f + 0.05f * std::sin(1.7f * x + 0.3f * z) * std::cos(1.3f * z); }
float Flat(int, int) { return 0.1f; }
float Kerbs(int x, int z) { return (x / 5) % 2 == 0 ? 0.0f : (z % 7 < 3 ? 0.15f : 0.8f); }
float Ridges(int x, int z) { return 0.12f * static_cast<float>(std::abs(x % 6 - 3)) + 0.01f * (z % 3); }
// Nearly flat, in shelves 0.04 mm apart: touches on neighbouring shelves tie.
float Shelves(int x, int z) { return 0.1f + 4e-5f * static_cast<float>((x + 2 * z) % 5); }
float Rough(int x, int z) {
    const unsigned h = static_cast<unsigned>(x * 73856093) ^ static_cast<unsigned>(z * 19349663);
    return 0.3f * static_cast<float>(h % 1000) / 1000.0f;
}

struct DiscCounts {
    int found = 0, edges = 0, missed = 0, own = 0;
};

// `cases` random discs over a square field of side × side heights kCell apart, centred on
// (x, z) = (centre, centre) and `spread` either way; each disc's two answers must agree.
DiscCounts CompareDiscs(const DiscGround& ground, int side, float centre, float spread, int cases,
                        unsigned seed) {
    std::vector<float> heights(static_cast<std::size_t>(side) * side);
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) heights[static_cast<std::size_t>(z) * side + x] = ground.height(x, z);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    DiscCounts n;
    for (int i = 0; i < cases; ++i) {
        detail::FieldDiscQuery q;
        q.radius = 0.25f + 0.3f * unit(random);
        q.length = q.radius + 0.3f;
        float yaw = 6.2832f * unit(random);
        // Upright, cambered, or a car on two wheels.
        const float roll = i % 3 == 0 ? 0.0f : (i % 3 == 1 ? 0.15f : 1.1f) * (2.0f * unit(random) - 1.0f);
        float x = centre + spread * (2.0f * unit(random) - 1.0f), z = centre + spread * (2.0f * unit(random) - 1.0f);
        if (i % 5 == 0) {
            // The plane through a column of grid points.
            yaw = 0.0f;
            x = (-0.5f * (side - 1) + static_cast<float>(std::lround(x / kCell + 0.5f * (side - 1)))) * kCell;
        }
        const Vector3 forward(std::sin(yaw), 0.0f, std::cos(yaw)), flatAxle(std::cos(yaw), 0.0f, -std::sin(yaw));
        q.forward = forward;
        q.axle = flatAxle * std::cos(roll) + Vector3(0, -1, 0) * std::sin(roll);
        q.down = glm::cross(q.axle, q.forward);
        if (q.down.y > 0.0f) q.down = -q.down;
        q.origin = Vector3(x, 0.0f, z) - q.down * (q.radius + 0.5f * unit(random));
        const detail::FieldDiscHit walk = detail::SweepDiscOverField(heights, side, side, kCell, kCell, q);
        q.general = true;
        const detail::FieldDiscHit all = detail::SweepDiscOverField(heights, side, side, kCell, kCell, q);
        n.own += walk.ownWalk;
        EXPECT_EQ(walk.found, all.found) << ground.name << " case " << i;
        if (!all.found) {
            ++n.missed;
            continue;
        }
        ++n.found;
        n.edges += all.edge;
        EXPECT_EQ(walk.distance, all.distance) << ground.name << " case " << i;
        EXPECT_EQ(walk.point, all.point) << ground.name << " case " << i;
        EXPECT_EQ(walk.normal, all.normal) << ground.name << " case " << i;
        EXPECT_EQ(walk.edge, all.edge) << ground.name << " case " << i;
    }
    return n;
}

TEST(HeightFieldDisc, TheFieldsOwnWalkFindsTheTouchEveryTriangleGives) {
    const DiscGround grounds[] = {{"waves", Waves},   {"flat", Flat},   {"kerbs", Kerbs},
                                  {"ridges", Ridges}, {"rough", Rough}, {"shelves", Shelves}};
    unsigned seed = 5;
    for (const DiscGround& ground : grounds) {
        // Out to the field's border and past it (the field spans ±11.75 m).
        const DiscCounts n = CompareDiscs(ground, kSide, 0.0f, 12.5f, 400, seed++);
        // Both kinds of touch, and misses, are among the cases, and the field's own walk
        // answered most of them (the rest lie off the field or are too wide for it).
        EXPECT_GT(n.found, 150) << ground.name;
        EXPECT_GT(n.missed, 10) << ground.name;
        EXPECT_GT(n.own, 300) << ground.name;
        if (ground.height == Kerbs || ground.height == Ridges || ground.height == Rough) {
            EXPECT_GT(n.edges, 10) << ground.name;
        }
    }
}

TEST(HeightFieldDisc, FarOutOnALargeFieldTheOwnWalkStillAgrees) {
    // 1024 points a side at 0.5 m: the corner lies 255.75 m out, where a coordinate rounds
    // to 15 µm.
    constexpr int kLarge = 1024;
    const DiscGround grounds[] = {{"waves", Waves}, {"kerbs", Kerbs}, {"shelves", Shelves}};
    for (const DiscGround& ground : grounds) {
        const DiscCounts n = CompareDiscs(ground, kLarge, 245.0f, 10.0f, 100, 17);
        EXPECT_GT(n.found, 50) << ground.name;
        EXPECT_GT(n.own, 70) << ground.name;
    }
}

// A wheel in a hollow 1.5 mm wider than itself, the hollow's points scattered by a hundredth of
// a millimetre: the triangles up its sides touch the disc a little farther each, in chains of
// ties that reach past the tie distance, where which touches join the answer depends on the
// order they are weighed in.
TEST(HeightFieldDisc, AWheelInAHollowWeighsItsChainsOfTiesAsBulletsWalkDoes) {
    constexpr int kColumns = 31, kRows = 5;
    constexpr float kFine = 0.015f, kRadius = 0.2f, kHollow = kRadius + 1.5e-3f;  // m
    std::mt19937 random(23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int chained = 0, own = 0;
    for (int i = 0; i < 200; ++i) {
        const float centre = 3e-4f * (2.0f * unit(random) - 1.0f);  // the hollow's x (m)
        std::vector<float> heights(kColumns * kRows);
        for (int z = 0; z < kRows; ++z) {
            for (int x = 0; x < kColumns; ++x) {
                const float across = (static_cast<float>(x) - 0.5f * (kColumns - 1)) * kFine - centre;
                const float depth = std::sqrt(std::max(0.0f, kHollow * kHollow - across * across));
                heights[z * kColumns + x] = 0.3f - depth + 1e-5f * (2.0f * unit(random) - 1.0f);
            }
        }
        detail::FieldDiscQuery q;
        q.radius = kRadius;
        q.length = kRadius + 0.3f;
        q.forward = {1, 0, 0};
        q.axle = {0, 0, -1};
        q.down = {0, -1, 0};
        // Between two rows of points, so the box holds one row of cells.
        q.origin = {0.0f, 0.5f, 0.25f + 0.2f * (2.0f * unit(random) - 1.0f)};
        const detail::FieldDiscHit walk = detail::SweepDiscOverField(heights, kColumns, kRows, kFine, 0.5f, q);
        q.general = true;
        const detail::FieldDiscHit all = detail::SweepDiscOverField(heights, kColumns, kRows, kFine, 0.5f, q);
        own += walk.ownWalk;
        ASSERT_TRUE(all.found) << "case " << i;
        ASSERT_TRUE(walk.found) << "case " << i;
        EXPECT_EQ(walk.distance, all.distance) << "case " << i;
        EXPECT_EQ(walk.point, all.point) << "case " << i;
        EXPECT_EQ(walk.normal, all.normal) << "case " << i;
        EXPECT_EQ(walk.edge, all.edge) << "case " << i;
        // More than one touch joined: the normal is off every face's own.
        chained += std::fabs(glm::length(all.normal) - 1.0f) < 1e-6f && all.normal.y < 0.99999f;
    }
    EXPECT_EQ(own, 200);
    EXPECT_GT(chained, 20);
}

}  // namespace
