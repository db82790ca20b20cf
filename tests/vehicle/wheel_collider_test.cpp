// Kavo_WheelCollider on its physics wheel: the requests of a step and what reaches the
// physics wheel, steering, flat tyres, the surface under the tyre (meshes and a painted
// terrain), the tyre's grip, skid marks and the visible model.
//
// A vehicle has one front axle (wheels at x = ∓0.8, z = +1.3) and, where a test needs a
// car that stands, a rear axle (z = −1.4). Floating vehicles have no gravity and no ground;
// surface tests hold the body still (kinematic) with the wheels on the ground.

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/terrain.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/ground_materials.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;       // one frame with exactly one physics step (s)
constexpr float kRestHeight = 0.7f;  // body height that puts the wheels on flat ground at y = 0 (m)

class WheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Kavo_Settings::Reset();
        Kavo_GroundMaterials::Reset();
        ASSERT_NE(Kavo_GroundMaterials::Instance(), nullptr);
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    // A vehicle at `position` with a front axle and, if asked, a rear axle; not yet active,
    // so a test can configure it before the components wake.
    void Build(const Vector3& position, bool withRear = false) {
        root = scene.CreateObject("car");
        root->SetActive(false);
        root->transform().SetPosition(position);
        car = root->AddComponent<Kavo_CarController>();
        car->ineffectiveBehavior = true;
        auto* body = root->AddComponent<BoxCollider>();
        body->center = {0.0f, 0.6f, 0.0f};
        body->size = {1.8f, 0.6f, 4.0f};
        SceneObject* manager = scene.CreateObject("Kavo_Axles", &root->transform());
        manager->AddComponent<Kavo_Axles>();
        front = MakeAxle(*manager, "front", 1.3f);
        if (withRear) rear = MakeAxle(*manager, "rear", -1.4f);
        fl = front->leftWheelCollider.get();
        fr = front->rightWheelCollider.get();
    }
    Kavo_Axle* MakeAxle(SceneObject& manager, const std::string& name, float z) {
        Kavo_Axle* axle = scene.CreateObject(name, &manager.transform())->AddComponent<Kavo_Axle>();
        for (float x : {-0.8f, 0.8f}) {
            SceneObject* o = scene.CreateObject(name + (x < 0 ? "_L" : "_R"), &axle->transform());
            o->transform().SetLocalPosition({x, 0.0f, z});
            (x < 0 ? axle->leftWheelCollider : axle->rightWheelCollider) =
                o->AddComponent<Kavo_WheelCollider>();
        }
        return axle;
    }
    void Activate() { root->SetActive(true); }
    // Activated, floating in the air.
    void Floating() {
        Build({0.0f, 10.0f, 0.0f});
        Activate();
        car->Rigid()->useGravity = false;
    }
    // Activated and held still with its wheels on the ground.
    void Parked(const Vector3& at) {
        Build(at);
        Activate();
        car->Rigid()->SetKinematic(true);
    }
    void MoveTo(const Vector3& at) {
        car->transform().SetPosition(at);
        Frames(2);
    }
    MeshCollider* Ground(const std::string& surface, const Vector3& centre = kVectorZero,
                         float half = 50.0f) {
        SceneObject* o = scene.CreateObject("ground_" + surface);
        o->transform().SetPosition(centre);
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        mesh->sharedMaterial = Resources::Load<PhysicsMaterial>("Surfaces/" + surface);
        mesh->Rebuild();
        return mesh;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }
    WheelCollider& P(Kavo_WheelCollider* w) { return *w->WheelCollider(); }

    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Axle* front = nullptr;
    Kavo_Axle* rear = nullptr;
    Kavo_WheelCollider* fl = nullptr;
    Kavo_WheelCollider* fr = nullptr;
};

// --- motor and brake requests -----------------------------------------------------------------

struct MotorCase {
    const char* what;
    std::vector<float> requests;  // N·m, in one step
    float tcs;                    // traction-control cut for that step
    float applied;                // N·m on the physics wheel
};

std::ostream& operator<<(std::ostream& out, const MotorCase& c) { return out << c.what; }

