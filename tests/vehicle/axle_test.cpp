// Kavo_Axle and the axle manager Kavo_Axles on a floating vehicle (no gravity, no ground):
// the player's inputs go in through the controller's fields, and what reaches the wheels is
// read off their physics wheels after the wheels' own physics step.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/differential.h"
#include "vehicle/ground_materials.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;  // one frame with exactly one physics step (s)

class AxleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Kavo_Settings::Reset();
        Kavo_GroundMaterials::Reset();
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    // A vehicle root with a controller (taking no behaviour preset) and an axle manager.
    SceneObject* Vehicle() {
        root = scene.CreateObject("car");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        car->ineffectiveBehavior = true;
        manager = scene.CreateObject("Kavo_Axles", &root->transform())->AddComponent<Kavo_Axles>();
        return root;
    }
    // An axle under the manager with wheels at x = ∓0.8 and the given z.
    Kavo_Axle* Axle(const std::string& name, float z) {
        Kavo_Axle* axle = scene.CreateObject(name, &manager->transform())->AddComponent<Kavo_Axle>();
        axle->leftWheelCollider = Wheel(*axle, "WheelCollider_L", {-0.8f, 0.0f, z});
        axle->rightWheelCollider = Wheel(*axle, "WheelCollider_R", {0.8f, 0.0f, z});
        return axle;
    }
    Kavo_WheelCollider* Wheel(Kavo_Axle& axle, const std::string& name, const Vector3& at) {
        SceneObject* o = scene.CreateObject(name, &axle.transform());
        o->transform().SetLocalPosition(at);
        return o->AddComponent<Kavo_WheelCollider>();
    }
    // Activates the vehicle and lets it float.
    void Start() {
        root->SetActive(true);
        car->Rigid()->useGravity = false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }
    static WheelCollider& Physics(Kavo_Axle& axle, bool leftSide) {
        return *(leftSide ? axle.leftWheelCollider : axle.rightWheelCollider)->WheelCollider();
    }

    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Axles* manager = nullptr;
};

// --- steering ---------------------------------------------------------------------------------

