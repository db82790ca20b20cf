// The vehicle input component's driving aids and its reactions to the manager's events.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../vehicle/vehicle_part_test.h"

#include "input/camera_exterior.h"
#include "input/input_manager.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/wheel_collider.h"
#include "presentation/lights.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/events.h"
#include "vehicle/gearbox.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

// Builds a whole car (engine, gearbox, two axles, four wheels and the input component) and checks
// what the input component makes of the driver's values. Most checks go through Drive, which fills
// the manager's shared record and has the input component read it at once, so the results can be
// compared without running a frame. The car's state, such as speed or reversingNow, is set by hand
// just before. The event tests instead call the manager's methods and, where the effect takes
// time, run frames until it has come through.
class VehicleInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        Kavo_Settings::Instance()->overrideBehavior = false;
        Kavo_Settings::Instance()->useNewInputSystem = false;
        root = scene.CreateObject("car");
        // The car stays inactive while it is put together, so its components first come on at
        // SetActive(true) below, with the wheels assigned to their axles and the input's settings
        // in place.
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        engine = scene.CreateObject("Engine", &root->transform())->AddComponent<Kavo_Engine>();
        gearbox = scene.CreateObject("Gearbox", &root->transform())->AddComponent<Kavo_Gearbox>();
        SceneObject* manager = scene.CreateObject("Kavo_Axles", &root->transform());
        manager->AddComponent<Kavo_Axles>();
        front = scene.CreateObject("Front", &manager->transform())->AddComponent<Kavo_Axle>();
        front->leftWheelCollider = Wheel("FL", {-0.8f, 0, 1.3f});
        front->rightWheelCollider = Wheel("FR", {0.8f, 0, 1.3f});
        rear = scene.CreateObject("Rear", &manager->transform())->AddComponent<Kavo_Axle>();
        rear->leftWheelCollider = Wheel("RL", {-0.8f, 0, -1.4f});
        rear->rightWheelCollider = Wheel("RR", {0.8f, 0, -1.4f});
        input = scene.CreateObject("Input", &root->transform())->AddComponent<Kavo_Input>();
        input->steeringCurve = AnimationCurve{};  // shaping tested on its own below
        input->counterSteering = false;
        input->steeringLimiter = false;
        root->SetActive(true);
        // The scene has no ground, so with gravity the car would fall and its speed would disturb
        // the tests that run frames.
        car->Rigid()->useGravity = false;
        // This shares the manager's own record instead of copying it: what Drive writes through
        // the pointer is what the manager holds.
        record = Kavo_InputManager::Instance()->inputs;
        Frame();
    }
    // The settings are one instance shared by all tests in the program, so changes such as
    // useInputDebugger must not leak into the next test.
    void TearDown() override { Kavo_Settings::Reset(); }
    Kavo_WheelCollider* Wheel(const std::string& n, const Vector3& p) {
        SceneObject* w = scene.CreateObject(n, &root->transform());
        w->transform().SetLocalPosition(p);
        w->AddComponent<WheelCollider>();
        return w->AddComponent<Kavo_WheelCollider>();
    }
    // The manager rewrites the record from the (idle) keyboard every frame, so the test's
    // values go in after the manager and before the vehicle input reads them.
    void Drive(const Kavo_Inputs& values) {
        *record = values;
        input->ReadInputs(record);
    }
    // One frame of 0.02 s holds one physics step; the preset test splits it into two of 0.01 s to
    // see the moment before the step.
    void Frame() { loop.Tick(0.02f); }
    // All four wheels get the same slip, so the mean over them is simply the value passed in.
    void SetSideSlip(float slip) {
        for (Kavo_Axle* a : {front, rear}) {
            a->leftWheelCollider->wheelSlipAmountSideways = slip;
            a->rightWheelCollider->wheelSlipAmountSideways = slip;
        }
    }

    // Declared before the loop that refers to it: members are destroyed in reverse order, so the
    // loop goes first. The plain pointers below point to objects and components made through this
    // scene.
    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Engine* engine = nullptr;
    Kavo_Gearbox* gearbox = nullptr;
    Kavo_Axle* front = nullptr;
    Kavo_Axle* rear = nullptr;
    Kavo_Input* input = nullptr;
    std::shared_ptr<Kavo_Inputs> record;
};