class WheelMotor : public WheelTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(WheelMotor, AppliesTheStepsRequestsOnceShapedByTheCuts) {
    const MotorCase& c = GetParam();
    Floating();
    fr->enabled = false;  // keep the front axle's other wheel out of it
    front->enabled = false;
    fl->wheelSlipAmountForward = 0.5f;
    if (c.tcs != 0.0f) fl->CutTractionTCS(c.tcs);
    for (float r : c.requests) fl->AddMotorTorque(r);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).motorTorque, c.applied) << c.what;
    EXPECT_FLOAT_EQ(fl->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(fl->cutTractionTCS, 0.0f);
    Frames(1);  // nothing requested: nothing applied
    EXPECT_FLOAT_EQ(P(fl).motorTorque, 0.0f) << c.what;
    fl->wheelSlipAmountForward = 0.5f;
    fl->AddMotorTorque(100.0f);  // the cut lasted one step only
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).motorTorque, 100.0f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WheelMotor,
    ::testing::Values(MotorCase{"a small backwards request is dropped", {-0.5f}, 0.0f, 0.0f},
                      MotorCase{"backwards from 1 N·m on", {-2.0f}, 0.0f, -2.0f},
                      MotorCase{"any forwards request", {0.5f}, 0.0f, 0.5f},
                      MotorCase{"two requests summed once", {50.0f, 50.0f}, 0.0f, 100.0f},
                      MotorCase{"traction control halves at slip 0.5", {100.0f}, 1.0f, 50.0f},
                      MotorCase{"traction control at a fifth", {100.0f}, 0.2f, 90.0f}));

TEST_F(WheelTest, TractionControlOnAWheelSpinningBackwardsCutsTheReverseTorque) {
    Floating();
    front->enabled = false;
    for (int i = 0; i < 5; ++i) {
        fl->AddMotorTorque(-200.0f);
        Frames(1);
    }
    ASSERT_LT(P(fl).rpm(), 0.0f);
    fl->wheelSlipAmountForward = -0.5f;
    fl->CutTractionTCS(1.0f);
    fl->AddMotorTorque(-100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).motorTorque, -50.0f);
}

struct BrakeCase {
    float request;  // N·m
    float abs;      // anti-lock cut
    float applied;  // N·m
};

std::ostream& operator<<(std::ostream& out, const BrakeCase& c) {
    return out << c.request << " N·m, cut " << c.abs;
}

class WheelBrake : public WheelTest, public ::testing::WithParamInterface<BrakeCase> {};

TEST_P(WheelBrake, AntiLockCutTakesItsShareOffTheBrakeForOneStep) {
    Floating();
    front->enabled = false;
    fl->AddBrakeTorque(GetParam().request);
    fl->CutBrakeABS(GetParam().abs);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).brakeTorque, GetParam().applied);
    fl->AddBrakeTorque(GetParam().request);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).brakeTorque, GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Cuts, WheelBrake,
                         ::testing::Values(BrakeCase{1000.0f, 0.0f, 1000.0f},
                                           BrakeCase{1000.0f, 0.3f, 700.0f}, BrakeCase{1000.0f, 1.0f, 0.0f},
                                           BrakeCase{1000.0f, 1.5f, 0.0f}));

TEST_F(WheelTest, HandbrakeAddsItsTorqueAndAtMostOneToTheInputForOneStep) {
    Floating();
    front->enabled = false;
    fl->AddHandbrakeTorque(2500.0f);
    EXPECT_FLOAT_EQ(fl->brakeTorque, 2500.0f);
    EXPECT_FLOAT_EQ(fl->handbrakeInput, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).brakeTorque, 2500.0f);
    // Full handbrake leaves 80 % of the sideways grip (asphalt: stiffness 1 in the air).
    EXPECT_FLOAT_EQ(P(fl).sidewaysFriction.stiffness, 0.8f);
    EXPECT_FLOAT_EQ(fl->handbrakeInput, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).sidewaysFriction.stiffness, 1.0f);
    fl->AddHandbrakeTorque(250.0f);
    EXPECT_FLOAT_EQ(fl->handbrakeInput, 0.25f);
}

