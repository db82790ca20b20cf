// Kavo_Differential on a real axle: a floating vehicle (no ground, no gravity) with one axle
// whose two physics wheels spin at rates the test chooses. The wheels' own components are
// switched off, so each physics wheel spins freely under the motor torque and damping set
// on it and settles at torque / damping rad/s.

#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/differential.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;       // one frame with exactly one physics step (s)
constexpr float kReceived = 100.0f;  // N·m from the gearbox
constexpr float kFinalDrive = 3.73f;
// 100 × 3.73 = 373 N·m, the whole that the expected shares are taken from.
constexpr float kT = kReceived * kFinalDrive;  // N·m shared between the wheels
constexpr float kSpinDamping = 10.0f;          // N·m per rad/s on the free physics wheels

// SetUp builds the vehicle, Spin brings the wheels to known rates and Frames lets the differential
// act on them. Tests change the differential's fields after SetUp, when it is already enabled.
class DifferentialTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time and settings are shared by the whole process, so they are reset before anything is
        // built that could read them.
        Time::Reset();
        Kavo_Settings::Reset();
        SceneObject* root = scene.CreateObject("car");
        // Kept inactive until the wheels and the axle are connected, so the components are first
        // enabled on a complete vehicle rather than a half-built one.
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        car->ineffectiveBehavior = true;
        SceneObject* manager = scene.CreateObject("Kavo_Axles", &root->transform());
        manager->AddComponent<Kavo_Axles>();
        axle = scene.CreateObject("Axle", &manager->transform())->AddComponent<Kavo_Axle>();
        // Wheel() parents its object to the axle, so the axle has to exist by now. Negative x is
        // the left side.
        left = Wheel("WheelCollider_L", -0.8f);
        right = Wheel("WheelCollider_R", 0.8f);
        axle->leftWheelCollider = left;
        axle->rightWheelCollider = right;
        differential =
            scene.CreateObject("Differential", &root->transform())->AddComponent<Kavo_Differential>();
        differential->connectedAxle = axle;
        root->SetActive(true);
        car->Rigid()->useGravity = false;
        for (Kavo_WheelCollider* w : {left, right}) {
            w->enabled = false;  // the test drives the physics wheels itself
            // A light wheel has little spin inertia, and inertia over damping sets how fast it
            // settles; this is what lets Spin reach its rates closely within its 60 frames.
            w->WheelCollider()->SetMass(1.0f);
            w->WheelCollider()->wheelDampingRate = kSpinDamping;
        }
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    Kavo_WheelCollider* Wheel(const std::string& name, float x) {
        SceneObject* o = scene.CreateObject(name, &axle->transform());
        o->transform().SetLocalPosition({x, 0.0f, 0.0f});
        return o->AddComponent<Kavo_WheelCollider>();
    }
    // Spins both physics wheels up to these rates (RPM) and holds them there.
    void Spin(float leftRPM, float rightRPM) {
        // A wheel stops accelerating when damping × speed equals the motor torque. For 300 RPM
        // that is 300 × 2π / 60 = 31.4 rad/s, times 10, or about 314 N·m.
        left->WheelCollider()->motorTorque = leftRPM * 2.0f * kPi / 60.0f * kSpinDamping;
        right->WheelCollider()->motorTorque = rightRPM * 2.0f * kPi / 60.0f * kSpinDamping;
        // These 60 frames (1.2 s) step the differential too, so torque received before Spin has
        // already been shared out when it returns.
        Frames(60);
        ASSERT_NEAR(left->WheelCollider()->rpm(), leftRPM, 1e-3f);
        ASSERT_NEAR(right->WheelCollider()->rpm(), rightRPM, 1e-3f);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }

    // The scene must be declared before the loop, which is built from it; members are destroyed in
    // reverse order, so the loop goes first.
    Scene scene;
    FrameLoop loop{scene};
    Kavo_CarController* car = nullptr;
    Kavo_Axle* axle = nullptr;
    Kavo_WheelCollider* left = nullptr;
    Kavo_WheelCollider* right = nullptr;
    Kavo_Differential* differential = nullptr;
};

// The two shares of a case add up to 1, which the sum check in the test relies on.
struct SplitCase {
    const char* what;
    DifferentialType type;
    float leftRPM, rightRPM;
    float leftShare, rightShare;  // of the torque after the final drive
};

// googletest prints a parameter through this operator, so a failing case shows its description
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.what; }

// Adds the parameter to the shared fixture here, so the plain tests below can use DifferentialTest
// without one.
class DifferentialSplit : public DifferentialTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(DifferentialSplit, SharesTheTorqueByTypeAndWheelSpeeds) {
    const SplitCase& c = GetParam();
    differential->differentialType = c.type;
    differential->finalDriveRatio = kFinalDrive;
    Spin(c.leftRPM, c.rightRPM);
    // Torque is handed over once the wheels hold their rates, and the single frame after it is
    // enough for the split to reach the axle.
    differential->ReceiveOutput(Kavo_Output{kReceived});
    Frames(1);

    EXPECT_NEAR(differential->producedTorqueAsNM, kT, 1e-3f);
    // For the limited case this is 0.4 × 373 = 149.2 N·m on the left, leaving 223.8 for the right.
    EXPECT_NEAR(differential->outputLeft, c.leftShare * kT, 0.01f) << c.what;
    EXPECT_NEAR(differential->outputRight, c.rightShare * kT, 0.01f) << c.what;
    // Nothing is lost or made up between the wheels.
    EXPECT_NEAR(differential->outputLeft + differential->outputRight, kT, 0.01f) << c.what;
    EXPECT_TRUE(axle->isPower);
    EXPECT_NEAR(axle->producedMotorTorqueNM_Left, c.leftShare * kT, 0.01f) << c.what;
    EXPECT_NEAR(axle->producedMotorTorqueNM_Right, c.rightShare * kT, 0.01f) << c.what;
}

