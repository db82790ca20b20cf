// The default car on the map: dropped at the highway spawn it settles on the asphalt and
// speeds up along the lane under throttle; on the unpaved oval and the hills its wheels
// read the terrain's painted layer as their surface; driven through the drift pad's
// teleporter it comes out at the gate's exit.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "shipped_car.h"

#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kDt = 0.02f;

class MapDrive : public ::testing::Test {
protected:
    void SetUp() override {
        LoadResult loaded = SceneLoader::LoadNamed(scene, "main");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop.Tick(kDt);
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    // The car at a pose, settled onto its wheels with the handbrake on.
    void Drop(const Vector3& at, const Quaternion& rotation) {
        world_test::DropShippedCar(loop, at, rotation, pedals, car, body);
        ASSERT_EQ(car->AllWheelColliders().size(), 4u);
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) loop.Tick(kDt);
    }
    float SpeedKmh() const { return glm::length(body->velocity()) * 3.6f; }

    Scene scene;
    FrameLoop loop{scene};
    Kavo_CarController* car = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals = std::make_shared<Kavo_Inputs>();
    RigidBody* body = nullptr;
};

TEST_F(MapDrive, SitsOnTheHighwayAndSpeedsUpAlongItsLane) {
    SceneObject* spawn = scene.Find("Map/highway");
    ASSERT_NE(spawn, nullptr);
    const Vector3 start = spawn->transform().position();
    const Vector3 forward = spawn->transform().forward();
    Drop(start, spawn->transform().rotation());
    const auto asphalt = Resources::Load<PhysicsMaterial>("Surfaces/Asphalt");
    for (const auto& wheel : car->AllWheelColliders()) {
        ASSERT_TRUE(wheel->isGrounded);
        ASSERT_NE(wheel->wheelHit.collider, nullptr);
        EXPECT_EQ(wheel->wheelHit.collider->sharedMaterial, asphalt);
        EXPECT_EQ(wheel->groundIndex, 0);  // the table's asphalt entry
    }
    const float restHeight = body->transform().position().y;
    EXPECT_GT(restHeight, -0.2f);  // on the road, not sunk into the ground below it
    EXPECT_LT(restHeight, 1.0f);

    pedals->throttleInput = 1.0f;
    Run(6.0f);
    const Vector3 p = body->transform().position();
    const float along = glm::dot(p - start, forward);
    const float across = glm::length((p - start) - forward * along);
    std::printf("[Map] highway drive: %.1f km/h after 6 s, %.1f m along, %.2f m off the lane line\n",
                SpeedKmh(), along, across);
    EXPECT_GT(SpeedKmh(), 50.0f);
    EXPECT_GT(along, 40.0f);
    EXPECT_LT(across, 1.0f);  // still in its lane
    EXPECT_NEAR(p.y, restHeight, 0.1f);
    for (const auto& wheel : car->AllWheelColliders()) EXPECT_TRUE(wheel->isGrounded);
}

TEST_F(MapDrive, WheelsReadThePaintedTerrainLayers) {
    // On the unpaved oval's east end (dirt: the table's gravel entry) and on a grassy hill
    // far from everything (grass).
    const Terrain* terrain = scene.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    struct Case {
        Vector3 at;
        int groundIndex;
    };
    bool first = true;
    for (const Case& c : {Case{{610.0f, 0.0f, 0.0f}, 2}, Case{{-400.0f, 0.0f, 1300.0f}, 1}}) {
        if (!first) {
            scene.Destroy(car->gameObject());
            Run(kDt);
        }
        first = false;
        Vector3 at = c.at;
        at.y = terrain->SampleHeight(at) + 0.8f;
        Drop(at, Euler(0.0f, 0.0f, 0.0f));
        for (const auto& wheel : car->AllWheelColliders()) {
            ASSERT_TRUE(wheel->isGrounded) << c.at.x;
            EXPECT_NE(wheel->wheelHit.collider->GetComponent<TerrainCollider>(), nullptr) << c.at.x;
            EXPECT_EQ(wheel->groundIndex, c.groundIndex) << c.at.x;
        }
    }
}

TEST_F(MapDrive, TheDriftPadsTeleporterSendsTheCarToItsExit) {
    SceneObject* gate = scene.Find("Map/Teleporter");
    SceneObject* exit = scene.Find("Map/Teleporter Exit");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(exit, nullptr);
    // Lined up a few metres in front of the gate, driving through it.
    const Vector3 front =
        gate->transform().position() - Vector3(0.0f, 0.0f, 10.0f) + Vector3(0.0f, 0.6f, 0.0f);
    Drop(front, Euler(0.0f, 0.0f, 0.0f));
    pedals->throttleInput = 0.6f;
    bool arrived = false;
    for (int i = 0; i < 300 && !arrived; ++i) {
        loop.Tick(kDt);
        arrived = glm::length(body->transform().position() - exit->transform().position()) < 3.0f;
    }
    EXPECT_TRUE(arrived) << "the car is at " << body->transform().position().x << ", "
                         << body->transform().position().z;
}

}  // namespace