TEST_F(VehicleInputTest, AVehicleWithoutControlHoldsItsHandbrake) {
    car->canControl = false;
    // The first five values are throttle, brake, steering, handbrake and clutch. The handbrake
    // goes in as 0 and must come out as 1, while the other controls go in at 1 and come out as 0.
    Drive({1, 1, 1, 0, 1, 1, {}});
    EXPECT_EQ(input->throttleInput, 0.0f);
    EXPECT_EQ(input->steerInput, 0.0f);
    EXPECT_EQ(input->brakeInput, 0.0f);
    EXPECT_EQ(input->handbrakeInput, 1.0f);
    EXPECT_EQ(input->clutchInput, 0.0f);
    EXPECT_EQ(input->nosInput, 0.0f);
}

TEST_F(VehicleInputTest, TheRecordIsClampedAndReachesTheControllerAndItsAxlesAtOnce) {
    // Pedals are held to 0..1 and steering to -1..1: throttle 2 becomes 1, brake -1 becomes 0 and
    // steering -3 becomes -1. The handbrake and clutch are in range and pass unchanged.
    Drive({2.0f, -1.0f, -3.0f, 0.5f, 0.2f, 0.0f, {}});
    EXPECT_EQ(input->throttleInput, 1.0f);
    EXPECT_EQ(input->brakeInput, 0.0f);
    EXPECT_EQ(input->steerInput, -1.0f);
    // Handed over in the same call: no frame step of the controller or the axles in between.
    EXPECT_EQ(car->throttleInput_P, 1.0f);
    EXPECT_EQ(car->steerInput_P, -1.0f);
    EXPECT_EQ(car->handbrakeInput_P, 0.5f);
    EXPECT_EQ(car->clutchInput_P, 0.2f);
    for (const Kavo_Axle* axle : {front, rear}) {
        EXPECT_EQ(axle->throttleInput, 1.0f);
        EXPECT_EQ(axle->steerInput, -1.0f);
        EXPECT_EQ(axle->brakeInput, 0.0f);
        EXPECT_EQ(axle->handbrakeInput, 0.5f);
    }
}

TEST_F(VehicleInputTest, AnInputThatIsNotANumberReadsAsZeroWithOneWarning) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN comes in as throttle in both calls and infinity as steering in the first. These three
    // bad values must give one warning in total, and the good brake value beside them still gets
    // through.
    Drive({nan, 0.5f, std::numeric_limits<float>::infinity(), 0, 0, 0, {}});
    Drive({nan, 0.5f, 0, 0, 0, 0, {}});
    EXPECT_EQ(input->throttleInput, 0.0f);
    EXPECT_EQ(input->brakeInput, 0.5f);
    EXPECT_EQ(car->steerInput_P, 0.0f);
    EXPECT_EQ(front->steerInput, 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "throttleInput"));
    Frame();
    EXPECT_TRUE(std::isfinite(front->steerAngle));
}

// The preset's steering values reach the input through the registry's event, one physics
// step later like the rest of the vehicle, and never for a vehicle that ignores presets.
TEST_F(VehicleInputTest, APresetChangeReachesTheInputOnePhysicsStepLater) {
    const BehaviorType& drift = Kavo_Settings::Instance()->behaviorTypes[1];
    ASSERT_FALSE(drift.limitSteering);
    // The limiter starts switched on because the preset has it off, as asserted above; otherwise
    // its arrival could not be seen.
    input->counterSteering = false;
    input->steeringLimiter = true;
    input->counterSteerFactor = 0.5f;

    car->ineffectiveBehavior = true;
    Kavo_SceneManager::SetBehavior(1);
    // Two full frames give the preset more than the one physics step it needs, so an unchanged
    // limiter means it was refused and not merely late.
    Frame();
    Frame();
    EXPECT_TRUE(input->steeringLimiter) << "an ineffective vehicle keeps its own values";

    car->ineffectiveBehavior = false;
    // The preset is set again because the first call passed the vehicle by while it was
    // ineffective.
    Kavo_SceneManager::SetBehavior(1);
    loop.Tick(0.01f);  // a frame without a physics step: not yet
    EXPECT_TRUE(input->steeringLimiter);
    loop.Tick(0.01f);  // the step
    EXPECT_EQ(input->steeringLimiter, drift.limitSteering);
    EXPECT_EQ(input->counterSteering, drift.counterSteering);
    // Clamped into the preset's range.
    EXPECT_FLOAT_EQ(input->counterSteerFactor, drift.counterSteeringMinimum);
    EXPECT_FLOAT_EQ(input->steeringCurve.Evaluate(0.0f), 1.0f) << "full lock stays full lock at rest";
}

TEST_F(VehicleInputTest, HoldingTheBrakeAtAStandstillEngagesReverse) {
    car->speed = 0.5f;
    // 0.74 and 0.75 close in on the brake threshold from both sides. No frame runs in between, so
    // the speed stays at the 0.5 set above.
    Drive({0, 0.74f, 0, 0, 0, 0, {}});
    EXPECT_FALSE(gearbox->reverseGearEngaged);
    Drive({0, 0.75f, 0, 0, 0, 0, {}});
    EXPECT_TRUE(gearbox->reverseGearEngaged);
    EXPECT_EQ(gearbox->currentGear, 0);
}

