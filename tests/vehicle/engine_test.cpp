// Kavo_Engine in a small headless scene: a vehicle root with a controller and the engine on
// a child object. The controller is left disabled so that its per-frame mirror does not
// overwrite the fields each test sets by hand (throttle, clutch, gear, wheel speed).

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "torque_sink.h"

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/output.h"

namespace {

using namespace platform;

constexpr float kStep = 0.02f;  // one frame with exactly one physics step (s)

using vehicle_test::TorqueSink;

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        SceneObject* root = scene.CreateObject("Vehicle");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        car->enabled = false;
        car->componentsTaken = true;  // slots hold only what registers itself
        engine = scene.CreateObject("Engine", &root->transform())->AddComponent<Kavo_Engine>();
        sink = scene.CreateObject("Sink", &root->transform())->AddComponent<TorqueSink>();
        engine->outputEvent.persistentReceivers.push_back(sink);
    }
    // Activates the vehicle (the engine's OnEnable runs) after the test configured it.
    void Activate() { car->gameObject().SetActive(true); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }
    // Torque tests: engine speed held from outside, fuel set by hand, flat torque curve.
    void HoldSpeed(float rpm, float fuel) {
        engine->NMCurve = AnimationCurve::Constant(0.0f, 10000.0f, 1.0f);
        engine->overrideEngineRPM = true;
        engine->OverrideRPM(rpm);
        engine->fuelInput = fuel;
    }

    Scene scene;
    FrameLoop loop{scene};
    Kavo_CarController* car = nullptr;
    Kavo_Engine* engine = nullptr;
    TorqueSink* sink = nullptr;
};

TEST_F(EngineTest, EnablingRegistersWithTheControllerAndStartsAtIdle) {
    engine->cutFuel = true;
    engine->turboChargePsi = engine->turboChargePsi_Old = 5.0f;
    engine->fuelInput = engine->idleInput = 0.7f;
    engine->engineStarting = true;
    Activate();
    EXPECT_EQ(car->Engine(), engine);
    EXPECT_FLOAT_EQ(engine->engineRPM, 750.0f);
    EXPECT_FLOAT_EQ(engine->wantedEngineRPMRaw, 750.0f);
    EXPECT_FALSE(engine->cutFuel || engine->engineStarting);
    EXPECT_EQ(engine->fuelInput + engine->idleInput + engine->turboChargePsi + engine->turboChargePsi_Old,
              0.0f);

    // Configured stopped: it comes up at rest.
    engine->enabled = false;
    engine->engineRunning = false;
    engine->engineRPM = 3000.0f;
    engine->enabled = true;
    EXPECT_FLOAT_EQ(engine->engineRPM, 0.0f);
    EXPECT_FLOAT_EQ(engine->wantedEngineRPMRaw, 0.0f);
}

TEST_F(EngineTest, FuelInputCombinesThrottleAndIdleEachFrame) {
    struct Case {
        float rpm, throttle;
        bool running, cut;
        float idle, fuel;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true, false, 1.0f, 1.0f},     // at rest: full idle throttle
        {450.0f, 0.0f, true, false, 0.5f, 0.5f},   // half of the 900 RPM threshold
        {900.0f, 0.0f, true, false, 0.0f, 0.0f},   // 1.2 × idle speed: no idle throttle
        {1500.0f, 0.3f, true, false, 0.0f, 0.3f},  // above idle: the throttle alone
        {450.0f, 0.3f, true, false, 0.5f, 0.8f},   // throttle and idle add up
        {450.0f, 0.8f, true, false, 0.5f, 1.0f},   // … clamped to 1
        {7000.0f, 1.0f, true, false, 0.0f, 0.0f},  // at maxEngineRPM
        {3000.0f, 1.0f, true, true, 0.0f, 0.0f},   // fuel cut
        {450.0f, 0.8f, false, false, 0.0f, 0.0f},  // stopped
    };
    Activate();
    // Frames shorter than a step run the per-frame input step alone, leaving the speed as set.
    for (const Case& c : cases) {
        engine->engineRPM = c.rpm;
        engine->engineRunning = c.running;
        engine->cutFuel = c.cut;
        car->throttleInput_P = c.throttle;
        loop.Tick(0.001f);
        ASSERT_EQ(loop.stepsLastFrame(), 0);
        EXPECT_FLOAT_EQ(engine->idleInput, c.idle) << "rpm " << c.rpm;
        EXPECT_FLOAT_EQ(engine->fuelInput, c.fuel) << "rpm " << c.rpm << " throttle " << c.throttle;
    }

    // While the speed is overridden the inputs are left alone.
    engine->overrideEngineRPM = true;
    engine->fuelInput = 0.4f;
    loop.Tick(0.001f);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.4f);
}

