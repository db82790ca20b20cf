// The vehicle controller and the scene registry on real components in the headless runtime.

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/events.h"
#include "vehicle/gearbox.h"
#include "vehicle/kavo_api.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/teleporter.h"

namespace {

using namespace platform;

// Each test gets its own scene and frame loop, because gtest builds a new fixture object for every
// test, while the settings asset is shared and is therefore reset before and after. A test
// assembles a car with Vehicle, lets time pass with Frame, then reads the controller, its parts or
// the registry.
class VehicleScene : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        // Tests dereference the settings without a check. A fatal failure in SetUp keeps gtest
        // from running the test body.
        ASSERT_NE(Kavo_Settings::Instance(), nullptr);
    }
    void TearDown() override { Kavo_Settings::Reset(); }  // tests change the shared asset

    // A vehicle root with a controller and, as children, the parts asked for.
    Kavo_CarController* Vehicle(const std::string& name, bool withGearbox = true) {
        SceneObject* root = scene.CreateObject(name);
        // Held inactive while the parts go on, so the controller wakes only at SetActive(true),
        // with its child engine and gearbox already in place.
        root->SetActive(false);
        auto* controller = root->AddComponent<Kavo_CarController>();
        scene.CreateObject("Engine", &root->transform())->AddComponent<Kavo_Engine>();
        if (withGearbox) scene.CreateObject("Gearbox", &root->transform())->AddComponent<Kavo_Gearbox>();
        root->SetActive(true);
        return controller;
    }
    // The default frame length matches one physics step.
    void Frame(float dt = 0.02f) { loop.Tick(dt); }

    Scene scene;
    // Must stay declared after scene: the loop holds a reference to it, and members are built in
    // declaration order and destroyed in reverse.
    FrameLoop loop{scene};
};

TEST_F(VehicleScene, AddingTheControllerSetsUpTheVehicleBody) {
    Kavo_CarController* car = Vehicle("car");
    // Vehicle adds no RigidBody itself, so the body found here came with the controller.
    RigidBody* body = car->Rigid();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 1350.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.01f);
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
}

TEST_F(VehicleScene, SecondVehicleBecomesThePlayersWithOneVehicleChanged) {
    int changes = 0;
    Subscription s = Kavo_SceneManager::OnVehicleChanged().Subscribe([&] { ++changes; });
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    Kavo_CarController* first = Vehicle("first");
    Frame();
    EXPECT_EQ(registry->activePlayerVehicle.get(), first);
    EXPECT_EQ(changes, 1);

    Kavo_CarController* second = Vehicle("second");
    EXPECT_EQ(registry->activePlayerVehicle.get(), second);
    EXPECT_EQ(changes, 1);  // raised in the next frame, not at once
    Frame();
    // A second frame shows that one change raises one event; a repeated event would bring the
    // count to 3.
    Frame();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(registry->allVehicles, (std::vector<Kavo_CarController*>{first, second}));

    second->gameObject().SetActive(false);  // leaves the list, stays the player's
    EXPECT_EQ(registry->allVehicles, (std::vector<Kavo_CarController*>{first}));
    EXPECT_EQ(registry->activePlayerVehicle.get(), second);
}

TEST_F(VehicleScene, RegistryAppliesTheStepLengthAndFrameRateOfTheSettings) {
    Kavo_Settings::Instance()->fixedTimeStep = 0.01f;
    Kavo_Settings::Instance()->maxFPS = 30;
    // Called for its effect alone, after the settings are written, because the registry copies
    // them into Time when it comes up.
    Kavo_SceneManager::Instance();
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime, 0.01f);
    EXPECT_EQ(Time::targetFrameRate, 30);
}

TEST_F(VehicleScene, SetBehaviorAppliesThePresetOnePhysicsStepLater) {
    Kavo_CarController* car = Vehicle("car");
    Frame();
    Frame();  // the street preset from enabling is in
    const BehaviorType& drift = Kavo_Settings::Instance()->behaviorTypes[1];
    // Cleared first, so that the check below proves SetBehavior switches the override on.
    Kavo_Settings::Instance()->overrideBehavior = false;
    LogCapture log;
    Kavo::SetBehavior(1);
    EXPECT_TRUE(Kavo_Settings::Instance()->overrideBehavior);
    EXPECT_TRUE(log.Contains("Behavior has been changed to 1"));
    EXPECT_FLOAT_EQ(car->Rigid()->angularDrag, Kavo_Settings::Instance()->behaviorTypes[0].angularDrag);
    // Two ticks of 0.01 s add up to one 0.02 s physics step, so the old preset must survive the
    // first tick and give way in the second.
    loop.Tick(0.01f);  // a frame without a physics step: not yet
    EXPECT_FLOAT_EQ(car->Rigid()->angularDrag, Kavo_Settings::Instance()->behaviorTypes[0].angularDrag);
    loop.Tick(0.01f);  // the step
    EXPECT_FLOAT_EQ(car->Rigid()->angularDrag, drift.angularDrag);
    EXPECT_FLOAT_EQ(car->Gearbox()->shiftThreshold, drift.gearShiftingThreshold);
}