TEST_F(VehicleInputTest, ReleasingTheBrakeLeavesReverseOnlyWhenNearlyStopped) {
    car->reversingNow = true;
    gearbox->reverseGearEngaged = true;
    // Backwards speed is negative, so the test for nearly stopped has to go by its size: -3 keeps
    // reverse engaged, -0.5 releases it.
    car->speed = -3.0f;  // still rolling backwards
    Drive({0, 0, 0, 0, 0, 0, {}});
    EXPECT_TRUE(gearbox->reverseGearEngaged);
    car->speed = -0.5f;
    Drive({0, 0, 0, 0, 0, 0, {}});
    EXPECT_FALSE(gearbox->reverseGearEngaged);
}

TEST_F(VehicleInputTest, InReverseThePedalsSwap) {
    // With the automatic reverse out of the way, reversingNow alone decides the swap: throttle 0.3
    // and brake 0.6 come out as 0.6 and 0.3.
    input->autoReverse = false;
    car->reversingNow = true;
    Drive({0.3f, 0.6f, 0, 0, 0, 0, {}});
    EXPECT_FLOAT_EQ(input->throttleInput, 0.6f);
    EXPECT_FLOAT_EQ(input->brakeInput, 0.3f);
}

TEST_F(VehicleInputTest, NoThrottleWhileShifting) {
    car->shiftingNow = true;
    Drive({1, 0, 0, 0, 0, 0, {}});
    EXPECT_EQ(input->throttleInput, 0.0f);
}

TEST_F(VehicleInputTest, CounterSteerAddsNothingAtFullLock) {
    input->counterSteering = true;
    input->counterSteerFactor = 0.5f;
    SetSideSlip(0.4f);
    Drive({0, 0, 1.0f, 0, 0, 0, {}});
    EXPECT_FLOAT_EQ(input->steerInput, 1.0f);
    Drive({0, 0, 0.0f, 0, 0, 0, {}});
    // Side slip 0.4 times the factor 0.5 gives 0.2. With the wheel centred that is the whole
    // steering; at full lock, above, the sum stays at 1.
    EXPECT_FLOAT_EQ(input->steerInputCounter, 0.2f);
    EXPECT_FLOAT_EQ(input->steerInput, 0.2f);
}

TEST_F(VehicleInputTest, SteeringLimiterFollowsTheMeanSideSlip) {
    input->steeringLimiter = true;
    car->speed = 60.0f;
    struct Case {
        float slip, driver, expected;
    };
    // The figures fit a clamp of the driver's steering to plus or minus (1 - |mean slip|), lower
    // end tested first. Slip 0.3 leaves 0.7 either way. Slip 1.5 gives a limit of -0.5, so the
    // ends cross and -1 comes out as 0.5. Slip 2.5 puts the lower end at 1.5, which the steering
    // range then cuts to 1.
    for (const Case c : {Case{0.3f, 1.0f, 0.7f}, Case{0.3f, -1.0f, -0.7f}, Case{1.5f, -1.0f, 0.5f},
                         Case{-1.5f, 1.0f, -0.5f}, Case{2.5f, 0.0f, 1.0f}}) {
        SetSideSlip(c.slip);
        Drive({0, 0, c.driver, 0, 0, 0, {}});
        EXPECT_NEAR(input->steerInput, c.expected, 1e-5f) << c.slip << " " << c.driver;
    }
    car->speed = 4.0f;  // below 5 km/h: neither the limiter nor the curve
    // This curve starts falling from 1 as soon as the car moves, so a result of exactly 1 at speed
    // 4 shows that it was not applied.
    input->steeringCurve = AnimationCurve{{0.0f, 1.0f}, {100.0f, 0.2f}, {200.0f, 0.15f}};
    Drive({0, 0, 1.0f, 0, 0, 0, {}});
    EXPECT_FLOAT_EQ(input->steerInput, 1.0f);
}

TEST_F(VehicleInputTest, DefaultCurveScalesFullSteeringToAFifthAtHundred) {
    // SetUp emptied the curve, so the default one is taken from a freshly built component. At
    // speed 100 it turns full steering of 1 into 0.2.
    input->steeringCurve = Kavo_Input().steeringCurve;
    car->speed = 100.0f;
    Drive({0, 0, 1.0f, 0, 0, 0, {}});
    EXPECT_FLOAT_EQ(input->steerInput, 0.2f);
}

