// The driving aids and the aerodynamics on a real vehicle in the headless runtime.

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/aero_dynamics.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/stability.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

class StabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        Kavo_Settings::Instance()->overrideBehavior = false;  // keep the test's own values
        root = scene.CreateObject("car");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        SceneObject* manager = scene.CreateObject("Kavo_Axles", &root->transform());
        manager->AddComponent<Kavo_Axles>();
        front = AddAxle(*manager, "Front", 1.3f);
        rear = AddAxle(*manager, "Rear", -1.4f);
        front->isBrake = rear->isBrake = true;
        front->maxBrakeTorque = rear->maxBrakeTorque = 2000.0f;
        rear->isPower = true;
        stability = scene.CreateObject("Stability", &root->transform())->AddComponent<Kavo_Stability>();
        root->SetActive(true);
        loop.Tick(0.02f);
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    Kavo_Axle* AddAxle(SceneObject& manager, const std::string& axleName, float z) {
        SceneObject* axleObject = scene.CreateObject(axleName, &manager.transform());
        auto* axle = axleObject->AddComponent<Kavo_Axle>();
        axle->leftWheelCollider = AddWheel(axleName + " L", {-0.8f, 0.0f, z});
        axle->rightWheelCollider = AddWheel(axleName + " R", {0.8f, 0.0f, z});
        return axle;
    }
    Kavo_WheelCollider* AddWheel(const std::string& wheelName, const Vector3& position) {
        SceneObject* w = scene.CreateObject(wheelName, &root->transform());
        w->transform().SetLocalPosition(position);
        w->AddComponent<WheelCollider>();
        return w->AddComponent<Kavo_WheelCollider>();
    }
    void ClearRequests() {
        for (Kavo_Axle* a : {front, rear}) {
            for (Kavo_WheelCollider* w : {a->leftWheelCollider.get(), a->rightWheelCollider.get()}) {
                w->brakeTorque = 0.0f;
                w->cutTractionTCS = w->cutBrakeABS = 0.0f;
            }
        }
    }

    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Axle* front = nullptr;
    Kavo_Axle* rear = nullptr;
    Kavo_Stability* stability = nullptr;
};

TEST_F(StabilityTest, FrontAndRearAxlesAreFoundByWheelPosition) {
    EXPECT_EQ(car->FrontAxle(), front);
    EXPECT_EQ(car->RearAxle(), rear);
}