TEST_F(WheelTest, RequestsToADisabledPhysicsWheelAreDropped) {
    Floating();
    P(fl).enabled = false;
    fl->AddMotorTorque(100.0f);
    fl->AddBrakeTorque(100.0f);
    fl->AddHandbrakeTorque(100.0f);
    fl->CutBrakeABS(0.5f);
    fl->ApplySteering(20.0f);
    EXPECT_FLOAT_EQ(fl->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(fl->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(fl->handbrakeInput, 0.0f);
    EXPECT_FLOAT_EQ(fl->cutBrakeABS, 0.0f);
    EXPECT_FLOAT_EQ(P(fl).steerAngle, 0.0f);
}

// --- steering ---------------------------------------------------------------------------------

struct SteerCase {
    float request;      // degrees
    float left, right;  // degrees on the physics wheels
};

std::ostream& operator<<(std::ostream& out, const SteerCase& c) { return out << c.request << " degrees"; }

class WheelSteering : public WheelTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(WheelSteering, InnerWheelTurnsFurtherThanTheOuter) {
    Floating();
    fl->ApplySteering(GetParam().request);
    fr->ApplySteering(GetParam().request);
    EXPECT_NEAR(P(fl).steerAngle, GetParam().left, 0.01f);
    EXPECT_NEAR(P(fr).steerAngle, GetParam().right, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Angles, WheelSteering,
                         ::testing::Values(SteerCase{0.0f, 0.0f, 0.0f}, SteerCase{30.0f, 27.63f, 34.59f},
                                           SteerCase{-30.0f, -34.59f, -27.63f},
                                           SteerCase{40.0f, 36.84f, 46.12f}));

// --- flat tyres -------------------------------------------------------------------------------

TEST_F(WheelTest, DeflatingTwiceShrinksTheTyreOnceAndInflatingRestoresIt) {
    Floating();
    front->enabled = false;
    Frames(1);
    const float radius = P(fl).radius;
    fl->Deflate();
    const Vector3 kick = car->Rigid()->velocity();
    fl->Deflate();
    EXPECT_TRUE(fl->deflated);
    EXPECT_FLOAT_EQ(fl->defRadius, radius);
    EXPECT_FLOAT_EQ(P(fl).radius, 0.8f * radius);
    Frames(1);
    // A sideways kick of at most 25 m/s² for one step, along the wheel's right axis.
    const Vector3 dv = car->Rigid()->velocity() - kick;
    EXPECT_LE(std::abs(dv.x), 25.0f * kStep + 1e-4f);
    EXPECT_NEAR(dv.y, 0.0f, 1e-4f);
    EXPECT_NEAR(dv.z, 0.0f, 1e-4f);
    // A flat tyre has half the grip (asphalt, in the air).
    EXPECT_FLOAT_EQ(P(fl).forwardFriction.stiffness, 0.5f);
    EXPECT_FLOAT_EQ(P(fl).sidewaysFriction.stiffness, 0.5f);

    fl->Inflate();
    EXPECT_FALSE(fl->deflated);
    EXPECT_FLOAT_EQ(P(fl).radius, radius);
    P(fr).SetRadius(0.42f);
    fr->Inflate();  // intact: nothing
    EXPECT_FLOAT_EQ(P(fr).radius, 0.42f);
    EXPECT_FALSE(fr->deflated);
    P(fr).enabled = false;
    fr->Deflate();  // a disabled physics wheel cannot go flat
    EXPECT_FALSE(fr->deflated);
}

// --- creation and enabling --------------------------------------------------------------------

TEST_F(WheelTest, CreationSizesThePhysicsWheelAndKeepsItsCurvesAsTheBaseline) {
    Build({0.0f, 10.0f, 0.0f});
    auto* physics = fl->gameObject().AddComponent<WheelCollider>();
    physics->forwardFriction = WheelFrictionCurve{0.3f, 1.1f, 0.7f, 0.6f, 1.0f};
    Activate();
    EXPECT_EQ(fl->WheelCollider(), physics);
    EXPECT_EQ(fl->gameObject().GetComponents<WheelCollider>().size(), 1u);
    EXPECT_FLOAT_EQ(physics->mass, 1350.0f / 15.0f);
    EXPECT_FLOAT_EQ(fl->forwardFrictionCurve_Def.extremumValue, 1.1f);
    EXPECT_FLOAT_EQ(fl->forwardFrictionCurve.asymptoteSlip, 0.7f);
    // A wheel without one gets a physics wheel of its own.
    ASSERT_NE(fr->WheelCollider(), nullptr);
}

TEST_F(WheelTest, PresetCurvesReplaceBothCurvesWithTheStiffnessLeftToTheStep) {
    Floating();
    fl->SetFrictionCurvesForward(0.5f, 0.9f, 0.9f, 0.6f);
    fl->SetFrictionCurvesSideways(0.45f, 0.85f, 0.6f, 0.6f);
    EXPECT_FLOAT_EQ(fl->forwardFrictionCurve.stiffness, 0.0f);
    EXPECT_FLOAT_EQ(fl->forwardFrictionCurve_Def.extremumValue, 0.9f);
    EXPECT_FLOAT_EQ(fl->sidewaysFrictionCurve_Def.extremumSlip, 0.45f);
    Frames(1);
    EXPECT_FLOAT_EQ(P(fl).forwardFriction.extremumValue, 0.9f);
    EXPECT_FLOAT_EQ(P(fl).forwardFriction.stiffness, 1.0f);  // asphalt
    EXPECT_FLOAT_EQ(P(fl).sidewaysFriction.asymptoteValue, 0.6f);
}

TEST_F(WheelTest, EnablingClearsTheStepStateAndTheSlips) {
    Floating();
    fl->AddMotorTorque(10.0f);
    fl->CutTractionESP(0.5f);
    fl->wheelSlipAmountForward = fl->totalSlip = 0.7f;
    fl->lastSkidmark = 9;
    fl->wheelRotation = 100.0f;
    fl->enabled = false;
    fl->enabled = true;
    EXPECT_FLOAT_EQ(fl->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(fl->cutTractionESP, 0.0f);
    EXPECT_FLOAT_EQ(fl->wheelSlipAmountForward, 0.0f);
    EXPECT_FLOAT_EQ(fl->totalSlip, 0.0f);
    EXPECT_FLOAT_EQ(fl->wheelRotation, 0.0f);
    EXPECT_EQ(fl->lastSkidmark, -1);
}

// --- the surface under the tyre -----------------------------------------------------------------

struct SurfaceCase {
    const char* surface;
    int index;
    float forwardStiffness, sidewaysStiffness, damp;
};

std::ostream& operator<<(std::ostream& out, const SurfaceCase& c) { return out << c.surface; }

class WheelSurface : public WheelTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(WheelSurface, PicksTheEntryOfTheGroundsMaterialAndItsGrip) {
    const SurfaceCase& c = GetParam();
    Ground(c.surface);
    Parked({10.0f, kRestHeight, 10.0f});
    front->tractionHelpedSidewaysStiffness = 0.5f;
    Frames(3);
    ASSERT_TRUE(fl->isGrounded);
    EXPECT_EQ(fl->groundIndex, c.index) << c.surface;
    EXPECT_FLOAT_EQ(P(fl).forwardFriction.stiffness, c.forwardStiffness) << c.surface;
    EXPECT_FLOAT_EQ(P(fl).sidewaysFriction.stiffness, 0.5f * c.sidewaysStiffness) << c.surface;
    EXPECT_FLOAT_EQ(P(fl).wheelDampingRate, c.damp) << c.surface;
}

INSTANTIATE_TEST_SUITE_P(Shipped, WheelSurface,
                         ::testing::Values(SurfaceCase{"Asphalt", 0, 1.0f, 1.0f, 0.25f},
                                           SurfaceCase{"Grass", 1, 0.7f, 0.65f, 1.0f},
                                           SurfaceCase{"Gravel", 2, 0.75f, 0.7f, 1.4f},
                                           SurfaceCase{"Sand", 3, 0.6f, 0.6f, 3.0f},
                                           SurfaceCase{"Mud", 4, 0.5f, 0.5f, 4.5f}));

TEST_F(WheelTest, UnknownMaterialKeepsTheSurfaceOnceTerrainsAreKnownElseAsphalt) {
    MeshCollider* ground = Ground("Grass");
    Parked({10.0f, kRestHeight, 10.0f});
    Frames(2);
    ASSERT_EQ(fl->groundIndex, 1);
    const auto grass = ground->sharedMaterial;
    const auto unknown = std::make_shared<PhysicsMaterial>();  // in neither table
    ground->sharedMaterial = unknown;
    Kavo_SceneManager::Instance()->terrainsInitialized = true;
    Frames(2);
    EXPECT_EQ(fl->groundIndex, 1);
    Kavo_SceneManager::Instance()->terrainsInitialized = false;
    Frames(1);
    EXPECT_EQ(fl->groundIndex, 0);

    // A registry made in place of a destroyed one is the one the wheel reads from then on.
    ground->sharedMaterial = grass;
    Frames(1);
    ASSERT_EQ(fl->groundIndex, 1);
    ground->sharedMaterial = unknown;
    Kavo_SceneManager::Instance()->terrainsInitialized = true;
    Frames(1);
    ASSERT_EQ(fl->groundIndex, 1);
    Kavo_SceneManager* old = Kavo_SceneManager::Instance();
    scene.DestroyImmediate(old->gameObject());
    Kavo_SceneManager* replacement = Kavo_SceneManager::Instance();
    ASSERT_NE(replacement, nullptr);
    ASSERT_FALSE(replacement->terrainsInitialized);
    Frames(1);
    EXPECT_EQ(fl->groundIndex, 0);
}

TEST_F(WheelTest, ContactAtTheWorldOriginOrInTheAirCountsAsSurfaceZero) {
    Ground("Gravel");
    Parked({0.8f, kRestHeight, -1.3f});  // the front left wheel right above the origin
    Frames(2);
    ASSERT_TRUE(fl->isGrounded);
    ASSERT_NEAR(glm::length(fl->wheelHit.point), 0.0f, 1e-5f);
    EXPECT_EQ(fl->groundIndex, 0);
    EXPECT_EQ(fr->groundIndex, 2);
    MoveTo({0.8f, 5.0f, -1.3f});
    EXPECT_FALSE(fr->isGrounded);
    EXPECT_EQ(fr->groundIndex, 0);
}

// A 64 m terrain from (−32, −32) painted in 8 m texels; its collider's surface stands for
// the terrain table's entry whose layers 0, 1, 2 are grass, gravel and sand.
class WheelOnTerrain : public WheelTest {
protected:
    void SetUp() override {
        WheelTest::SetUp();
        SceneObject* o = scene.CreateObject("Terrain");
        o->transform().SetPosition({-32.0f, 0.0f, -32.0f});
        data = TerrainData::Flat(17, {64.0f, 10.0f, 64.0f}, 3, 8);
        Paint(1, 1, {0, 1, 0});
        Paint(5, 1, {0, 0, 1});
        Paint(1, 5, {0.9f, 0, 0.1f});
        Paint(5, 5, {0, 0, 0});
        o->AddComponent<Terrain>()->terrainData = data;
        auto* collider = o->AddComponent<TerrainCollider>();
        collider->terrainData = data;
        collider->sharedMaterial = Resources::Load<PhysicsMaterial>("Surfaces/Terrain");
        collider->Rebuild();
        Parked(OverTexel(3, 3));
        Frames(4);  // the registry builds its table
        ASSERT_TRUE(Kavo_SceneManager::Instance()->terrainsInitialized);
    }
    void Paint(int x, int z, const std::array<float, 3>& weights) {
        for (int k = 0; k < 3; ++k) data->SetAlphamap(x, z, k, weights[static_cast<std::size_t>(k)]);
    }
    // The body position that puts the front wheels on texel (x, z).
    static Vector3 OverTexel(int x, int z) {
        return {-28.0f + 8.0f * x, kRestHeight, -28.0f + 8.0f * z - 1.3f};
    }

    std::shared_ptr<TerrainData> data;
};

TEST_F(WheelOnTerrain, TheLastPaintedLayerUnderTheWheelPicksTheSurface) {
    EXPECT_EQ(fl->groundIndex, 1);  // layer 0: grass
    MoveTo(OverTexel(1, 1));
    EXPECT_EQ(fl->groundIndex, 2);  // layer 1: gravel
    EXPECT_EQ(fr->groundIndex, 2);
    MoveTo(OverTexel(1, 5));
    EXPECT_EQ(fl->groundIndex, 3);                  // 90 % grass, 10 % sand: the last layer with weight
    EXPECT_FLOAT_EQ(P(fl).wheelDampingRate, 3.0f);  // sand's
    MoveTo(OverTexel(3, 3));
    EXPECT_EQ(fl->groundIndex, 1);
    MoveTo(OverTexel(5, 5));
    EXPECT_EQ(fl->groundIndex, 1);  // nothing painted: the surface it had (not layer 1's)
    MoveTo(OverTexel(5, 1));
    EXPECT_EQ(fl->groundIndex, 3);  // layer 2: sand
}

// --- slips, skid marks ------------------------------------------------------------------------

TEST_F(WheelTest, AirborneSlipsDecayByAFifthEachStepAndLayNoMarks) {
    Floating();
    fl->wheelSlipAmountForward = 1.0f;
    fl->wheelSlipAmountSideways = -1.0f;
    fl->totalSlip = 1.0f;
    fl->lastSkidmark = 4;
    Frames(1);
    EXPECT_FLOAT_EQ(fl->wheelSlipAmountForward, 0.8f);
    EXPECT_FLOAT_EQ(fl->wheelSlipAmountSideways, -0.8f);
    EXPECT_FLOAT_EQ(fl->totalSlip, 0.8f);
    EXPECT_TRUE(fl->isSkidding);
    EXPECT_EQ(fl->lastSkidmark, -1);
    Frames(9);
    EXPECT_NEAR(fl->totalSlip, std::pow(0.8f, 10.0f), 1e-5f);
    EXPECT_FALSE(fl->isSkidding);  // below asphalt's 0.25
}

TEST_F(WheelTest, SkidMarkGoesOneStepAheadOfTheContactWhileSlippingAndMoving) {
    Ground("Asphalt");
    Build({0.0f, kRestHeight, 0.0f}, true);  // its wheels within 1 m of the x = 0 line
    Activate();
    Frames(50);
    ASSERT_TRUE(fl->isGrounded);
    Vector3 at;
    fl->totalSlip = 1.0f;
    car->Rigid()->SetVelocity({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(fl->SkidMarkPosition(at));
    const Vector3 expected = fl->wheelHit.point + Vector3(0.0f, 0.0f, 10.0f * kStep);
    EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-4f);

    fl->totalSlip = 0.25f;  // at the threshold: not past it
    EXPECT_FALSE(fl->SkidMarkPosition(at));
    fl->totalSlip = 1.0f;
    car->Rigid()->SetVelocity({0.0f, 0.0f, 0.05f});
    EXPECT_FALSE(fl->SkidMarkPosition(at));

    // Off the ground: no mark, and the next one starts a new strip; unless marks are off.
    fr->drawSkid = false;
    fl->lastSkidmark = fr->lastSkidmark = 7;
    car->Rigid()->useGravity = false;
    car->Rigid()->SetVelocity({0.0f, 20.0f, 0.0f});
    Frames(10);
    ASSERT_FALSE(fl->isGrounded);
    fl->totalSlip = 1.0f;
    EXPECT_FALSE(fl->SkidMarkPosition(at));
    EXPECT_EQ(fl->lastSkidmark, -1);
    EXPECT_EQ(fr->lastSkidmark, 7);
}

TEST_F(WheelTest, SuspensionLoadChangeIsTheBumpForce) {
    Ground("Asphalt");
    Build({0.0f, kRestHeight + 0.2f, 5.0f}, true);
    Activate();
    float biggest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const float before = fl->oldForce;
        Frames(1);
        EXPECT_FLOAT_EQ(fl->bumpForce, fl->wheelHit.force - before);
        EXPECT_FLOAT_EQ(fl->oldForce, fl->wheelHit.force);
        biggest = std::max(biggest, fl->bumpForce);
    }
    EXPECT_GT(biggest, 1000.0f);              // the landing
    EXPECT_NEAR(fl->bumpForce, 0.0f, 20.0f);  // at rest
    EXPECT_GT(fl->oldForce, 2000.0f);         // a quarter of the car, roughly
}

// --- drift shaping ----------------------------------------------------------------------------

TEST_F(WheelTest, DriftLowersTheGripWithSidewaysSpeedDownToTheBounds) {
    Build({0.0f, 10.0f, 0.0f}, true);
    Activate();
    car->Rigid()->useGravity = false;
    car->Rigid()->drag = 0.0f;
    Kavo_WheelCollider* rl = rear->leftWheelCollider.get();
    Kavo_WheelCollider* rr = rear->rightWheelCollider.get();
    for (Kavo_WheelCollider* w : {fl, rl, rr}) w->driftMode = true;
    rr->minSidewaysStiffnessForDrift = 1.2f;        // crossed bounds: the lower one wins
    car->Rigid()->SetVelocity({5.0f, 0.0f, 0.0f});  // sliding sideways: v.x² / 50 = 0.5
    Frames(1);
    EXPECT_NEAR(fl->sqrVel, 0.1f, 1e-4f);
    Frames(59);
    EXPECT_NEAR(fl->sqrVel, 0.5f, 1e-4f);

    // Baseline curve: extremum 1.0, asymptote 0.5 (forward and sideways).
    EXPECT_NEAR(P(fl).forwardFriction.extremumValue, 0.5f, 1e-3f);
    EXPECT_NEAR(P(fl).forwardFriction.asymptoteValue, 0.475f, 1e-5f);  // front: half the lower bound
    EXPECT_NEAR(P(rl).forwardFriction.extremumValue, 0.95f, 1e-5f);
    EXPECT_NEAR(P(fl).sidewaysFriction.extremumValue, 0.5f, 1e-3f);
    EXPECT_NEAR(P(fl).sidewaysFriction.asymptoteValue, 0.5f, 1e-5f);
    EXPECT_NEAR(P(rr).sidewaysFriction.extremumValue, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(P(fl).forwardFriction.extremumSlip, fl->forwardFrictionCurve_Def.extremumSlip);
    // A wheel without drift mode keeps its curve.
    EXPECT_FLOAT_EQ(P(fr).forwardFriction.asymptoteValue, 0.5f);
}

// --- the visible model ------------------------------------------------------------------------

TEST_F(WheelTest, ModelFollowsThePhysicsWheelFromAPivotOfItsOwn) {
    Build({0.0f, 10.0f, 0.0f});
    SceneObject* body = scene.CreateObject("Body", &root->transform());
    SceneObject* model = scene.CreateObject("Tyre_FR", &body->transform());
    model->transform().SetLocalPosition({0.8f, 0.0f, 1.3f});
    fr->wheelModel = &model->transform();
    fr->offset = 0.1f;
    Activate();
    car->Rigid()->useGravity = false;

    Transform* pivot = fr->wheelModel.get();
    ASSERT_NE(pivot, &model->transform());
    EXPECT_EQ(pivot->gameObject().name, "Pivot_Tyre_FR");
    EXPECT_EQ(pivot->parent(), &body->transform());
    EXPECT_EQ(model->transform().parent(), pivot);

    front->enabled = false;
    fr->ApplySteering(20.0f);
    float rotation = 0.0f;
    for (int i = 0; i < 5; ++i) {
        fr->AddMotorTorque(300.0f);
        Frames(1);
        rotation += P(fr).rpm() * 6.0f * kStep;
        EXPECT_NEAR(fr->wheelRotation, rotation, 1e-3f);
    }
    Vector3 centre;
    Quaternion unused;
    P(fr).GetWorldPose(centre, unused);
    const Transform& t = fr->transform();
    EXPECT_NEAR(glm::length(pivot->position() - (centre - t.right() * 0.1f)), 0.0f, 1e-4f);
    const Quaternion expected = t.rotation() * Euler(fr->wheelRotation, P(fr).steerAngle, 0.0f);
    EXPECT_NEAR(Angle(pivot->rotation(), expected), 0.0f, 0.05f);

    fr->camber = 5.0f;  // right side: tilted by +5° about the wheel's forward axis
    Frames(1);
    const Quaternion upright = t.rotation() * Euler(fr->wheelRotation, P(fr).steerAngle, 0.0f);
    EXPECT_NEAR(Angle(pivot->rotation(), AngleAxis(5.0f, t.forward()) * upright), 0.0f, 0.05f);

    // Nothing to tilt or shift: the pose straight from the wheel, after many turns as well.
    fr->camber = 0.0f;
    fr->offset = 0.0f;
    fr->wheelRotation = 3605.0f;
    Frames(1);
    P(fr).GetWorldPose(centre, unused);
    EXPECT_NEAR(glm::length(pivot->position() - centre), 0.0f, 1e-4f);
    const Quaternion straight = t.rotation() * Euler(fr->wheelRotation, P(fr).steerAngle, 0.0f);
    EXPECT_NEAR(Angle(pivot->rotation(), straight), 0.0f, 0.05f);

    P(fr).enabled = false;
    Frames(1);
    EXPECT_FALSE(pivot->gameObject().activeSelf());
}

}  // namespace