TEST_F(VehicleInputTest, StartEngineTogglesAndIgnoresPressesWhileCranking) {
    ASSERT_TRUE(engine->engineRunning);
    Kavo_InputManager::Instance()->StartEngine();
    EXPECT_FALSE(engine->engineRunning);  // a press while running stops it
    Kavo_InputManager::Instance()->StartEngine();
    EXPECT_TRUE(engine->engineStarting);
    Kavo_InputManager::Instance()->StartEngine();  // cranking: nothing
    EXPECT_TRUE(engine->engineStarting);
    // 55 frames of 0.02 s make 1.1 s, enough for the cranking to end with the engine running.
    for (int i = 0; i < 55; ++i) Frame();
    EXPECT_TRUE(engine->engineRunning);
}

TEST_F(VehicleInputTest, EventsReachOnlyVehiclesUnderControl) {
    gearbox->automaticTransmission = false;  // it would shift down at a standstill
    car->canControl = false;
    gearbox->currentGear = 2;
    Kavo_InputManager::Instance()->GearShiftUp();
    // A shift takes time, so 0.4 s pass before the gear is read; checked at once, it would be
    // unchanged even if the press had been accepted.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(gearbox->currentGear, 2);
    car->canControl = true;
    // One press must lead from 2 to 3. Reaching 4 would mean that the press ignored earlier had
    // been kept and carried out now.
    Kavo_InputManager::Instance()->GearShiftUp();
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(gearbox->currentGear, 3);
}

TEST_F(VehicleInputTest, LightEventsToggleTheSwitchesAndAnIndicatorTakesOverFromTheHazards) {
    auto* lights = scene.CreateObject("Lights", &root->transform())->AddComponent<Kavo_Lights>();
    ASSERT_EQ(car->Lights(), lights);
    Kavo_Settings::Instance()->useInputDebugger = true;
    std::vector<std::string> said;
    // The handler writes into the local list, so the subscription is a local too and does not
    // outlive the test.
    const Subscription heard =
        Kavo_Events::OnKavoUIInformer().Subscribe([&](const std::string& m) { said.push_back(m); });
    Kavo_InputManager* m = Kavo_InputManager::Instance();
    m->LowBeamHeadlights();
    m->HighBeamHeadlights();
    // The second press switches the high beam off again, while the low beam stays on.
    m->HighBeamHeadlights();
    EXPECT_TRUE(lights->lowBeamHeadlights);
    EXPECT_FALSE(lights->highBeamHeadlights);

    m->Indicatorlights();  // hazards on, then the left indicator: hazards off, left on
    m->IndicatorLeftlights();
    EXPECT_TRUE(lights->indicatorsLeft);
    EXPECT_FALSE(lights->indicatorsAll);
    m->IndicatorRightlights();
    EXPECT_TRUE(lights->indicatorsRight);
    EXPECT_FALSE(lights->indicatorsLeft);
    m->Indicatorlights();
    EXPECT_TRUE(lights->indicatorsAll);
    EXPECT_FALSE(lights->indicatorsRight);
    // Seven presses give seven messages, in order. A switch that goes off because another takes
    // over is not announced: the left indicator ends the hazards, yet only its own change is
    // reported.
    const std::vector<std::string> expected{
        "Switched Low Beam Lights To True",   "Switched High Beam Lights To True",
        "Switched High Beam Lights To False", "Switched All Indicators To True",
        "Switched Left Indicators To True",   "Switched Right Indicators To True",
        "Switched All Indicators To True"};
    EXPECT_EQ(said, expected);

    Frame();  // the controller mirrors the switches
    EXPECT_TRUE(car->lowBeamLights);
    EXPECT_TRUE(car->indicatorsAllLights);
    EXPECT_FALSE(car->indicatorsRightLights);

    car->canControl = false;  // a vehicle out of the player's hands ignores the switches
    m->LowBeamHeadlights();
    m->Indicatorlights();
    // Both switches were on before these presses, so a press that got through would have turned
    // them off.
    EXPECT_TRUE(lights->lowBeamHeadlights);
    EXPECT_TRUE(lights->indicatorsAll);
}

}  // namespace

// The input folder's parts share the vehicle parts' base and its checks.
namespace vehicle_part_test {
using InputParts = ::testing::Types<Kavo_Input, Kavo_Exterior_Cameras>;
// The macro finds the suite and its registered tests by name, which is why it stands in the
// namespace of the shared vehicle part tests and not in the unnamed one above.
INSTANTIATE_TYPED_TEST_SUITE_P(Input, VehiclePartTest, InputParts);
}  // namespace vehicle_part_test