TEST_F(VehicleScene, IneffectiveBehaviorKeepsTheVehiclesOwnValues) {
    // Built by hand instead of with Vehicle, because the flag has to be set before activation.
    SceneObject* root = scene.CreateObject("car");
    root->SetActive(false);
    auto* car = root->AddComponent<Kavo_CarController>();
    car->ineffectiveBehavior = true;
    root->SetActive(true);  // Awake gives the vehicle its body
    car->Rigid()->angularDrag = 0.7f;
    // Two frames are what the street preset gets in the test above, time enough to overwrite 0.7
    // if the flag were ignored.
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(car->Rigid()->angularDrag, 0.7f);
}

TEST_F(VehicleScene, LookupWindowClosesAfterFortyMilliseconds) {
    Kavo_CarController* car = Vehicle("car", false);
    EXPECT_FALSE(car->componentsTaken);
    Frame();
    Frame();
    // Two frames reach 0.04 s, right on the limit; the third passes it, so rounding at the
    // boundary does not matter.
    Frame();  // 0.06 s
    EXPECT_TRUE(car->componentsTaken);
    // A gearbox added now is not searched for (it registers itself when enabled, though).
    SceneObject* late = scene.CreateObject("late", &car->transform());
    // Inactive, so the gearbox cannot register itself and only a search could fill the slot.
    late->SetActive(false);
    late->AddComponent<Kavo_Gearbox>();
    EXPECT_EQ(car->Gearbox(), nullptr);
    // An explicit update searches again even after the window has closed, and it finds parts on
    // inactive children too.
    car->UpdateComponents();
    EXPECT_NE(car->Gearbox(), nullptr);
}

TEST_F(VehicleScene, MirrorWithoutAGearboxLeavesGearInputZero) {
    Kavo_CarController* car = Vehicle("car", false);
    Frame();
    EXPECT_FLOAT_EQ(car->gearInput_V, 0.0f);
    EXPECT_FLOAT_EQ(car->tractionWheelRPM2EngineRPM, 0.0f);
    // With no gearbox the ratios are 1 rather than 0, so multiplying or dividing by them changes
    // nothing.
    EXPECT_FLOAT_EQ(car->currentGearRatio, 1.0f);
    EXPECT_FLOAT_EQ(car->lastGearRatio, 1.0f);
    EXPECT_TRUE(car->engineRunning);
    EXPECT_FLOAT_EQ(car->minEngineRPM, car->Engine()->minEngineRPM);
}

TEST_F(VehicleScene, SpeedIsTheForwardVelocityInKmh) {
    Kavo_CarController* car = Vehicle("car");
    car->Rigid()->useGravity = false;
    car->transform().SetRotation(Euler(0, 90, 0));  // facing +x
    Frame();
    car->Rigid()->SetVelocity({-10, 0, 0});  // backwards
    Frame();
    // -10 m/s × 3.6 = -36 km/h. The sign shows that the velocity is measured along the car's own
    // forward axis, and the tolerance leaves room for drag.
    EXPECT_NEAR(car->speed, -36.0f, 0.1f);
    EXPECT_FLOAT_EQ(car->physicalSpeed(), car->speed);
}

TEST_F(VehicleScene, CollisionRaisesTheEventAtFirstContactAndEveryStepAfter) {
    SceneObject* ground = scene.CreateObject("ground");
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    // Both triangles are wound so that their normals point up: for 0, 2, 1 the cross product of
    // (100, 0, 100) and (100, 0, 0) has a positive y.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->Rebuild();
    Kavo_CarController* car = Vehicle("car");
    // The 1 m high box starts with its underside 0.5 m above the ground, a fall of about 0.32 s or
    // 16 steps.
    car->transform().SetPosition({0.3f, 1.0f, 0.2f});
    car->gameObject().AddComponent<BoxCollider>()->size = {1.8f, 1.0f, 4.0f};
    int events = 0;
    Subscription s = Kavo_Events::OnKavoCollision().Subscribe([&](Kavo_CarController* v, const Collision&) {
        EXPECT_EQ(v, car);
        ++events;
    });
    for (int i = 0; i < 100; ++i) Frame();
    // Resting on the ground from its first contact (within the first ~25 steps) on.
    EXPECT_GT(events, 70);
    EXPECT_LE(events, 100);
}