TEST_F(StabilityTest, EspBrakesTheSlidingAxleOnTheSideTheOtherAxleGives) {
    ClearRequests();
    front->leftWheelCollider->wheelSlipAmountSideways = 0.3f;
    front->rightWheelCollider->wheelSlipAmountSideways = 0.3f;  // F = 0.6
    rear->leftWheelCollider->wheelSlipAmountSideways = -0.1f;
    rear->rightWheelCollider->wheelSlipAmountSideways = -0.1f;  // R = −0.2
    stability->UpdateESP();
    EXPECT_TRUE(stability->ESPEngaged);
    EXPECT_FLOAT_EQ(front->leftWheelCollider->brakeTorque, 0.2f * 2000.0f * 0.25f);  // 100 N·m
    EXPECT_FLOAT_EQ(front->rightWheelCollider->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(rear->leftWheelCollider->brakeTorque, 0.0f);
    EXPECT_FLOAT_EQ(rear->rightWheelCollider->brakeTorque, 0.0f);
}

// Both axles sliding the same way: the outer front brake answers a rear that slides wider than
// the front, and stays off while the front slides wider (understeer), where it would only yaw
// the car further out of its turn.
TEST_F(StabilityTest, EspLeavesTheOuterFrontAloneWhenTheFrontSlidesWider) {
    struct Case {
        float front, rear;      // each wheel's sideways slip on that axle
        float frontRightBrake;  // N·m
        float rearRightBrake;   // N·m
    };
    const Case cases[] = {
        {0.3f, 0.1f, 0.0f, 0.0f},                                       // understeer: no front brake
        {0.3f, 0.35f, 0.7f * 2000.0f * 0.25f, 0.6f * 2000.0f * 0.25f},  // oversteer: both axles
        {-0.3f, -0.1f, 0.0f, 0.0f},                                     // understeer the other way
    };
    for (const Case& c : cases) {
        ClearRequests();
        front->leftWheelCollider->wheelSlipAmountSideways =
            front->rightWheelCollider->wheelSlipAmountSideways = c.front;
        rear->leftWheelCollider->wheelSlipAmountSideways = rear->rightWheelCollider->wheelSlipAmountSideways =
            c.rear;
        stability->UpdateESP();
        EXPECT_TRUE(stability->ESPEngaged) << c.front << " / " << c.rear;
        EXPECT_FLOAT_EQ(front->leftWheelCollider->brakeTorque, 0.0f) << c.front << " / " << c.rear;
        EXPECT_FLOAT_EQ(front->rightWheelCollider->brakeTorque, c.frontRightBrake)
            << c.front << " / " << c.rear;
        EXPECT_FLOAT_EQ(rear->leftWheelCollider->brakeTorque, 0.0f) << c.front << " / " << c.rear;
        EXPECT_FLOAT_EQ(rear->rightWheelCollider->brakeTorque, c.rearRightBrake)
            << c.front << " / " << c.rear;
    }
}

TEST_F(StabilityTest, TcsWatchesSlipInTheDirectionOfTravel) {
    struct Case {
        int direction;
        float slip;
        bool engaged;
    };
    for (const Case c :
         {Case{1, 0.5f, true}, Case{1, 0.3f, false}, Case{-1, 0.5f, false}, Case{-1, -0.4f, true}}) {
        ClearRequests();
        car->direction = c.direction;
        rear->leftWheelCollider->wheelSlipAmountForward = c.slip;
        rear->rightWheelCollider->wheelSlipAmountForward = 0.0f;
        car->poweredAxles = {rear};
        stability->UpdateTCS();
        EXPECT_EQ(stability->TCSEngaged, c.engaged) << c.direction << " " << c.slip;
        EXPECT_FLOAT_EQ(rear->leftWheelCollider->cutTractionTCS, c.engaged ? 1.0f : 0.0f);
    }
}

TEST_F(StabilityTest, AbsNeedsTheBrakePressed) {
    ClearRequests();
    car->brakedAxles = {front};
    front->leftWheelCollider->isGrounded = true;
    front->leftWheelCollider->wheelHit.forwardSlip = -0.9f;
    front->brakeInput = 0.0f;
    stability->UpdateABS();
    EXPECT_FALSE(stability->ABSEngaged);
    front->brakeInput = 0.5f;
    car->speed = 3.0f;  // walking pace: the brakes are left on so the car can stop
    stability->UpdateABS();
    EXPECT_FALSE(stability->ABSEngaged);
    car->speed = 30.0f;
    stability->UpdateABS();
    EXPECT_TRUE(stability->ABSEngaged);
    EXPECT_FLOAT_EQ(front->leftWheelCollider->cutBrakeABS, 1.0f);
    EXPECT_FLOAT_EQ(front->rightWheelCollider->cutBrakeABS, 0.0f);
}

// The smoothed slip trails the wheel by several steps: a wheel that has spun up again gets its
// brake back at once, however high the smoothed slip still reads, and a wheel that locks now
// is released at once, however low it reads.
TEST_F(StabilityTest, AbsJudgesAWheelByItsLastStep) {
    struct Case {
        bool grounded;
        float lastSlip, smoothedSlip;
        bool engaged;
    };
    const Case cases[] = {
        {true, -0.02f, -0.30f, false},   // recovered, the smoothing still high
        {true, -0.40f, -0.05f, true},    // locking, the smoothing still low
        {false, -0.40f, -0.40f, false},  // in the air: no slip to judge
    };
    car->brakedAxles = {front};
    car->speed = 60.0f;
    front->brakeInput = 1.0f;
    for (const Case& c : cases) {
        ClearRequests();
        Kavo_WheelCollider* wheel = front->leftWheelCollider.get();
        wheel->isGrounded = c.grounded;
        wheel->wheelHit.forwardSlip = c.lastSlip;
        wheel->wheelSlipAmountForward = c.smoothedSlip;
        stability->UpdateABS();
        EXPECT_EQ(stability->ABSEngaged, c.engaged) << c.lastSlip << " " << c.smoothedSlip;
        EXPECT_FLOAT_EQ(wheel->cutBrakeABS, c.engaged ? 1.0f : 0.0f) << c.lastSlip;
    }
}

// Part braking guards the wheels as well as a full pedal: the threshold is a slip, not a slip
// scaled by the pedal.
TEST_F(StabilityTest, AbsGuardsAWheelUnderPartBraking) {
    car->brakedAxles = {front};
    car->speed = 60.0f;
    Kavo_WheelCollider* wheel = front->leftWheelCollider.get();
    wheel->isGrounded = true;
    for (const float pedal : {0.3f, 0.6f, 1.0f}) {
        for (const float slip : {-0.3f, -0.4f}) {
            ClearRequests();
            front->brakeInput = pedal;
            wheel->wheelHit.forwardSlip = slip;
            stability->UpdateABS();
            EXPECT_EQ(stability->ABSEngaged, slip <= -0.35f) << pedal << " pedal, slip " << slip;
        }
    }
}

// The controller refreshes its axle lists once per rendered frame, after the physics steps:
// an axle or wheel destroyed at the end of one frame is still listed in the next frame's
// first step. The aids must skip it there, as they skip any missing part.
enum class Victim { PoweredRearAxle, BrakedFrontAxle, RearLeftWheel, FrontRightWheel };

class StabilityPartDestroyed : public StabilityTest, public ::testing::WithParamInterface<Victim> {
protected:
    SceneObject* VictimObject() {
        switch (GetParam()) {
            case Victim::PoweredRearAxle: return &rear->gameObject();
            case Victim::BrakedFrontAxle: return &front->gameObject();
            case Victim::RearLeftWheel: return &rear->leftWheelCollider->gameObject();
            case Victim::FrontRightWheel: return &front->rightWheelCollider->gameObject();
        }
        return nullptr;
    }
};

TEST_P(StabilityPartDestroyed, AidsSkipItInTheNextPhysicsStep) {
    RigidBody* body = car->Rigid();
    body->useGravity = false;
    body->SetVelocity({0.0f, 0.0f, 20.0f});  // fast enough for the anti-lock brakes to look
    front->brakeInput = rear->brakeInput = 1.0f;
    loop.Tick(0.02f);  // the mirror lists both axles
    ASSERT_EQ(car->poweredAxles.size(), 1u);
    ASSERT_EQ(car->brakedAxles.size(), 2u);
    for (Kavo_WheelCollider* w : {front->leftWheelCollider.get(), front->rightWheelCollider.get(),
                                  rear->leftWheelCollider.get(), rear->rightWheelCollider.get()}) {
        w->wheelSlipAmountForward = 0.9f;  // every aid has something to act on
        w->wheelSlipAmountSideways = 0.4f;
    }
    Destroy(VictimObject());
    loop.Tick(0.02f);  // destroyed at the end of this frame
    body->SetVelocity({0.0f, 0.0f, 20.0f});
    loop.Tick(0.02f);  // this frame's step still sees the old lists
    loop.Tick(0.02f);
    EXPECT_TRUE(stability->enabled);
    EXPECT_GT(car->speed, 5.0f);  // the aids ran with the car moving
}

INSTANTIATE_TEST_SUITE_P(Parts, StabilityPartDestroyed,
                         ::testing::Values(Victim::PoweredRearAxle, Victim::BrakedFrontAxle,
                                           Victim::RearLeftWheel, Victim::FrontRightWheel));

TEST_F(StabilityTest, AngularDragHelperScalesWithSpeed) {
    stability->angularDragHelperStrength = 0.1f;
    car->speed = 50.0f;
    stability->AngularDragHelper();
    EXPECT_NEAR(car->Rigid()->angularDrag, 0.05f, 1e-6f);
    car->speed = -20000.0f;
    stability->AngularDragHelper();
    EXPECT_FLOAT_EQ(car->Rigid()->angularDrag, 10.0f);
}

TEST_F(StabilityTest, AeroPressesDownInProportionToSpeed) {
    SceneObject* aeroObject = scene.CreateObject("Aero", &root->transform());
    auto* aero = aeroObject->AddComponent<Kavo_AeroDynamics>();
    car->Rigid()->useGravity = false;
    car->Rigid()->SetVelocity({0, 0, 0});
    aero->autoReset = false;
    car->speed = 100.0f;  // km/h, as the mirror would report it; the step's own pass pushes once
    loop.Tick(0.02f);
    // 10 N per km/h: 1000 N on 1350 kg for one 0.02 s step.
    EXPECT_NEAR(car->Rigid()->velocity().y, -1000.0f / 1350.0f * 0.02f, 1e-4f);
}

class OverturnTest : public ::testing::Test {
protected:
    Kavo_CarController* Car(float rollDegrees, float speedKmh) {
        Kavo_Settings::Reset();
        SceneObject* root = scene.CreateObject("car");
        root->SetActive(false);
        auto* car = root->AddComponent<Kavo_CarController>();
        aero = scene.CreateObject("Aero", &root->transform())->AddComponent<Kavo_AeroDynamics>();
        aero->downForce = 0.0f;
        root->transform().SetPositionAndRotation({0, 10, 0}, Euler(0, 30, rollDegrees));
        root->SetActive(true);
        car->Rigid()->useGravity = false;
        speed = speedKmh / 3.6f;
        return car;
    }
    void Run(Kavo_CarController* car, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (car->transform().position().y < 12.0f) {
                car->Rigid()->SetVelocity(car->transform().forward() * speed);
                car->Rigid()->SetAngularVelocity({0, 0, 0});
            }
            loop.Tick(0.02f);
        }
    }
    Scene scene;
    FrameLoop loop{scene};
    Kavo_AeroDynamics* aero = nullptr;
    float speed = 0.0f;
};

