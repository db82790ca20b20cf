// The shipped surface table: what it holds, that its surfaces drive differently, and what a
// wheel does when the table cannot be had.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/ground_materials.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

// The order is a contract with the shipped table: the tests below take row 0 as asphalt, 1 and 2
// as grass and gravel, 3 and 4 as sand and mud. Reordering either side changes what each
// comparison means.
const std::vector<std::string> kSurfaces{"Asphalt", "Grass", "Gravel", "Sand", "Mud"};

// The table and the settings outlive a single test, so both are reset before each test and again
// after it. The second reset matters to the test that points the asset root elsewhere: nothing it
// loaded or failed to load is carried over.
class GroundMaterialsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Kavo_Settings::Reset();
        Kavo_GroundMaterials::Reset();
    }
    void TearDown() override {
        Kavo_GroundMaterials::Reset();
        Kavo_Settings::Reset();
    }
};

TEST_F(GroundMaterialsTest, ShippedTableListsTheSurfacesByIdentityAndMapsTheTerrainLayers) {
    const Kavo_GroundMaterials* table = Kavo_GroundMaterials::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, Kavo_GroundMaterials::Instance());  // loaded once
    ASSERT_EQ(table->frictions.size(), kSurfaces.size());
    for (std::size_t i = 0; i < kSurfaces.size(); ++i) {
        // The very objects colliders load by the same name.
        EXPECT_EQ(table->frictions[i].groundMaterial,
                  Resources::Load<PhysicsMaterial>("Surfaces/" + kSurfaces[i]))
            << kSurfaces[i];
    }
    ASSERT_EQ(table->terrainFrictions.size(), 1u);
    const TerrainFrictions& terrain = table->terrainFrictions[0];
    EXPECT_EQ(terrain.groundMaterial, Resources::Load<PhysicsMaterial>("Surfaces/Terrain"));
    std::vector<int> layers;
    for (const SplatmapIndexes& s : terrain.splatmapIndexes) layers.push_back(s.index);
    EXPECT_EQ(layers, (std::vector<int>{1, 2, 3}));  // grass, dirt as gravel, sand
    // Five rows give valid indexes 0 to 4. One past the end and a negative index both yield null
    // rather than a neighbouring row.
    EXPECT_EQ(table->Friction(4), &table->frictions[4]);
    EXPECT_EQ(table->Friction(5), nullptr);
    EXPECT_EQ(table->Friction(-1), nullptr);
}

TEST_F(GroundMaterialsTest, AsphaltGripsBestAndSandAndMudDragMost) {
    const Kavo_GroundMaterials* table = Kavo_GroundMaterials::Instance();
    ASSERT_NE(table, nullptr);
    const GroundMaterialFrictions& asphalt = table->frictions[0];
    // Starts at 1 so that asphalt is not compared with itself, which the strict checks would fail.
    // Volume alone may equal asphalt's.
    for (std::size_t i = 1; i < table->frictions.size(); ++i) {
        const GroundMaterialFrictions& loose = table->frictions[i];
        EXPECT_LT(loose.forwardStiffness, asphalt.forwardStiffness) << kSurfaces[i];
        EXPECT_LT(loose.sidewaysStiffness, asphalt.sidewaysStiffness) << kSurfaces[i];
        EXPECT_GT(loose.damp, asphalt.damp) << kSurfaces[i];
        EXPECT_LE(loose.volume, asphalt.volume) << kSurfaces[i];
    }
    // All four pairs are checked, sand and mud each against grass and gravel. If the firmer two
    // damp at 0.5 and 0.8, the heavy ones need at least 1.6.
    for (std::size_t heavy : {3u, 4u}) {
        for (std::size_t firm : {1u, 2u})
            EXPECT_GE(table->frictions[heavy].damp, 2.0f * table->frictions[firm].damp);
    }
}

