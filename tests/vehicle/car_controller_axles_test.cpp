// The vehicle controller over its chassis: the differential, axle-manager and wheel slots,
// the axle lists and means of the per-frame mirror, the driven-wheel speeds, front and rear
// axle, the grounded test, the behaviour preset's axle, tyre and differential part, and the
// registry's transport. Vehicles float (no gravity, no ground); where wheel speeds matter
// the wheels' own components are off and the test spins the physics wheels itself, each
// settling at motor torque / damping rad/s.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/differential.h"
#include "vehicle/kavo_api.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;  // one frame with exactly one physics step (s)
constexpr float kRpmToKmh = 2.0f * kPi * 60.0f / 1000.0f;
constexpr float kSpinDamping = 10.0f;  // N·m per rad/s on the free physics wheels

class ControllerAxles : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Kavo_Settings::Reset();
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    // A vehicle root with a controller and an axle manager, not yet active. With
    // `preset` false it takes no behaviour preset.
    void Vehicle(bool preset = false) {
        root = scene.CreateObject("car");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        car->ineffectiveBehavior = !preset;
        manager = scene.CreateObject("Kavo_Axles", &root->transform())->AddComponent<Kavo_Axles>();
    }
    // An axle whose wheels sit at x = ∓0.8 and the given z.
    Kavo_Axle* Axle(float z, const std::string& name = "axle") {
        Kavo_Axle* axle = scene.CreateObject(name, &manager->transform())->AddComponent<Kavo_Axle>();
        for (float x : {-0.8f, 0.8f}) {
            SceneObject* o = scene.CreateObject(x < 0 ? "L" : "R", &axle->transform());
            o->transform().SetLocalPosition({x, 0.0f, z});
            (x < 0 ? axle->leftWheelCollider : axle->rightWheelCollider) =
                o->AddComponent<Kavo_WheelCollider>();
        }
        axles.push_back(axle);
        return axle;
    }
    void Start() {
        root->SetActive(true);
        car->Rigid()->useGravity = false;
    }
    // Holds every wheel's physics wheel at this rate (RPM), their components switched off.
    void SpinAll(float rpm) {
        for (Kavo_Axle* axle : axles) {
            for (Kavo_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
                w->enabled = false;
                WheelCollider& physics = *w->WheelCollider();
                physics.SetMass(1.0f);
                physics.wheelDampingRate = kSpinDamping;
                physics.motorTorque = rpm * 2.0f * kPi / 60.0f * kSpinDamping;
            }
        }
        Frames(60);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }

    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Axles* manager = nullptr;
    std::vector<Kavo_Axle*> axles;
};

// --- slots ------------------------------------------------------------------------------------

TEST_F(ControllerAxles, SlotsFindTheChassisAndEveryWheelInactiveOnesIncluded) {
    Vehicle();
    Axle(1.3f);
    Axle(-1.4f);
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    SceneObject* spare = scene.CreateObject("Spare", &root->transform());
    spare->SetActive(false);
    auto* spareWheel = spare->AddComponent<Kavo_WheelCollider>();
    Start();
    EXPECT_EQ(car->Differential(), differential);
    EXPECT_EQ(car->AxleManager(), manager);
    const auto& wheels = car->AllWheelColliders();
    ASSERT_EQ(wheels.size(), 5u);
    EXPECT_EQ(wheels.back().get(), spareWheel);

    // While the look-up window is open an emptied slot is searched for again ...
    car->SetDifferential(nullptr);
    EXPECT_EQ(car->Differential(), differential);
    // ... afterwards it stays as set; the wheel list is searched again whenever it is empty.
    Frames(3);
    car->SetDifferential(nullptr);
    car->SetAxleManager(nullptr);
    EXPECT_EQ(car->Differential(), nullptr);
    EXPECT_EQ(car->AxleManager(), nullptr);
    car->SetAllWheelColliders({});
    EXPECT_EQ(car->AllWheelColliders().size(), 5u);
}

// --- axle lists and means ---------------------------------------------------------------------