// The controller's push of the driver's inputs sets the fuel at once, before any frame step,
// by the same rule; an overridden or disabled engine keeps its fuel.
TEST_F(EngineTest, TheDriversThrottleSetsTheFuelWhenTheControllerTakesIt) {
    Activate();
    Kavo_PlayerInputs driver;
    driver.throttleInput = 0.6f;
    engine->engineRPM = 450.0f;  // half the idle threshold: idle throttle 0.5
    car->SetPlayerInputs(driver);
    EXPECT_FLOAT_EQ(engine->idleInput, 0.5f);
    EXPECT_FLOAT_EQ(engine->fuelInput, 1.0f);
    engine->engineRPM = 1500.0f;
    car->SetPlayerInputs(driver);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.6f);

    driver.throttleInput = 0.2f;
    engine->overrideEngineRPM = true;
    car->SetPlayerInputs(driver);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.6f) << "overridden";
    engine->overrideEngineRPM = false;
    engine->enabled = false;
    engine->fuelInput = 0.6f;
    car->SetPlayerInputs(driver);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.6f) << "disabled";
}

TEST_F(EngineTest, RevLimiterCutsFuelFrom99_5PercentAndRestoresItBelow) {
    Activate();
    engine->engineFriction = 0.0f;  // the speed stays where it is put
    car->clutchInput_V = 1.0f;      // clutch pressed: the wheels do not pull
    const auto holdAt = [&](float rpm) {
        engine->wantedEngineRPMRaw = engine->engineRPM = rpm;
        engine->engineVelocity = 0.0f;
        Frames(1);
    };

    for (const auto& [rpm, cut] :
         std::vector<std::pair<float, bool>>{{6960.0f, false}, {6965.0f, true}, {7000.0f, true}}) {
        holdAt(rpm);
        EXPECT_EQ(engine->cutFuel, cut) << rpm;
    }

    car->throttleInput_P = 1.0f;
    holdAt(6965.0f);
    EXPECT_TRUE(engine->cutFuel);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);
    holdAt(6964.0f);
    EXPECT_FALSE(engine->cutFuel);
    EXPECT_FLOAT_EQ(engine->fuelInput, 1.0f);

    // Without the limiter the flag belongs to whoever set it (the speed limiter).
    engine->engineRevLimiter = false;
    engine->cutFuel = true;
    holdAt(5000.0f);
    EXPECT_TRUE(engine->cutFuel);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);
}

TEST_F(EngineTest, TurboBoostAndTorqueFactorFollowSpeedAndFuel) {
    struct Case {
        float rpm, fuel, psi, torque;
    };
    const Case cases[] = {
        {3500.0f, 1.0f, 0.0f, 300.0f},   // half speed: no boost yet
        {5250.0f, 1.0f, 6.0f, 412.5f},   // factor 1.375
        {7000.0f, 1.0f, 12.0f, 525.0f},  // full boost, factor 1.75
        {7000.0f, 0.5f, 6.0f, 206.25f},  // half fuel: half boost on half torque
    };
    Activate();
    engine->turboCharged = true;
    for (const Case& c : cases) {
        HoldSpeed(c.rpm, c.fuel);
        Frames(1);
        EXPECT_FLOAT_EQ(engine->turboChargePsi, c.psi) << c.rpm;
        EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, c.torque) << c.rpm;
        EXPECT_FLOAT_EQ(sink->received, c.torque) << c.rpm;
    }

    engine->turboCharged = false;
    Frames(1);
    EXPECT_FLOAT_EQ(engine->turboChargePsi, 0.0f);
    EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, 150.0f);
}

TEST_F(EngineTest, BlowOutOnlyWhileTheThrottleIsClosedAndBoostFalls) {
    Activate();
    engine->turboCharged = true;
    HoldSpeed(7000.0f, 1.0f);
    struct StepCase {
        float fuel;
        bool blowOut;
    };
    const StepCase steps[] = {
        {1.0f, false},  // full boost
        {0.5f, false},  // boost falls, but the throttle is open
        {0.0f, true},   // throttle closed, boost falls to 0
        {0.0f, false},  // nothing left to fall
        {1.0f, false},  // boost rising
    };
    for (const StepCase& s : steps) {
        engine->fuelInput = s.fuel;
        Frames(1);
        EXPECT_EQ(engine->turboBlowOut, s.blowOut) << "fuel " << s.fuel;
    }
}