// At 300 against 100 RPM the slip is 0.5. The open type shifts all of it from the faster wheel,
// 0.5 − 0.5 = 0 and 0.5 + 0.5 = 1; the limited type shifts 0.1, giving 0.4 and 0.6. The test does
// not set limitedSlipRatio, so the 80 % row depends on the component's initial value.
INSTANTIATE_TEST_SUITE_P(
    Types, DifferentialSplit,
    ::testing::Values(
        SplitCase{"open, left three times faster: all to the slower right", DifferentialType::Open, 300, 100,
                  0, 1},
        SplitCase{"open, right three times faster: all to the slower left", DifferentialType::Open, 100, 300,
                  1, 0},
        SplitCase{"open, equal speeds: even", DifferentialType::Open, 200, 200, 0.5f, 0.5f},
        SplitCase{"open, both at rest: even", DifferentialType::Open, 0, 0, 0.5f, 0.5f},
        SplitCase{"open, one wheel standing: never more than all of it", DifferentialType::Open, 300, 0, 0,
                  1},
        SplitCase{"limited 80 %: s = 0.5 x 0.2", DifferentialType::Limited, 300, 100, 0.4f, 0.6f},
        SplitCase{"locked: the slower wheel takes all", DifferentialType::FullLocked, 100, 300, 1, 0},
        SplitCase{"locked, both at rest: all to the right", DifferentialType::FullLocked, 0, 0, 0, 1},
        SplitCase{"direct: always even", DifferentialType::Direct, 300, 100, 0.5f, 0.5f}));

TEST_F(DifferentialTest, LimitedSlipStoresTheReducedSlipRatio) {
    differential->differentialType = DifferentialType::Limited;
    differential->limitedSlipRatio = 50.0f;
    Spin(300, 100);
    Frames(1);
    // The slip of 0.5 is halved by the 50 % limit: 0.5 × (1 − 0.5) = 0.25. The faster wheel
    // carries it as positive and the slower one as negative.
    EXPECT_NEAR(differential->wheelSlipRatio, 0.25f, 1e-4f);
    EXPECT_NEAR(differential->leftWheelSlipRatio, 0.25f, 1e-4f);
    EXPECT_NEAR(differential->rightWheelSlipRatio, -0.25f, 1e-4f);
    EXPECT_NEAR(differential->leftWheelRPM, 300.0f, 1e-3f);
}

TEST_F(DifferentialTest, OverriddenDifferentialIgnoresTorqueAndSetsTheAxleDirectly) {
    differential->overrideDifferential = true;
    differential->ReceiveOutput(Kavo_Output{kReceived});
    EXPECT_FLOAT_EQ(differential->receivedTorqueAsNM, 0.0f);

    differential->OverrideDifferential(120.0f, 80.0f);
    // The produced torque is the plain sum 120 + 80, with no final drive applied, and it is set at
    // once without a frame.
    EXPECT_FLOAT_EQ(differential->producedTorqueAsNM, 200.0f);
    EXPECT_TRUE(axle->isPower);
    EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Left, 120.0f);
    EXPECT_FLOAT_EQ(axle->producedMotorTorqueNM_Right, 80.0f);
    Spin(300, 100);  // its physics step does nothing while overridden
    EXPECT_FLOAT_EQ(differential->outputLeft, 120.0f);
    // Still zero although the physics wheel turns at 300 RPM, which shows that the step never read
    // the speeds.
    EXPECT_FLOAT_EQ(differential->leftWheelRPM, 0.0f);
}

TEST_F(DifferentialTest, WithoutAConnectedAxleTheStepDoesNothing) {
    differential->connectedAxle = nullptr;
    differential->ReceiveOutput(Kavo_Output{kReceived});
    Frames(2);
    // Receiving only stores the torque; turning it into output is the step's work, and that needs
    // the axle.
    EXPECT_FLOAT_EQ(differential->receivedTorqueAsNM, kReceived);
    EXPECT_FLOAT_EQ(differential->producedTorqueAsNM, 0.0f);
    EXPECT_FLOAT_EQ(differential->outputLeft, 0.0f);
    EXPECT_FALSE(axle->isPower);
}

TEST_F(DifferentialTest, EnablingRegistersWithTheVehicleAndClearsTheOutputs) {
    differential->ReceiveOutput(Kavo_Output{kReceived});
    Spin(300, 100);
    // Makes sure there is something to clear. The right wheel is the slower one, so it gets torque
    // under each of the types tested above.
    ASSERT_GT(differential->outputRight, 0.0f);
    // Empties the vehicle's slot, so the check below can pass only if enabling fills it again.
    car->SetDifferential(nullptr);
    differential->enabled = false;
    // No frame runs between this and the checks, so the zeros come from enabling itself and not
    // from a later step.
    differential->enabled = true;
    EXPECT_EQ(car->Differential(), differential);
    EXPECT_FLOAT_EQ(differential->outputLeft, 0.0f);
    EXPECT_FLOAT_EQ(differential->outputRight, 0.0f);
    EXPECT_FLOAT_EQ(differential->producedTorqueAsNM, 0.0f);
    EXPECT_FLOAT_EQ(differential->wheelSlipRatio, 0.0f);
    EXPECT_FLOAT_EQ(differential->leftWheelRPM, 0.0f);
    EXPECT_FLOAT_EQ(differential->rightWheelSlipRatio, 0.0f);
    EXPECT_FLOAT_EQ(differential->receivedTorqueAsNM, kReceived);  // kept
}

}  // namespace
