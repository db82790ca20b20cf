// Kavo_Clutch in a small headless scene: a vehicle root with a controller and the clutch on
// a child object. The controller is left disabled so that its per-frame mirror does not
// overwrite the engine speed, road speed and inputs each test sets by hand.

#include <gtest/gtest.h>

#include "torque_sink.h"

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/clutch.h"
#include "vehicle/output.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;  // one frame with exactly one physics step (s)

using vehicle_test::TorqueSink;

struct Vehicle {
    Kavo_CarController* car;
    Kavo_Clutch* clutch;
    TorqueSink* sink;
};

class ClutchTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    Vehicle Build() {
        SceneObject* root = scene.CreateObject("Vehicle");
        root->SetActive(false);
        auto* car = root->AddComponent<Kavo_CarController>();
        car->enabled = false;
        car->componentsTaken = true;  // slots hold only what registers itself
        auto* clutch = scene.CreateObject("Clutch", &root->transform())->AddComponent<Kavo_Clutch>();
        auto* sink = scene.CreateObject("Sink", &root->transform())->AddComponent<TorqueSink>();
        clutch->outputEvent.persistentReceivers.push_back(sink);
        root->SetActive(true);
        return {car, clutch, sink};
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }

    Scene scene;
    FrameLoop loop{scene};
};

TEST_F(ClutchTest, EnablingRegistersWithTheControllerAndOpensTheClutch) {
    Vehicle v = Build();
    EXPECT_EQ(v.car->Clutch(), v.clutch);
    v.clutch->clutchInput = v.clutch->clutchInputRaw = 0.2f;
    v.clutch->producedTorqueAsNM = 50.0f;
    v.clutch->enabled = false;
    v.clutch->enabled = true;
    EXPECT_FLOAT_EQ(v.clutch->clutchInput, 1.0f);
    EXPECT_FLOAT_EQ(v.clutch->clutchInputRaw, 1.0f);
    EXPECT_FLOAT_EQ(v.clutch->producedTorqueAsNM, 0.0f);
}

// Above engageRPM the throttle closes the clutch: to half at standstill, fully at 20 km/h;
// 25 % throttle closes it as far as a full pedal does.
// The target is eased in by 40 % of the gap per frame (0.02 s steps × 20).
TEST_F(ClutchTest, AutomaticClutchEngagesWithThrottleAndRoadSpeed) {
    struct Case {
        float rpm, speed, throttle, gear;
        float firstFrame, target;
    };
    const Case cases[] = {
        {1000.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f},     // at rest, no throttle: open
        {1000.0f, 0.0f, 1.0f, 1.0f, 0.8f, 0.5f},     // full throttle at rest: half
        {1000.0f, 10.0f, 1.0f, 1.0f, 0.7f, 0.25f},   // 10 km/h
        {1000.0f, -10.0f, 1.0f, 1.0f, 0.7f, 0.25f},  // reversing counts the same
        {1000.0f, 0.0f, 0.25f, 1.0f, 0.8f, 0.5f},    // from 25 % throttle on: as far as full
        {1000.0f, 0.0f, 0.125f, 1.0f, 0.9f, 0.75f},  // half of that at rest
        {1000.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},     // in neutral the throttle does not count
        {1000.0f, 20.0f, 0.0f, 1.0f, 0.0f, 0.0f},    // from 20 km/h engaged at once
        {1000.0f, -25.0f, 0.0f, 1.0f, 0.0f, 0.0f},   // … backwards as well
        {800.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f},      // engine at engageRPM: open
        {800.0f, 50.0f, 1.0f, 1.0f, 1.0f, 1.0f},     // … whatever the speed
    };
    for (const Case& c : cases) {
        Vehicle v = Build();
        v.car->engineRPM = c.rpm;
        v.car->speed = c.speed;
        v.car->throttleInput_V = c.throttle;
        v.car->gearInput_V = c.gear;
        Frames(1);
        EXPECT_NEAR(v.clutch->clutchInputRaw, c.firstFrame, 1e-5f) << c.rpm << " RPM, " << c.speed << " km/h";
        Frames(60);
        EXPECT_NEAR(v.clutch->clutchInputRaw, c.target, 1e-5f) << c.rpm << " RPM, " << c.speed << " km/h";
        EXPECT_NEAR(v.clutch->clutchInput, c.target, 1e-3f) << c.rpm << " RPM, " << c.speed << " km/h";
        v.car->gameObject().SetActive(false);
    }
}