TEST_F(ControllerAxles, AxleListsHoldEachRoleInTheManagersOrder) {
    Vehicle();
    Kavo_Axle* a = Axle(1.3f, "a");
    Kavo_Axle* b = Axle(0.0f, "b");
    Kavo_Axle* c = Axle(-1.4f, "c");
    a->isSteer = a->isBrake = true;
    b->isPower = b->isBrake = true;
    c->isPower = c->isBrake = c->isHandbrake = true;
    Start();
    Frames(1);
    auto raw = [](const std::vector<Ref<Kavo_Axle>>& list) {
        std::vector<Kavo_Axle*> out;
        for (const auto& r : list) out.push_back(r.get());
        return out;
    };
    EXPECT_EQ(raw(car->poweredAxles), (std::vector<Kavo_Axle*>{b, c}));
    EXPECT_EQ(raw(car->brakedAxles), (std::vector<Kavo_Axle*>{a, b, c}));
    EXPECT_EQ(raw(car->steeredAxles), (std::vector<Kavo_Axle*>{a}));
    EXPECT_EQ(raw(car->handbrakedAxles), (std::vector<Kavo_Axle*>{c}));
    c->isPower = false;
    Frames(1);
    EXPECT_EQ(raw(car->poweredAxles), (std::vector<Kavo_Axle*>{b}));
}

struct MeanCase {
    int axles;
    float expected;  // mean of an input of 0.4 taken by every axle
};

std::ostream& operator<<(std::ostream& out, const MeanCase& c) { return out << c.axles << " axles"; }

class ControllerMeans : public ControllerAxles, public ::testing::WithParamInterface<MeanCase> {};

TEST_P(ControllerMeans, InputMeansDivideByTheAxleCountClampedToTwenty) {
    Vehicle();
    for (int i = 0; i < GetParam().axles; ++i) {
        Kavo_Axle* axle = Axle(-0.1f * static_cast<float>(i));
        axle->isPower = axle->isBrake = axle->isSteer = true;
    }
    Start();
    car->throttleInput_P = car->brakeInput_P = car->steerInput_P = car->handbrakeInput_P = 0.4f;
    Frames(2);
    EXPECT_NEAR(car->throttleInput_V, GetParam().expected, 1e-5f);
    EXPECT_NEAR(car->brakeInput_V, GetParam().expected, 1e-5f);
    EXPECT_NEAR(car->steerInput_V, GetParam().expected, 1e-5f);
    EXPECT_FLOAT_EQ(car->handbrakeInput_V, 0.0f);  // no handbraked axle
}

INSTANTIATE_TEST_SUITE_P(Counts, ControllerMeans,
                         ::testing::Values(MeanCase{1, 0.4f}, MeanCase{3, 0.4f},
                                           MeanCase{25, 0.4f * 25 / 20}));

// --- driven-wheel speeds ----------------------------------------------------------------------

struct WheelSpeedCase {
    const char* what;
    int poweredAxles;
    float rpm;  // of every wheel
    float R;    // RPM the mirror works with
    float r;    // m
};

std::ostream& operator<<(std::ostream& out, const WheelSpeedCase& c) { return out << c.what; }

class ControllerWheelSpeed : public ControllerAxles, public ::testing::WithParamInterface<WheelSpeedCase> {};

TEST_P(ControllerWheelSpeed, DrivenWheelSumsAreAveragedOverTwoWheelsPerAxle) {
    const WheelSpeedCase& c = GetParam();
    Vehicle();
    for (int i = 0; i < c.poweredAxles; ++i) Axle(-0.1f * static_cast<float>(i))->isPower = true;
    Axle(2.0f);  // not powered: not counted
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    Start();
    SpinAll(c.rpm);
    differential->producedTorqueAsNM = 42.0f;  // it has no axle, so its step leaves this
    Frames(1);
    EXPECT_NEAR(car->wheelRPM2Speed, c.R * c.r * kRpmToKmh, 1e-3f * c.R * c.r + 1e-7f) << c.what;
    EXPECT_FLOAT_EQ(car->differentialRatio, 3.73f);
    EXPECT_NEAR(car->maximumSpeed, c.r * 2.0f * kPi * (8000.0f / 1.0f / 3.73f * 60.0f / 1000.0f), 1e-3f)
        << c.what;
    EXPECT_FLOAT_EQ(car->producedDifferentialTorque, 42.0f);
    EXPECT_FLOAT_EQ(car->tractionWheelRPM2EngineRPM, 0.0f);  // no gearbox: gear input 0
}