TEST_F(OverturnTest, CarOnItsSideAtWalkingPaceIsSetUprightAfterThreeSeconds) {
    Kavo_CarController* car = Car(90.0f, 2.0f);
    Run(car, 2.9f);
    EXPECT_LT(car->transform().position().y, 11.0f);
    Run(car, 0.3f);
    EXPECT_GT(car->transform().position().y, 12.5f);  // lifted 3 m
    EXPECT_NEAR(car->transform().up().y, 1.0f, 1e-3f);
    EXPECT_NEAR(car->transform().eulerAngles().y, 30.0f, 0.5f);  // heading kept
}

TEST_F(OverturnTest, TiltedOrMovingCarsAreLeftAlone) {
    for (auto [roll, kmh] : {std::pair{45.0f, 2.0f}, std::pair{90.0f, 6.0f}}) {
        Kavo_CarController* car = Car(roll, kmh);
        Run(car, 4.0f);
        EXPECT_LT(car->transform().position().y, 11.0f) << roll << " " << kmh;
        Destroy(&car->gameObject());
        loop.Tick(0.02f);
    }
}

}  // namespace

namespace {

// The turn helper's steering marker shows the front axle's steer angle: turned again when the
// angle moves, and set back when something else turned it while the angle held.
TEST_F(StabilityTest, TurnHelperSteeringMarkerFollowsTheFrontSteerAngle) {
    front->isGrounded = true;
    stability->TurnHelper();  // the first grounded step makes the markers
    ASSERT_TRUE(stability->steeringDirection);
    auto turnTo = [&](float degrees) {
        front->steerAngle = degrees;
        stability->TurnHelper();
        EXPECT_EQ(stability->steeringDirection->localRotation(), glm::normalize(AngleAxis(degrees, kVectorUp)))
            << degrees;
    };
    for (float degrees : {12.0f, 12.0f, -7.5f, -7.5f, 0.0f, 20.0f}) turnTo(degrees);
    stability->steeringDirection->SetLocalRotation(AngleAxis(90.0f, kVectorUp));
    turnTo(20.0f);
}

}  // namespace