TEST_F(ClutchTest, HandbrakeAndShiftingOpenTheClutchAtAnySpeed) {
    struct Case {
        float handbrake;
        bool shifting, automatic;
        float raw;
    };
    const Case cases[] = {
        {0.74f, false, true, 0.0f},  // engaged at 50 km/h
        {0.75f, false, true, 1.0f}, {1.0f, false, true, 1.0f},
        {0.0f, true, true, 1.0f},   {0.75f, false, false, 1.0f},  // the pedal is overruled as well
        {0.0f, true, false, 1.0f},  {0.0f, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        Vehicle v = Build();
        v.clutch->automaticClutch = c.automatic;
        v.car->engineRPM = 3000.0f;
        v.car->speed = 50.0f;
        v.car->throttleInput_V = v.car->gearInput_V = 1.0f;
        v.car->clutchInput_P = 0.0f;
        v.car->handbrakeInput_V = c.handbrake;
        v.car->shiftingNow = c.shifting;
        Frames(1);
        EXPECT_FLOAT_EQ(v.clutch->clutchInputRaw, c.raw)
            << "handbrake " << c.handbrake << " shifting " << c.shifting;
        v.car->gameObject().SetActive(false);
    }
}

TEST_F(ClutchTest, ManualClutchFollowsThePedalThroughTheSmoothing) {
    Vehicle v = Build();
    v.clutch->automaticClutch = false;
    v.car->engineRPM = 0.0f;  // would hold an automatic clutch open
    v.car->clutchInput_P = 0.3f;
    Frames(1);
    EXPECT_FLOAT_EQ(v.clutch->clutchInputRaw, 0.3f);
    EXPECT_LT(v.clutch->clutchInput, 1.0f);  // on its way, not there yet
    EXPECT_GT(v.clutch->clutchInput, 0.4f);
    float previous = v.clutch->clutchInput;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(v.clutch->clutchInput, previous);
        EXPECT_GE(v.clutch->clutchInput, 0.3f);  // never past the target
        previous = v.clutch->clutchInput;
    }
    EXPECT_NEAR(v.clutch->clutchInput, 0.3f, 1e-3f);
}

// The controller's push of the driver's inputs moves a manual clutch's target to the pedal at
// once, so the next physics step passes the torque of it; the smoothed position waits for the
// frame step, and the automatic or overridden clutch is not touched.
TEST_F(ClutchTest, TheDriversPedalSetsAManualClutchsTargetWhenTheControllerTakesIt) {
    struct Case {
        bool automatic, overridden, shifting;
        float handbrake;
        float raw;
    };
    const Case cases[] = {
        {false, false, false, 0.0f, 0.3f},   // the pedal
        {false, false, true, 0.0f, 1.0f},    // held open while shifting
        {false, false, false, 0.75f, 1.0f},  // and with the handbrake pulled
        {true, false, false, 0.0f, 0.6f},    // the automatic clutch keeps its target
        {false, true, false, 0.0f, 0.6f},    // so does an overridden one
    };
    for (const Case& c : cases) {
        Vehicle v = Build();
        v.clutch->automaticClutch = c.automatic;
        v.clutch->overrideClutch = c.overridden;
        v.clutch->clutchInput = v.clutch->clutchInputRaw = 0.6f;
        v.car->shiftingNow = c.shifting;
        v.car->handbrakeInput_V = c.handbrake;
        Kavo_PlayerInputs driver;
        driver.clutchInput = 0.3f;
        v.car->SetPlayerInputs(driver);
        EXPECT_FLOAT_EQ(v.clutch->clutchInputRaw, c.raw)
            << "automatic " << c.automatic << " overridden " << c.overridden << " shifting " << c.shifting
            << " handbrake " << c.handbrake;
        EXPECT_FLOAT_EQ(v.clutch->clutchInput, 0.6f) << "the smoothing is the frame step's";
        v.car->gameObject().SetActive(false);
    }
}

TEST_F(ClutchTest, TorqueIsScaledByTheTargetPositionNotTheSmoothedOne) {
    Vehicle v = Build();
    v.clutch->overrideClutch = true;
    v.clutch->OverrideInput(1.0f);  // smoothed position fully open throughout
    for (const auto& [raw, torque] :
         {std::pair{0.0f, 100.0f}, std::pair{0.25f, 75.0f}, std::pair{1.0f, 0.0f}}) {
        v.clutch->clutchInputRaw = raw;
        v.clutch->ReceiveOutput(Kavo_Output{100.0f});
        Frames(1);
        EXPECT_FLOAT_EQ(v.clutch->receivedTorqueAsNM, 100.0f);
        EXPECT_FLOAT_EQ(v.clutch->producedTorqueAsNM, torque) << raw;
        EXPECT_FLOAT_EQ(v.sink->received, torque) << raw;
    }
    // Overridden, the per-frame step leaves both positions alone.
    EXPECT_FLOAT_EQ(v.clutch->clutchInput, 1.0f);
    v.clutch->OverrideInput(0.3f);
    Frames(3);
    EXPECT_FLOAT_EQ(v.clutch->clutchInput, 0.3f);
    EXPECT_FLOAT_EQ(v.clutch->clutchInputRaw, 1.0f);
}

}  // namespace