INSTANTIATE_TEST_SUITE_P(
    Sums, ControllerWheelSpeed,
    ::testing::Values(WheelSpeedCase{"three axles: divided by 6", 3, 100.0f, 100.0f, 0.5f},
                      WheelSpeedCase{"twenty-five axles: divided by 40", 25, 100.0f, 100.0f * 50 / 40,
                                     0.5f * 50 / 40},
                      WheelSpeedCase{"standing wheels: the sum is not averaged", 3, 0.01f, 0.06f, 0.5f}));

TEST_F(ControllerAxles, ZeroRatiosGiveNoSpeedsInsteadOfInfinity) {
    Vehicle();
    Axle(1.0f)->isPower = true;
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    differential->finalDriveRatio = 0.0f;
    Start();
    SpinAll(100.0f);
    car->engineRPM = 3000.0f;  // no engine: the mirror keeps it
    Frames(1);
    EXPECT_FLOAT_EQ(car->targetWheelSpeedForCurrentGear, 0.0f);
    EXPECT_FLOAT_EQ(car->maximumSpeed, 0.0f);
}

// --- front and rear axle ----------------------------------------------------------------------

struct FrontRearCase {
    float firstZ, secondZ;
    int front, rear;  // which axle, by list position
};

std::ostream& operator<<(std::ostream& out, const FrontRearCase& c) {
    return out << "left wheels at z " << c.firstZ << ", " << c.secondZ;
}

class ControllerFrontRear : public ControllerAxles, public ::testing::WithParamInterface<FrontRearCase> {};

TEST_P(ControllerFrontRear, FrontHasTheForemostLeftWheelRearTheRearmost) {
    Vehicle();
    Axle(GetParam().firstZ);
    Axle(GetParam().secondZ);
    Start();
    EXPECT_EQ(car->FrontAxle(), axles[static_cast<std::size_t>(GetParam().front)]);
    EXPECT_EQ(car->RearAxle(), axles[static_cast<std::size_t>(GetParam().rear)]);
    // Both at once, as the driving aids ask each step: the same pair, ties included.
    Kavo_Axle* front = nullptr;
    Kavo_Axle* rear = nullptr;
    car->EndAxles(front, rear);
    EXPECT_EQ(front, axles[static_cast<std::size_t>(GetParam().front)]);
    EXPECT_EQ(rear, axles[static_cast<std::size_t>(GetParam().rear)]);
}

INSTANTIATE_TEST_SUITE_P(Orders, ControllerFrontRear,
                         ::testing::Values(FrontRearCase{1.3f, -1.4f, 0, 1}, FrontRearCase{-1.4f, 1.3f, 1, 0},
                                           FrontRearCase{0.5f, 0.5f, 1, 1}));  // tie: the later axle

// A wheel keeps its place in the vehicle from call to call; moving the vehicle leaves it, and
// moving anything between the wheel and the vehicle, or re-parenting, gives the new one.
TEST_F(ControllerAxles, FrontAndRearFollowWheelsMovedWithinTheVehicleNotTheVehicleItself) {
    Vehicle();
    Axle(1.3f);
    Axle(-1.4f);
    Start();
    Kavo_WheelCollider* firstLeft = axles[0]->leftWheelCollider.get();
    Kavo_WheelCollider* secondLeft = axles[1]->leftWheelCollider.get();
    auto fresh = [&](Kavo_WheelCollider* w) {
        return car->transform().InverseTransformPoint(w->transform().position());
    };
    auto expectEnds = [&](Kavo_Axle* front, Kavo_Axle* rear) {
        EXPECT_EQ(car->FrontAxle(), front);
        EXPECT_EQ(car->RearAxle(), rear);
    };
    expectEnds(axles[0], axles[1]);

    root->transform().SetPositionAndRotation({30, 2, -7}, AngleAxis(135.0f, kVectorUp));
    root->transform().SetLocalScale({2, 2, 2});
    Frames(3);
    const Vector3 kept = firstLeft->PositionInVehicle();
    EXPECT_NEAR(kept.z, 1.3f, 1e-4f);
    EXPECT_NEAR(kept.x, -0.8f, 1e-4f);
    expectEnds(axles[0], axles[1]);

    axles[0]->transform().SetLocalPosition({0, 0, -3});  // the axle object, between wheel and vehicle
    EXPECT_EQ(firstLeft->PositionInVehicle(), fresh(firstLeft));
    expectEnds(axles[1], axles[0]);

    secondLeft->transform().SetLocalPosition({-0.8f, 0, -5});  // the wheel itself
    EXPECT_EQ(secondLeft->PositionInVehicle(), fresh(secondLeft));
    expectEnds(axles[0], axles[1]);

    secondLeft->transform().SetParent(&root->transform(), false);  // keeps its local pose
    EXPECT_EQ(secondLeft->PositionInVehicle(), fresh(secondLeft));
    EXPECT_NEAR(secondLeft->PositionInVehicle().z, -5.0f, 1e-4f);

    // Under a stretched parent the vehicle's frame shears as it turns: worked out each call.
    SceneObject* stretched = scene.CreateObject("stretched");
    stretched->transform().SetLocalScale({1, 3, 1});
    root->transform().SetParent(&stretched->transform(), true);
    for (float yaw : {10.0f, 50.0f}) {
        root->transform().SetLocalRotation(AngleAxis(30.0f, kVectorForward) * AngleAxis(yaw, kVectorUp));
        EXPECT_EQ(firstLeft->PositionInVehicle(), fresh(firstLeft)) << yaw;
    }
}