TEST_F(AxleTest, FullSteerReachesFortyDegreesInFourteenStepsOfThree) {
    Vehicle();
    Kavo_Axle* front = Axle("front", 1.3f);
    front->isSteer = true;
    Start();
    car->steerInput_P = 1.0f;
    Frames(1);  // the axle reads the input after this frame's step
    ASSERT_FLOAT_EQ(front->steerAngle, 0.0f);
    Frames(1);
    EXPECT_NEAR(front->steerAngle, 3.0f, 1e-4f);
    Frames(12);
    EXPECT_NEAR(front->steerAngle, 39.0f, 1e-3f);
    Frames(1);
    EXPECT_FLOAT_EQ(front->steerAngle, 40.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(front->steerAngle, 40.0f);
    // Handed to the wheels with the inner/outer factors: a right turn, the right wheel inside.
    EXPECT_NEAR(Physics(*front, false).steerAngle, 46.12f, 0.01f);
    EXPECT_NEAR(Physics(*front, true).steerAngle, 36.84f, 0.01f);

    car->steerInput_P = -0.5f;  // back through zero to −20° at the same rate
    Frames(2);
    EXPECT_NEAR(front->steerAngle, 37.0f, 1e-3f);
    Frames(20);
    EXPECT_FLOAT_EQ(front->steerAngle, -20.0f);
}

TEST_F(AxleTest, SteerMultiplierScalesWhatTheWheelsGetButNotTheAxleAngle) {
    Vehicle();
    Kavo_Axle* rear = Axle("rear", -1.4f);
    rear->isSteer = true;
    rear->steerMultiplier = -0.25f;  // counter-steering rear axle
    rear->maxSteerAngle = 8.0f;
    Start();
    car->steerInput_P = 1.0f;
    Frames(6);
    EXPECT_FLOAT_EQ(rear->steerAngle, 8.0f);
    // −2° requested: a left turn, so the left wheel is inside.
    EXPECT_NEAR(Physics(*rear, true).steerAngle, -2.0f * 1.15299f, 1e-3f);
    EXPECT_NEAR(Physics(*rear, false).steerAngle, -2.0f * 0.92107f, 1e-3f);
}

// --- brakes -----------------------------------------------------------------------------------

TEST_F(AxleTest, FullBrakeOnTheDefaultRearAxleGives1625NmPerWheelEveryStep) {
    Vehicle();
    manager->CreateDefaultAxles();
    Start();
    const std::vector<Kavo_Axle*>& axles = manager->Axles();
    ASSERT_EQ(axles.size(), 2u);
    Kavo_Axle* rear = axles[1];
    ASSERT_EQ(rear->name(), "Kavo_Axle_Rear");
    car->brakeInput_P = 1.0f;
    Frames(3);
    EXPECT_FLOAT_EQ(rear->producedBrakeTorqueNM, 3250.0f);
    for (int i = 0; i < 3; ++i) {  // applied once per step, never summed across steps
        Frames(1);
        EXPECT_FLOAT_EQ(Physics(*rear, true).brakeTorque, 1625.0f);
        EXPECT_FLOAT_EQ(Physics(*rear, false).brakeTorque, 1625.0f);
        EXPECT_FLOAT_EQ(Physics(*axles[0], true).brakeTorque, 2500.0f);  // the front axle, factor 1
    }
    car->brakeInput_P = 0.0f;
    Frames(3);
    EXPECT_FLOAT_EQ(Physics(*rear, true).brakeTorque, 0.0f);
}

struct HandbrakeCase {
    float input;
    float perWheel;  // N·m
};

std::ostream& operator<<(std::ostream& out, const HandbrakeCase& c) { return out << "handbrake " << c.input; }

class AxleHandbrake : public AxleTest, public ::testing::WithParamInterface<HandbrakeCase> {};

TEST_P(AxleHandbrake, AppliesFromATwentiethUpHalfToEachWheel) {
    Vehicle();
    Kavo_Axle* rear = Axle("rear", -1.4f);
    rear->isHandbrake = true;
    rear->handbrakeMultiplier = 1.5f;
    Start();
    car->handbrakeInput_P = GetParam().input;
    Frames(4);
    EXPECT_FLOAT_EQ(Physics(*rear, true).brakeTorque, GetParam().perWheel);
    EXPECT_FLOAT_EQ(Physics(*rear, false).brakeTorque, GetParam().perWheel);
}

INSTANTIATE_TEST_SUITE_P(Threshold, AxleHandbrake,
                         ::testing::Values(HandbrakeCase{0.19f, 0.0f},
                                           HandbrakeCase{0.2f, 0.2f * 5000.0f * 1.5f * 0.5f},
                                           HandbrakeCase{1.0f, 5000.0f * 1.5f * 0.5f}));

// --- motor torque -----------------------------------------------------------------------------

TEST_F(AxleTest, PowerMultiplierAppliesOnceToWhatTheDifferentialLastWrote) {
    Vehicle();
    Kavo_Axle* rear = Axle("rear", -1.4f);
    rear->powerMultiplier = 1.1f;
    auto* differential =
        scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
    differential->connectedAxle = rear;
    differential->overrideDifferential = true;  // writes nothing more after this
    Start();
    differential->OverrideDifferential(100.0f, -40.0f);
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        EXPECT_NEAR(rear->producedMotorTorqueNM_Left, 110.0f, 1e-3f) << "step " << i;
        EXPECT_NEAR(Physics(*rear, false).motorTorque, -44.0f, 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(Physics(*rear, true).motorTorque, 110.0f, 1e-3f);
}

TEST_F(AxleTest, AnAxleThatIsNotPoweredSendsNoMotorTorque) {
    Vehicle();
    Kavo_Axle* front = Axle("front", 1.3f);
    Start();
    front->ReceiveOutput(200.0f, 200.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(Physics(*front, true).motorTorque, 0.0f);
    front->isPower = true;
    Frames(2);
    EXPECT_FLOAT_EQ(Physics(*front, true).motorTorque, 200.0f);
}

TEST_F(AxleTest, MissingWheelIsSkippedAndTheOtherStillServed) {
    Vehicle();
    Kavo_Axle* axle = Axle("front", 1.3f);
    axle->isSteer = axle->isBrake = true;
    Start();
    scene.DestroyImmediate(axle->leftWheelCollider->gameObject());
    car->brakeInput_P = 1.0f;
    car->steerInput_P = 0.5f;
    Frames(10);
    EXPECT_FLOAT_EQ(Physics(*axle, false).brakeTorque, 2500.0f);
    EXPECT_GT(Physics(*axle, false).steerAngle, 0.0f);
}

// --- anti-roll bar ----------------------------------------------------------------------------

// The wheels' contacts are set by hand (their components off) so that only the anti-roll
// bar pushes the floating body: a wheel on the ground at half travel (0.15 m of 0.3 m).
class AntiRoll : public AxleTest {
protected:
    void SetUp() override {
        AxleTest::SetUp();
        Vehicle();
        axle = Axle("rear", 0.0f);
        axle->antirollForce = 5000.0f;
        SceneObject* far = scene.CreateObject("ground");  // well out of the wheels' reach
        far->transform().SetPosition({0.0f, -100.0f, 0.0f});
        ground = far->AddComponent<BoxCollider>();
        Start();
        for (Kavo_WheelCollider* w : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            w->enabled = false;
            w->wheelHit.collider = ground;  // each had a contact at some point
        }
        Frames(1);
    }
    void Contact(Kavo_WheelCollider& wheel, bool grounded, float travel = 0.5f) {
        const WheelCollider& physics = *wheel.WheelCollider();
        wheel.isGrounded = grounded;
        wheel.wheelHit.point = wheel.transform().TransformPoint(
            {0.0f, -(physics.radius + travel * physics.suspensionDistance), 0.0f});
    }
    // Body velocity and spin after one step.
    void Step(Vector3& velocity, Vector3& spin) {
        Frames(1);
        velocity = car->Rigid()->velocity();
        spin = car->Rigid()->angularVelocity();
    }

    Kavo_Axle* axle = nullptr;
    Collider* ground = nullptr;
};

TEST_F(AntiRoll, OnlyTheGroundedSideIsPushedUpWhenTheOtherHangs) {
    Contact(*axle->leftWheelCollider, true);    // travel 0.5
    Contact(*axle->rightWheelCollider, false);  // travel 1
    Vector3 v, w;
    Step(v, w);
    // F = (0.5 − 1) × 5000: the left wheel is pushed up by 2500 N, the right not at all.
    EXPECT_NEAR(v.y, 2500.0f / 1350.0f * kStep, 2e-4f);
    EXPECT_LT(w.z, 0.0f);  // left side up: rolls toward the right

    car->Rigid()->SetVelocity(kVectorZero);
    car->Rigid()->SetAngularVelocity(kVectorZero);
    Contact(*axle->leftWheelCollider, false);
    Contact(*axle->rightWheelCollider, true, 0.25f);
    Step(v, w);
    EXPECT_NEAR(v.y, 3750.0f / 1350.0f * kStep, 3e-4f);
    EXPECT_GT(w.z, 0.0f);
}

TEST_F(AntiRoll, NoForceWhenBothHangOrBothSitEvenly) {
    Vector3 v, w;
    Contact(*axle->leftWheelCollider, false);
    Contact(*axle->rightWheelCollider, false);
    Step(v, w);
    EXPECT_NEAR(glm::length(v), 0.0f, 1e-6f);
    Contact(*axle->leftWheelCollider, true, 0.3f);
    Contact(*axle->rightWheelCollider, true, 0.3f);
    Step(v, w);
    EXPECT_NEAR(glm::length(v), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(w), 0.0f, 1e-5f);
}

TEST_F(AntiRoll, NeedsALastContactOnBothWheels) {
    axle->rightWheelCollider->wheelHit.collider = nullptr;
    Contact(*axle->leftWheelCollider, true);
    Contact(*axle->rightWheelCollider, false);
    Vector3 v, w;
    Step(v, w);
    EXPECT_NEAR(glm::length(v), 0.0f, 1e-6f);
}

// --- per-frame inputs and ground --------------------------------------------------------------

TEST_F(AxleTest, TakesThePlayersInputsEachFrameAndIsGroundedThroughAnEnabledWheel) {
    Vehicle();
    Kavo_Axle* axle = Axle("front", 1.3f);
    Start();
    car->throttleInput_P = 0.7f;
    car->brakeInput_P = 0.2f;
    car->handbrakeInput_P = 0.4f;
    car->steerInput_P = -0.3f;
    Frames(1);
    EXPECT_FLOAT_EQ(axle->throttleInput, 0.7f);
    EXPECT_FLOAT_EQ(axle->brakeInput, 0.2f);
    EXPECT_FLOAT_EQ(axle->handbrakeInput, 0.4f);
    EXPECT_FLOAT_EQ(axle->steerInput, -0.3f);
    EXPECT_FALSE(axle->isGrounded);

    Kavo_WheelCollider* right = axle->rightWheelCollider.get();
    right->enabled = false;  // its contact set by hand from here on
    right->isGrounded = true;
    Frames(1);
    EXPECT_TRUE(axle->isGrounded);
    right->WheelCollider()->enabled = false;  // a disabled physics wheel does not count
    Frames(1);
    EXPECT_FALSE(axle->isGrounded);
}

// --- life cycle and the manager ---------------------------------------------------------------

TEST_F(AxleTest, EnablingRegistersWithTheManagerAndResetsTheAxle) {
    Vehicle();
    Kavo_Axle* axle = Axle("front", 1.3f);
    Start();
    axle->steerAngle = 12.0f;
    axle->tractionHelpedSidewaysStiffness = 0.3f;
    axle->ReceiveOutput(50.0f, 50.0f);
    axle->enabled = false;
    axle->enabled = true;
    EXPECT_FLOAT_EQ(axle->steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(axle->tractionHelpedSidewaysStiffness, 1.0f);
    EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Left, 0.0f);
    axle->isPower = true;
    Frames(2);
    EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Left, 0.0f);  // the old torque is gone too
    EXPECT_EQ(manager->Axles(), (std::vector<Kavo_Axle*>{axle}));
}

TEST_F(AxleTest, AnAxleFindsOrMakesItsManagerAndMovesUnderIt) {
    root = scene.CreateObject("car");
    root->SetActive(false);
    car = root->AddComponent<Kavo_CarController>();
    car->ineffectiveBehavior = true;
    auto* loose = scene.CreateObject("Axle", &root->transform())->AddComponent<Kavo_Axle>();
    Start();
    Kavo_Axles* made = loose->AxleManager();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Kavo_Axles");
    EXPECT_EQ(made->transform().parent(), &root->transform());
    EXPECT_EQ(loose->transform().parent(), &made->transform());
    EXPECT_EQ(car->AxleManager(), made);

    // A second axle put straight under the vehicle finds the same manager and joins it.
    auto* second = scene.CreateObject("Axle2", &root->transform())->AddComponent<Kavo_Axle>();
    EXPECT_EQ(second->AxleManager(), made);
    EXPECT_EQ(second->transform().parent(), &made->transform());
    EXPECT_EQ(made->Axles(), (std::vector<Kavo_Axle*>{loose, second}));
}

// (Disabling without a vehicle is the parts' common test, vehicle_part_test.cpp.)
TEST_F(AxleTest, WithoutAVehicleThereIsNoManagerToFindOrMakeAndNoAxleList) {
    LogCapture log;
    auto* axle = scene.CreateObject("axle")->AddComponent<Kavo_Axle>();
    EXPECT_EQ(axle->AxleManager(), nullptr);
    auto* axles = scene.CreateObject("axles")->AddComponent<Kavo_Axles>();
    EXPECT_TRUE(axles->Axles().empty());
    EXPECT_EQ(scene.Find("Kavo_Axles"), nullptr) << "no manager is made for a loose axle";
}

TEST_F(AxleTest, ManagerListsTheActiveAxlesInSceneTreeOrder) {
    Vehicle();
    Kavo_Axle* b = Axle("b", 0.0f);
    SceneObject* group = scene.CreateObject("group", &root->transform());
    Kavo_Axle* c = scene.CreateObject("c", &group->transform())->AddComponent<Kavo_Axle>();
    Kavo_Axle* a = Axle("a", 1.0f);
    Start();
    EXPECT_EQ(manager->Axles(), (std::vector<Kavo_Axle*>{b, a, c}));
    a->gameObject().SetActive(false);
    EXPECT_EQ(manager->Axles(), (std::vector<Kavo_Axle*>{b, c}));
    b->enabled = false;  // a disabled axle on an active object still belongs to the vehicle
    EXPECT_EQ(manager->Axles(), (std::vector<Kavo_Axle*>{b, c}));
}

TEST_F(AxleTest, DefaultSetIsASteeredFrontAndAHandbrakedRearEachWithTwoWheels) {
    Vehicle();
    Start();
    manager->CreateDefaultAxles();
    const std::vector<Kavo_Axle*> axles = manager->Axles();
    ASSERT_EQ(axles.size(), 2u);
    Kavo_Axle* front = axles[0];
    Kavo_Axle* rear = axles[1];
    EXPECT_EQ(front->name(), "Kavo_Axle_Front");
    EXPECT_TRUE(front->isSteer && front->isBrake);
    EXPECT_FALSE(front->isHandbrake || front->isPower);
    EXPECT_TRUE(rear->isBrake && rear->isHandbrake);
    EXPECT_FALSE(rear->isSteer || rear->isPower);
    EXPECT_FLOAT_EQ(rear->brakeMultiplier, 0.65f);
    for (Kavo_Axle* axle : axles) {
        ASSERT_TRUE(axle->leftWheelCollider && axle->rightWheelCollider);
        EXPECT_EQ(axle->leftWheelCollider->name(), "WheelCollider_L");
        EXPECT_EQ(axle->rightWheelCollider->name(), "WheelCollider_R");
        EXPECT_EQ(axle->leftWheelCollider->connectedAxle.get(), axle);
        EXPECT_FLOAT_EQ(axle->rightWheelCollider->WheelCollider()->suspensionDistance, 0.2f);
    }
    manager->CreateDefaultAxles();  // a manager that has axles keeps them
    EXPECT_EQ(manager->Axles().size(), 2u);

    front->CreateWheels();  // again: the old wheels go, two new ones come
    EXPECT_EQ(front->GetComponentsInChildren<Kavo_WheelCollider>(true).size(), 2u);
    EXPECT_EQ(car->GetComponentsInChildren<Kavo_WheelCollider>(true).size(), 4u);
}

}  // namespace