TEST_F(EngineTest, MultiplyActsOnOneStepOnly) {
    Activate();
    HoldSpeed(4000.0f, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(sink->received, 300.0f);
    engine->Multiply(2.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(sink->received, 600.0f);
    EXPECT_FLOAT_EQ(engine->multiplier, 1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(sink->received, 300.0f);
}

TEST_F(EngineTest, WheelsFasterThanTheEngineFadeTheTorque) {
    struct Case {
        float wheelRPM, torque;
    };
    const Case cases[] = {
        {2000.0f, 300.0f},  // engine faster than its wheels: full torque
        {3000.0f, 300.0f},  // level
        {3875.0f, 225.0f},  // 875 over: a quarter off
        {4750.0f, 150.0f},  // 1750 over (a quarter of 7000): half
        {6500.0f, 0.0f},    // 3500 over: none
        {9000.0f, 0.0f},
    };
    Activate();
    for (const Case& c : cases) {
        HoldSpeed(3000.0f, 1.0f);
        car->tractionWheelRPM2EngineRPM = c.wheelRPM;
        Frames(1);
        EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, c.torque) << c.wheelRPM;
        EXPECT_FLOAT_EQ(sink->received, c.torque) << c.wheelRPM;
    }
}

// With the throttle closed the engine drags in proportion to its speed; the drag fades out as
// the fuel opens to 20 % and is absent unless the vehicle configures it.
TEST_F(EngineTest, ClosedThrottleDragsInProportionToEngineSpeed) {
    struct Case {
        float overrun, rpm, fuel, torque;
    };
    const Case cases[] = {
        {50.0f, 3500.0f, 0.0f, -25.0f},  // half the speed range: half the drag
        {50.0f, 7000.0f, 0.0f, -50.0f},  // at maxEngineRPM: all of it
        {50.0f, 3500.0f, 0.1f, 17.5f},   // 10 % fuel: 30 N·m driven, half the drag off
        {50.0f, 3500.0f, 0.2f, 60.0f},   // from 20 % fuel the curve alone
        {50.0f, 0.0f, 0.0f, 0.0f},       // at rest nothing to drag
        {0.0f, 3500.0f, 0.0f, 0.0f},     // not configured: the curve alone
    };
    Activate();
    for (const Case& c : cases) {
        HoldSpeed(c.rpm, c.fuel);
        engine->maximumTorqueAsNM = 300.0f;
        engine->overrunTorqueAsNM = c.overrun;
        Frames(1);
        EXPECT_FLOAT_EQ(engine->producedTorqueAsNM, c.torque)
            << c.overrun << " at " << c.rpm << ", " << c.fuel;
        EXPECT_FLOAT_EQ(sink->received, c.torque) << c.overrun << " at " << c.rpm << ", " << c.fuel;
    }
}

// Clutch pressed (or neutral): nothing holds the engine but friction. Full throttle revs it
// by 7000 − 1400 = 5600 RPM/s, engineRPM lagging about 5600 × 0.15 = 840 RPM behind; the
// limiter keeps it just under 7000; released, it falls by 1400 RPM/s and settles where the
// idle throttle balances friction: 7000 × (1 − RPM / 900) = 1400, at 720 RPM.
TEST_F(EngineTest, OnTheBenchRevsToTheLimiterAndFallsBackToIdle) {
    Activate();
    car->clutchInput_V = 1.0f;
    car->gearInput_V = 1.0f;
    car->throttleInput_P = 1.0f;
    struct Point {
        float time, low, high;  // s since the throttle opened (or closed), RPM band
    };
    Frames(1);  // the first step still runs on the fuel input of before the throttle opened
    float elapsed = kStep;
    float peak = engine->engineRPM;
    float previous = engine->engineRPM;
    bool risingUntilCut = true;
    int cutSteps = 0;
    const auto runTo = [&](const Point& p) {
        while (elapsed < p.time - 1e-4f) {
            Frames(1);
            elapsed += kStep;
            peak = std::max(peak, engine->engineRPM);
            if (car->throttleInput_P > 0.0f && cutSteps == 0 && engine->engineRPM < previous)
                risingUntilCut = false;
            if (engine->cutFuel) ++cutSteps;
            previous = engine->engineRPM;
        }
        EXPECT_GE(engine->engineRPM, p.low) << "at " << p.time << " s";
        EXPECT_LE(engine->engineRPM, p.high) << "at " << p.time << " s";
    };

    for (const Point& p : {Point{0.5f, 2300.0f, 2900.0f}, Point{1.0f, 5100.0f, 5700.0f},
                           Point{2.0f, 6900.0f, 7000.0f}, Point{3.0f, 6900.0f, 7000.0f}}) {
        runTo(p);
    }
    EXPECT_TRUE(risingUntilCut);
    EXPECT_GT(cutSteps, 0);
    EXPECT_LE(peak, 7000.0f);
    // On the limiter the fuel comes and goes.
    int fuelledFrames = 0;
    for (int i = 0; i < 25; ++i) {
        Frames(1);
        elapsed += kStep;
        if (engine->fuelInput > 0.0f) ++fuelledFrames;
    }
    EXPECT_GT(fuelledFrames, 0);
    EXPECT_LT(fuelledFrames, 25);

    car->throttleInput_P = 0.0f;
    elapsed = 0.0f;
    for (const Point& p : {Point{1.0f, 5600.0f, 6000.0f}, Point{3.0f, 2800.0f, 3200.0f},
                           Point{8.0f, 715.0f, 725.0f}, Point{10.0f, 715.0f, 725.0f}}) {
        runTo(p);
    }
    EXPECT_GT(engine->idleInput, 0.0f);
}

// Engaged in gear the wheels pull the speed towards theirs at 5 × (1 − clutch) per second
// and friction holds it below them: it settles where 5 × (1 − clutch) × gap = 1400 RPM/s.
// The throttle revs the engine only as far as the clutch is pressed or the box in neutral;
// half-engaged at full throttle it gains 3500 RPM/s before the wheels pull it back, and
// settles where 0.95 × (w + 70) + 150 − 28 = w per step, at 3770 RPM.
TEST_F(EngineTest, EngagedClutchTiesTheSpeedToTheWheels) {
    struct Case {
        float clutch, gear, throttle, settled;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 2720.0f},  // 280 RPM under the wheels' 3000
        {0.0f, 1.0f, 1.0f, 2720.0f},  // in gear the throttle does not rev it
        {0.5f, 1.0f, 0.0f, 2440.0f},  // half-engaged: twice the gap
        {0.5f, 1.0f, 1.0f, 3770.0f},  // … with full throttle it runs ahead of the wheels
        {1.0f, 1.0f, 0.0f, 720.0f},   // pressed: the wheels do not hold it, it idles
        {0.0f, 0.0f, 1.0f, 6960.0f},  // neutral: revs to the limiter
    };
    Activate();
    for (const Case& c : cases) {
        engine->enabled = false;
        engine->enabled = true;  // back at idle
        car->clutchInput_V = c.clutch;
        car->gearInput_V = c.gear;
        car->throttleInput_P = c.throttle;
        car->tractionWheelRPM2EngineRPM = 3000.0f;
        Frames(150);
        EXPECT_NEAR(engine->engineRPM, c.settled, 25.0f)
            << "clutch " << c.clutch << " gear " << c.gear << " throttle " << c.throttle;
    }
}

TEST_F(EngineTest, CrankingTakesOneSecondAndStartEngineDoesNotRestartIt) {
    engine->engineRunning = false;
    Activate();
    car->throttleInput_P = 1.0f;
    engine->StartEngine();
    EXPECT_TRUE(engine->engineStarting);
    EXPECT_FALSE(engine->engineRunning);

    Frames(25);
    engine->StartEngine();  // while cranking: ignored
    Frames(24);
    EXPECT_TRUE(engine->engineStarting);
    EXPECT_FALSE(engine->engineRunning);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);  // no fuel while cranking, throttle or not
    Frames(1);                                 // 1 s
    EXPECT_TRUE(engine->engineRunning);
    EXPECT_FALSE(engine->engineStarting);

    engine->StartEngine();  // already running: ignored
    EXPECT_FALSE(engine->engineStarting);
    EXPECT_TRUE(engine->engineRunning);

    // Had the call during cranking started a second crank, it would restart the engine
    // half a second after this stop.
    Frames(5);
    engine->StopEngine();
    EXPECT_FALSE(engine->engineRunning);
    Frames(30);
    EXPECT_FALSE(engine->engineRunning);
    EXPECT_FALSE(engine->engineStarting);
    EXPECT_FLOAT_EQ(engine->fuelInput, 0.0f);
    EXPECT_FLOAT_EQ(engine->idleInput, 0.0f);
}

}  // namespace