// A parent above the vehicle whose scale turns uneven moves nothing in the hierarchy, yet from
// then on the vehicle's frame shears as it turns and the kept place has to be given up.
TEST_F(ControllerAxles, APlaceKeptUnderAnEvenParentFollowsOnceTheParentStretches) {
    Vehicle();
    Axle(1.3f);
    Axle(-1.4f);
    SceneObject* holder = scene.CreateObject("holder");
    holder->transform().SetLocalScale({2, 2, 2});
    root->transform().SetParent(&holder->transform(), false);
    Start();
    Kavo_WheelCollider* wheel = axles[0]->leftWheelCollider.get();
    auto fresh = [&] { return car->transform().InverseTransformPoint(wheel->transform().position()); };
    auto turn = [&](float yaw) {
        root->transform().SetLocalRotation(AngleAxis(30.0f, kVectorForward) * AngleAxis(yaw, kVectorUp));
    };
    turn(10.0f);
    const Vector3 kept = wheel->PositionInVehicle();
    EXPECT_NEAR(kept.z, 1.3f, 1e-4f);
    EXPECT_NEAR(kept.x, -0.8f, 1e-4f);

    const std::uint64_t structure = scene.structureVersion();
    holder->transform().SetLocalScale({1, 3, 1});
    for (float yaw : {10.0f, 50.0f}) {
        turn(yaw);
        EXPECT_EQ(wheel->PositionInVehicle(), fresh()) << yaw;
    }
    EXPECT_NE(wheel->PositionInVehicle(), kept);
    EXPECT_EQ(scene.structureVersion(), structure);
}