TEST_F(VehicleScene, TransportStopsAndMovesTheVehicle) {
    Kavo_CarController* car = Vehicle("car");
    // One step of gravity would add about 0.2 m/s, far beyond the tolerance on the stopped
    // velocity.
    car->Rigid()->useGravity = false;
    Frame();
    car->Rigid()->SetVelocity({5, 0, 5});
    Kavo::Transport(car, {100, 2, -50}, Euler(0, 180, 0));
    Frame();
    EXPECT_NEAR(glm::length(car->Rigid()->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(car->transform().position().x, 100.0f, 1e-3f);
    EXPECT_NEAR(car->transform().forward().z, -1.0f, 1e-4f);
}

TEST_F(VehicleScene, TeleporterSendsAVehicleToItsSpawnPoint) {
    SceneObject* spawn = scene.CreateObject("spawn");
    spawn->transform().SetPosition({0, 5, 200});
    SceneObject* pad = scene.CreateObject("teleporter");
    pad->transform().SetPosition({0, 0, 10});
    auto* zone = pad->AddComponent<BoxCollider>();
    zone->size = {10, 10, 2};
    zone->isTrigger = true;
    zone->Rebuild();
    pad->AddComponent<Kavo_Teleporter>()->spawnPoint = &spawn->transform();
    Kavo_CarController* car = Vehicle("car");
    car->gameObject().AddComponent<BoxCollider>();
    car->Rigid()->useGravity = false;
    Frame();
    // 20 m/s covers 0.4 m per step, so the car cannot jump over the 2 m thick trigger.
    car->Rigid()->SetVelocity({0, 0, 20});
    for (int i = 0; i < 50; ++i) Frame();
    // Driving alone would bring the car to about z = 20 in this one second; only the jump to the
    // spawn point at z = 200 gets it past 190.
    EXPECT_GT(car->transform().position().z, 190.0f);
}

TEST_F(VehicleScene, TerrainWithoutDataIsReportedAndTheTableStaysUnfinished) {
    scene.CreateObject("Hills")->AddComponent<Terrain>();
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    // Capturing starts once the registry exists, so the error has to come from the frames that
    // follow.
    LogCapture log;
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Terrain data of the Hills is missing! Check the terrain data..."));
    EXPECT_FALSE(registry->terrainsInitialized);
}

TEST_F(VehicleScene, TerrainTableHoldsEachTerrainsLayerWeights) {
    auto* t = scene.CreateObject("Ground")->AddComponent<Terrain>();
    t->terrainData = TerrainData::Flat(17, {64, 10, 64}, 3, 8);
    // The weights are set before the registry reads the terrain. The two layers share this cell as
    // 0.25 + 0.75 = 1.
    t->terrainData->SetAlphamap(2, 5, 0, 0.25f);
    t->terrainData->SetAlphamap(2, 5, 2, 0.75f);
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_TRUE(registry->terrainsInitialized);
    // Fatal, because the next line indexes the first record.
    ASSERT_EQ(registry->terrains.size(), 1u);
    const Terrains& record = registry->terrains[0];
    EXPECT_EQ(record.alphamapWidth, 8);
    EXPECT_FLOAT_EQ(record.mNumTextures, 3.0f);
    // The first two indices are swapped against SetAlphamap: the cell written as (2, 5) is read as
    // (5, 2). Unequal indices make a mix-up visible.
    EXPECT_FLOAT_EQ(record.Weight(5, 2, 2), 0.75f);
    // A cell that was not written keeps the full weight on layer 0 that the flat terrain starts
    // with.
    EXPECT_FLOAT_EQ(record.Weight(0, 0, 0), 1.0f);
}

TEST_F(VehicleScene, ApiSetsControlEngineGearAndControllerMode) {
    Kavo_CarController* car = Vehicle("car");
    // No frame runs in this test, so each call has to take effect at once.
    Kavo::SetControl(car, false);
    EXPECT_FALSE(car->canControl);
    Kavo::SetEngine(car, false);
    EXPECT_FALSE(car->Engine()->engineRunning);
    Kavo::SetAutomaticGear(car, false);
    EXPECT_FALSE(car->Gearbox()->automaticTransmission);
    LogCapture log;
    Kavo::SetMobileController(MobileController::SteeringWheel);
    EXPECT_EQ(Kavo_Settings::Instance()->mobileController, MobileController::SteeringWheel);
    EXPECT_TRUE(log.Contains("Mobile Controller has been changed to SteeringWheel"));
    // Enabling the car made it the player's, so the null below is the result of this call.
    Kavo::DeRegisterPlayerVehicle();
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), nullptr);
}

}  // namespace
