// The height field's walk of the cells a plane crosses, against Bullet's own walk of every
// cell under the box: the same triangles, built the same way and in the same order, less
// only those that cannot reach the plane or lie outside the box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "detail/height_field.h"

namespace {

using platform::detail::HeightFieldShape;

struct Triangle {
    btVector3 v[3];
    int part, index;
    bool operator==(const Triangle& o) const {
        return part == o.part && index == o.index && v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
};

struct Recorder final : btTriangleCallback {
    std::vector<Triangle> seen;
    void processTriangle(btVector3* tri, int part, int index) override {
        seen.push_back({{tri[0], tri[1], tri[2]}, part, index});
    }
};

constexpr int kSide = 48;  // grid points a side: 23.5 m at 0.5 m
constexpr float kEpsilon = 1e-6f;

class HeightFieldCrossing : public ::testing::Test {
protected:
    void SetUp() override {
        heights.resize(kSide * kSide);
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                heights[z * kSide + x] = 0.05f + 0.05f * std::sin(1.7f * x + 0.3f * z) * std::cos(1.3f * z);
        shape = std::make_unique<HeightFieldShape>(kSide, kSide, heights.data(), 0.0f, 0.1f);
        shape->setLocalScaling(btVector3(0.5f, 1.0f, 0.5f));
    }

    // Bullet's triangles under the box that the plane may cut and that reach into the box.
    static bool Needed(const Triangle& t, const btVector3& lo, const btVector3& hi, const btVector3& point,
                       const btVector3& normal) {
        int above = 0, below = 0;
        for (const btVector3& v : t.v) {
            const float d = normal.dot(v - point);
            above += d > kEpsilon;
            below += d < -kEpsilon;
        }
        if (above == 3 || below == 3) return false;
        btVector3 tlo = t.v[0], thi = t.v[0];
        for (const btVector3& v : t.v) {
            tlo.setMin(v);
            thi.setMax(v);
        }
        return !(tlo.x() > hi.x() || thi.x() < lo.x() || tlo.z() > hi.z() || thi.z() < lo.z() ||
                 tlo.y() > hi.y() || thi.y() < lo.y());
    }

    std::vector<float> heights;
    std::unique_ptr<HeightFieldShape> shape;
};

TEST_F(HeightFieldCrossing, HandsOverBulletsTrianglesThatReachThePlaneInBulletsOrder) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-12.5f, 12.5f), size(0.05f, 1.6f), turn(0.0f, 6.2832f),
        tilt(-0.3f, 0.3f);
    int needed = 0, skipped = 0;
    for (int i = 0; i < 2000; ++i) {
        // A box like a wheel's sweep (and some larger), partly off the field's edge at times.
        const btVector3 centre(across(random), -0.1f + 0.2f * size(random) / 1.6f, across(random));
        // Every tenth box is wider than the rows the walk keeps (32 cells).
        const btVector3 half(size(random) * (i % 10 == 0 ? 8.0f : 1.0f), size(random), size(random));
        const btVector3 lo = centre - half, hi = centre + half;
        const float yaw = turn(random);
        const btVector3 normal = btVector3(std::cos(yaw), tilt(random), std::sin(yaw)).normalized();
        Recorder bullet, walk;
        shape->processAllTriangles(&bullet, lo, hi);
        shape->ProcessTrianglesCrossing(&walk, lo, hi, centre, normal, kEpsilon);
        std::size_t next = 0;
        for (const Triangle& t : bullet.seen) {
            const bool handed = next < walk.seen.size() && walk.seen[next] == t;
            if (handed) ++next;
            if (Needed(t, lo, hi, centre, normal)) {
                ++needed;
                ASSERT_TRUE(handed) << "case " << i << ": triangle " << t.part << "," << t.index
                                    << " left out";
            }
        }
        ASSERT_EQ(next, walk.seen.size())
            << "case " << i << ": a triangle Bullet does not give, or out of order";
        skipped += static_cast<int>(bullet.seen.size() - walk.seen.size());
    }
    EXPECT_GT(needed, 1000);
    EXPECT_GT(skipped, needed);  // the point of the walk: most of Bullet's triangles are skipped
}

// Stops after the given number of triangles (never when negative).
struct Stopper final : btTriangleCallback {
    explicit Stopper(int after) : left(after) {}
    int left;
    bool stop = false;
    std::vector<Triangle> seen;
    void processTriangle(btVector3* tri, int part, int index) override {
        seen.push_back({{tri[0], tri[1], tri[2]}, part, index});
        stop = --left == 0;
    }
};

TEST_F(HeightFieldCrossing, TheWalkThatCanStopGivesBulletsSequenceUpToTheStop) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> across(-13.0f, 13.0f), size(0.05f, 2.5f), height(-0.2f, 0.2f);
    int stopped = 0;
    for (int i = 0; i < 1000; ++i) {
        const btVector3 centre(across(random), height(random), across(random));
        const btVector3 half(size(random), size(random) * 0.1f, size(random));
        Recorder bullet;
        shape->processAllTriangles(&bullet, centre - half, centre + half);
        Stopper all(-1);
        shape->ProcessAllTrianglesUntil(&all, centre - half, centre + half, &all.stop);
        ASSERT_EQ(all.seen, bullet.seen) << "case " << i;
        if (bullet.seen.size() < 2) continue;
        const int after = 1 + i % static_cast<int>(bullet.seen.size() - 1);
        Stopper some(after);
        shape->ProcessAllTrianglesUntil(&some, centre - half, centre + half, &some.stop);
        ASSERT_EQ(some.seen.size(), static_cast<std::size_t>(after)) << "case " << i;
        EXPECT_TRUE(std::equal(some.seen.begin(), some.seen.end(), bullet.seen.begin())) << "case " << i;
        ++stopped;
    }
    EXPECT_GT(stopped, 500);
}

TEST_F(HeightFieldCrossing, AnotherSplitOfTheCellsGoesBulletsWay) {
    shape->setUseDiamondSubdivision(true);
    const btVector3 lo(-1, -1, -1), hi(1, 1, 1);
    Recorder bullet, walk;
    shape->processAllTriangles(&bullet, lo, hi);
    shape->ProcessTrianglesCrossing(&walk, lo, hi, btVector3(0, 0, 0), btVector3(1, 0, 0), kEpsilon);
    ASSERT_FALSE(bullet.seen.empty());
    EXPECT_EQ(walk.seen, bullet.seen);
}

TEST_F(HeightFieldCrossing, BoxesOffTheFieldOrNotANumberGiveNothing) {
    const btVector3 n(1, 0, 0);
    const float nan = std::nanf("");
    const struct {
        btVector3 lo, hi;
    } cases[] = {
        {{30, -1, 30}, {31, 1, 31}},      // beyond the far corner
        {{-31, -1, -31}, {-30, 1, -30}},  // beyond the near corner
        {{1, -1, 1}, {-1, 1, -1}},        // inside out
        {{nan, -1, 0}, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        Recorder walk;
        shape->ProcessTrianglesCrossing(&walk, c.lo, c.hi, btVector3(0, 0, 0), n, kEpsilon);
        EXPECT_TRUE(walk.seen.empty());
    }
}

}  // namespace
