// The proving ground scene: its spawn points stand on the surfaces they are named after.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "world/proving_ground.h"

namespace {

using namespace platform;

class ProvingGroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SceneLoader::LoadNamed(scene, "proving_ground").ok);
        loop.Tick(0.02f);  // colliders are in the world after one step
        ground = scene.FindObjectOfType<ProvingGround>();
        ASSERT_NE(ground, nullptr);
    }
    // What lies under a spawn point: the collider's object, the drop and the slope.
    bool Below(const std::string& spawn, RaycastHit& hit) {
        SceneObject* point = scene.Find("Proving Ground/" + spawn);
        if (!point) return false;
        return PhysicsWorld::Of(scene).Raycast(point->transform().position(), -point->transform().up(), hit,
                                               5.0f);
    }

    Scene scene;
    FrameLoop loop{scene};
    ProvingGround* ground = nullptr;
};

TEST_F(ProvingGroundTest, SpawnPointsStandOnTheirSurfaces) {
    struct Case {
        const char* spawn;
        const char* underfoot;
    };
    const Case cases[] = {{"start", "Apron"},        {"skidpad", "Apron"},  {"grass", "Lane grass"},
                          {"gravel", "Lane gravel"}, {"sand", "Lane sand"}, {"mud", "Lane mud"},
                          {"ramp10", "Ramp 10"},     {"ramp20", "Ramp 20"}};
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Below(c.spawn, hit)) << c.spawn;
        EXPECT_EQ(hit.collider->gameObject().name, c.underfoot) << c.spawn;
        EXPECT_NEAR(hit.distance, 0.6f, 0.01f) << c.spawn;
    }
}

TEST_F(ProvingGroundTest, RampsRiseAtTheirAnglesAndSpawnsFaceUphill) {
    for (const auto& [spawn, angle] : {std::pair{"ramp10", 10.0f}, std::pair{"ramp20", 20.0f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Below(spawn, hit));
        EXPECT_NEAR(std::acos(hit.normal.y) * kRad2Deg, angle, 0.01f) << spawn;
        const Vector3 forward = scene.Find(std::string("Proving Ground/") + spawn)->transform().forward();
        EXPECT_NEAR(std::asin(forward.y) * kRad2Deg, angle, 0.01f) << spawn;  // nose up the slope
        EXPECT_GT(forward.z, 0.9f);
    }
}

TEST_F(ProvingGroundTest, AreasHaveTheirSizes) {
    // The apron runs 2 km ahead of the start and 200 m across; the skid pad's circle fits on it.
    RaycastHit hit;
    EXPECT_TRUE(PhysicsWorld::Of(scene).Raycast({0, 5, 1990}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Apron");
    EXPECT_TRUE(PhysicsWorld::Of(scene).Raycast({-99, 5, 500}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Apron");
    const float cx = ground->SkidpadCenterX();
    EXPECT_LE(cx + ground->skidpadRadius, ground->apronWidth * 0.5f);
    EXPECT_GE(cx - ground->skidpadRadius, 5.0f);  // clear of the start lane at x = 0
    for (float z : {1.0f, 299.0f}) {
        EXPECT_TRUE(PhysicsWorld::Of(scene).Raycast({100 + 3 * 20 + 10, 5, z}, {0, -1, 0}, hit, 10));
        EXPECT_EQ(hit.collider->gameObject().name, "Lane mud");
    }
    // Off the track there is still ground, just below it.
    EXPECT_TRUE(PhysicsWorld::Of(scene).Raycast({-500, 5, -500}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Outfield");
}

}  // namespace