TEST_F(ControllerAxles, OneAxleHasNoFrontOrRearAndTheMirrorKeepsItsSteerAngle) {
    Vehicle();
    Kavo_Axle* only = Axle(1.3f);
    only->isSteer = true;
    Start();
    car->steerInput_P = 1.0f;
    Frames(5);
    EXPECT_EQ(car->FrontAxle(), nullptr);
    EXPECT_EQ(car->RearAxle(), nullptr);
    Kavo_Axle* front = only;
    Kavo_Axle* rear = only;
    car->EndAxles(front, rear);
    EXPECT_EQ(front, nullptr);
    EXPECT_EQ(rear, nullptr);
    EXPECT_GT(only->steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(car->steerAngle, 0.0f);
}

TEST_F(ControllerAxles, SteerAngleIsTheFrontAxles) {
    Vehicle();
    Kavo_Axle* rear = Axle(-1.4f);
    Kavo_Axle* front = Axle(1.3f);
    front->isSteer = rear->isSteer = true;
    rear->maxSteerAngle = 5.0f;
    Start();
    car->steerInput_P = -1.0f;
    Frames(8);
    EXPECT_FLOAT_EQ(rear->steerAngle, -5.0f);
    EXPECT_LT(front->steerAngle, -5.0f);
    EXPECT_FLOAT_EQ(car->steerAngle, front->steerAngle);
}

// --- grounded ---------------------------------------------------------------------------------

TEST_F(ControllerAxles, GroundedWhenAnyAxleHasAWheelOnTheGround) {
    Vehicle();
    Axle(1.3f);
    Kavo_Axle* rear = Axle(-1.4f);
    Start();
    Frames(1);
    EXPECT_FALSE(car->IsGrounded());
    Kavo_WheelCollider* wheel = rear->rightWheelCollider.get();
    wheel->enabled = false;  // its contact set by hand
    wheel->isGrounded = true;
    Frames(1);
    EXPECT_TRUE(car->IsGrounded());
    car->SetAxleManager(nullptr);
    Frames(3);  // past the look-up window: no manager any more
    EXPECT_FALSE(car->IsGrounded());
}

// --- behaviour preset -------------------------------------------------------------------------

TEST_F(ControllerAxles, PresetSetsAxlesTyresAndDifferentialOneStepAfterEnabling) {
    Kavo_Settings::Instance()->behaviorSelectedIndex = 1;  // the drift preset
    const BehaviorType& p = Kavo_Settings::Instance()->behaviorTypes[1];
    Vehicle(true);
    Kavo_Axle* front = Axle(1.3f);
    Kavo_Axle* rear = Axle(-1.4f);
    front->steerSpeed = 3.0f;
    rear->steerSpeed = 0.1f;
    rear->antirollForce = 9000.0f;
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    Start();
    EXPECT_FALSE(front->leftWheelCollider->driftMode);
    Frames(1);

    EXPECT_FLOAT_EQ(front->antirollForce, p.antiRollMinimum);
    EXPECT_FLOAT_EQ(rear->antirollForce, 9000.0f);
    EXPECT_FLOAT_EQ(front->steerSpeed, p.steeringSpeedMaximum);
    EXPECT_FLOAT_EQ(rear->steerSpeed, p.steeringSpeedMinimum);
    EXPECT_EQ(differential->differentialType, p.differentialType);
    for (Kavo_WheelCollider* w : {front->leftWheelCollider.get(), front->rightWheelCollider.get()}) {
        EXPECT_TRUE(w->driftMode);
        EXPECT_FLOAT_EQ(w->forwardFrictionCurve_Def.extremumSlip, p.forwardExtremumSlip_F);
        EXPECT_FLOAT_EQ(w->sidewaysFrictionCurve_Def.extremumValue, p.sidewaysExtremumValue_F);
    }
    for (Kavo_WheelCollider* w : {rear->leftWheelCollider.get(), rear->rightWheelCollider.get()}) {
        EXPECT_TRUE(w->driftMode);
        EXPECT_FLOAT_EQ(w->forwardFrictionCurve_Def.extremumSlip, p.forwardExtremumSlip_R);
        EXPECT_FLOAT_EQ(w->sidewaysFrictionCurve_Def.asymptoteValue, p.sidewaysAsymptoteValue_R);
    }
}

TEST_F(ControllerAxles, PresetLeavesTheAxleAndTyresOfASingleAxleVehicleAlone) {
    Kavo_Settings::Instance()->behaviorSelectedIndex = 1;
    Vehicle(true);
    Kavo_Axle* only = Axle(1.3f);
    only->steerSpeed = 3.0f;
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    differential->differentialType = DifferentialType::Open;  // the preset's type differs
    Start();
    const float slip = only->leftWheelCollider->forwardFrictionCurve_Def.extremumSlip;
    Frames(2);
    EXPECT_FLOAT_EQ(only->antirollForce, 500.0f);
    EXPECT_FLOAT_EQ(only->steerSpeed, 3.0f);
    EXPECT_FALSE(only->leftWheelCollider->driftMode);
    EXPECT_FLOAT_EQ(only->leftWheelCollider->forwardFrictionCurve_Def.extremumSlip, slip);
    EXPECT_EQ(differential->differentialType, DifferentialType::Limited);  // its own part still applies
}

// --- transport --------------------------------------------------------------------------------

TEST_F(ControllerAxles, TransportTakesTheMotorTorqueOffEveryWheel) {
    Vehicle();
    Axle(1.3f);
    Axle(-1.4f);
    Start();
    SpinAll(200.0f);
    Kavo::Transport(car, {50.0f, 3.0f, 0.0f}, Euler(0.0f, 90.0f, 0.0f));
    for (const auto& wheel : car->AllWheelColliders()) {
        EXPECT_FLOAT_EQ(wheel->WheelCollider()->motorTorque, 0.0f) << wheel->gameObject().path();
    }
}

}  // namespace