// A car coasting from 15 m/s over a flat stretch of one surface.
class Coasting : public GroundMaterialsTest {
protected:
    // Returns the speed lost in m/s during the last 3 s, not the speed left. Each call builds its
    // own scene and car, so one surface's run can't affect the next.
    float SpeedAfterCoasting(const std::string& surface) {
        Scene scene;
        FrameLoop loop(scene);
        auto* ground = scene.CreateObject("ground")->AddComponent<MeshCollider>();
        // The strip reaches 200 m ahead of the car's start. At 15 m/s, one second of rolling and
        // three of measuring cover at most about 60 m, so the car never nears the edge.
        ground->vertices = {{-50, 0, -20}, {50, 0, -20}, {50, 0, 200}, {-50, 0, 200}};
        // Both triangles are wound so that the cross product of their edges points up, towards the
        // car.
        ground->indices = {0, 2, 1, 0, 3, 2};
        ground->sharedMaterial = Resources::Load<PhysicsMaterial>("Surfaces/" + surface);
        ground->Rebuild();
        SceneObject* root = scene.CreateObject("car");
        // The car stays inactive while its axles and wheels are put together, and is switched on
        // once each axle holds both of its wheels.
        root->SetActive(false);
        root->transform().SetPosition({0.0f, 0.6f, 0.0f});
        root->AddComponent<Kavo_CarController>()->ineffectiveBehavior = true;
        auto* body = root->AddComponent<BoxCollider>();
        body->center = {0.0f, 0.6f, 0.0f};
        body->size = {1.8f, 0.6f, 4.0f};
        SceneObject* manager = scene.CreateObject("Kavo_Axles", &root->transform());
        manager->AddComponent<Kavo_Axles>();
        // Front axle at z = 1.3 and rear at -1.4. The sign of x picks the link, so the wheel at
        // -0.8 becomes the axle's left one.
        for (float z : {1.3f, -1.4f}) {
            auto* axle = scene.CreateObject("axle", &manager->transform())->AddComponent<Kavo_Axle>();
            for (float x : {-0.8f, 0.8f}) {
                SceneObject* o = scene.CreateObject("wheel", &axle->transform());
                o->transform().SetLocalPosition({x, 0.0f, z});
                (x < 0 ? axle->leftWheelCollider : axle->rightWheelCollider) =
                    o->AddComponent<Kavo_WheelCollider>();
            }
        }
        root->SetActive(true);
        auto* car = root->GetComponent<Kavo_CarController>();
        // 0.8 s for the car to settle on its wheels before it is given speed, so that the landing
        // is not part of the measured loss.
        for (int i = 0; i < 40; ++i) loop.Tick(0.02f);
        car->Rigid()->SetVelocity({0.0f, 0.0f, 15.0f});
        // The first second spins the wheels up from rest, which costs most where the grip is
        // best; the loss is counted from there.
        for (int i = 0; i < 50; ++i) loop.Tick(0.02f);
        const float rolling = car->Rigid()->velocity().z;
        // 150 steps of 0.02 s make the 3 s named in the printed line; change the count and the
        // step together with that text and the limits in the test.
        for (int i = 0; i < 150; ++i) loop.Tick(0.02f);
        std::printf("[Coasting] %s: %.2f m/s lost in 3 s from %.2f m/s\n", surface.c_str(),
                    rolling - car->Rigid()->velocity().z, rolling);
        return rolling - car->Rigid()->velocity().z;
    }
};

TEST_F(Coasting, LooseSurfacesSlowTheCarAndSandAndMudMost) {
    std::vector<float> losses;
    for (const std::string& s : kSurfaces) losses.push_back(SpeedAfterCoasting(s));
    const float asphalt = losses[0], grass = losses[1], gravel = losses[2], sand = losses[3], mud = losses[4];
    // Asphalt loses little; every loose surface more, sand and mud most.
    EXPECT_LT(asphalt, 0.5f);
    // The margins build on each other. With asphalt at 0.3, grass must lose over 0.5; with gravel
    // at 0.8, sand must lose over 1.3, and with sand at 1.5, mud over 1.8. Gravel only has to
    // exceed grass.
    EXPECT_GT(grass, asphalt + 0.2f);
    EXPECT_GT(gravel, grass);
    EXPECT_GT(sand, gravel + 0.5f);
    EXPECT_GT(mud, sand + 0.3f);
    EXPECT_LT(mud, 6.0f);  // draggy, not a wall
}

TEST_F(GroundMaterialsTest, ATableOfAnotherTypeCountsAsMissingAndWheelsStillDrive) {
    const std::filesystem::path shipped = AssetPaths::Root();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("kavo_ground_materials_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(root / "Resources");
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before anything reads it. The JSON parses; only its type is wrong.
    std::ofstream(root / "Resources" / "Kavo_GroundMaterials.json") << R"({ "type": "PhysicsMaterial" })";
    // The settings are copied unchanged so that the table is the one asset the car has to do
    // without.
    std::filesystem::copy_file(shipped / "Resources" / "Kavo_Settings.json",
                               root / "Resources" / "Kavo_Settings.json",
                               std::filesystem::copy_options::overwrite_existing);
    AssetPaths::SetRoot(root);
    // Without this a table loaded earlier could be returned, and the new root would never be read.
    Kavo_GroundMaterials::Reset();
    LogCapture log;
    EXPECT_EQ(Kavo_GroundMaterials::Instance(), nullptr);
    EXPECT_GE(log.Count(LogLevel::Error), 1);

    {
        // The scene has its own block so that the car is gone before the asset root is switched
        // back.
        Scene scene;
        FrameLoop loop(scene);
        SceneObject* root = scene.CreateObject("car");
        root->SetActive(false);
        root->AddComponent<Kavo_CarController>()->ineffectiveBehavior = true;
        auto* wheel = scene.CreateObject("wheel", &root->transform())->AddComponent<Kavo_WheelCollider>();
        root->SetActive(true);
        // No ground and no gravity: the wheel hangs in the air, and the torques are checked
        // without any contact.
        root->GetComponent<Kavo_CarController>()->Rigid()->useGravity = false;
        // Torque is added before the step, and the step hands it to the physics wheel. The same
        // 120 and 30 must arrive, so the missing table neither blocks nor scales them.
        wheel->AddMotorTorque(120.0f);
        wheel->AddBrakeTorque(30.0f);
        loop.Tick(0.02f);
        EXPECT_FLOAT_EQ(wheel->WheelCollider()->motorTorque, 120.0f);
        EXPECT_FLOAT_EQ(wheel->WheelCollider()->brakeTorque, 30.0f);
        EXPECT_FALSE(wheel->isGrounded);
    }
    // The checks above are all EXPECTs, so a failing one still gets here. An ASSERT would return
    // early and leave later tests reading from the temporary root.
    AssetPaths::SetRoot(shipped);
    Resources::UnloadAll();
    std::filesystem::remove_all(root);
}

}  // namespace
