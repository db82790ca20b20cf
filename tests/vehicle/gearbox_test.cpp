// Kavo_Gearbox in a small headless scene: a vehicle root with a controller and the gearbox
// on a child object, handing its torque to test receivers. The controller is left disabled
// so that its per-frame mirror does not overwrite the engine speed, road speeds and top
// speed each test sets by hand.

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
#include "vehicle/gearbox.h"
#include "vehicle/output.h"

namespace {

using namespace platform;
using Floats = std::vector<float>;

constexpr float kStep = 0.02f;    // one frame with exactly one physics step (s)
constexpr int kShiftFrames = 10;  // the default 0.2 s shift in such frames

using vehicle_test::TorqueSink;

class GearboxTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // A vehicle with a gearbox and `receivers` test receivers; one frame run, so gearInput
    // is up to date. The automatic starts off unless asked for.
    Kavo_Gearbox* Build(int receivers = 1, bool automatic = false) {
        SceneObject* root = scene.CreateObject("Vehicle");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        car->enabled = false;
        car->componentsTaken = true;  // slots hold only what registers itself
        gearbox = scene.CreateObject("Gearbox", &root->transform())->AddComponent<Kavo_Gearbox>();
        gearbox->automaticTransmission = automatic;
        sinks.clear();
        for (int i = 0; i < receivers; ++i) {
            sinks.push_back(
                scene.CreateObject("Differential", &root->transform())->AddComponent<TorqueSink>());
            gearbox->outputEvent.persistentReceivers.push_back(sinks.back());
        }
        root->SetActive(true);
        Frames(1);
        return gearbox;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop.Tick(kStep);
    }
    // The car as the automatic reads it; 240 km/h top speed gives targets 32, 64 … 192 km/h.
    void Drive(float engineRPM, float speed, float wheelSpeed) {
        car->maximumSpeed = 240.0f;
        car->engineRPM = engineRPM;
        car->speed = speed;
        car->wheelRPM2Speed = wheelSpeed;
    }

    Scene scene;
    FrameLoop loop{scene};
    Kavo_CarController* car = nullptr;
    Kavo_Gearbox* gearbox = nullptr;
    std::vector<TorqueSink*> sinks;
};

TEST_F(GearboxTest, EnablingRegistersAndResetsTheShiftState) {
    Build();
    EXPECT_EQ(car->Gearbox(), gearbox);
    gearbox->currentGear = 3;
    gearbox->shiftingNow = gearbox->neutralGearEngaged = true;
    gearbox->lastTimeShifted = 0.5f;
    gearbox->producedTorqueAsNM = 10.0f;
    gearbox->enabled = false;
    gearbox->enabled = true;
    EXPECT_EQ(gearbox->currentGear, 0);
    EXPECT_FALSE(gearbox->shiftingNow || gearbox->neutralGearEngaged);
    EXPECT_FLOAT_EQ(gearbox->lastTimeShifted, 0.0f);
    EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 0.0f);
    EXPECT_FLOAT_EQ(gearbox->gearInput, 0.0f);  // until the next frame
    Frames(1);
    EXPECT_FLOAT_EQ(gearbox->gearInput, 1.0f);
}

TEST_F(GearboxTest, TorqueIsMultipliedAndSplitOverTheReceivers) {
    struct Case {
        int receivers;
        bool reverse, neutral;
        float each, total;
    };
    const Case cases[] = {
        {1, false, false, 4350.0f, 4350.0f},
        {2, false, false, 2175.0f, 4350.0f},  // front and rear differential
        {2, true, false, -2175.0f, -4350.0f},
        {2, false, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Build(c.receivers);
        if (c.reverse) gearbox->OverrideGear(0, true);
        if (c.neutral) gearbox->ShiftToN();
        gearbox->ReceiveOutput(Kavo_Output{1000.0f});
        Frames(1);
        EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, c.total);
        for (const TorqueSink* sink : sinks) {
            EXPECT_EQ(sink->calls, 2);  // the build frame and this one
            EXPECT_FLOAT_EQ(sink->received, c.each) << c.receivers << " receivers";
        }
        car->gameObject().SetActive(false);
    }
}

TEST_F(GearboxTest, WithoutConfiguredReceiversNothingIsSent) {
    Build(0);
    int heard = 0;
    gearbox->outputEvent.AddListener([&](const Kavo_Output&) { ++heard; });
    gearbox->ReceiveOutput(Kavo_Output{1000.0f});
    Frames(2);
    EXPECT_EQ(heard, 0);
    EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 4350.0f);
}

TEST_F(GearboxTest, InitGearsUsesTheDefaultSetsAndZeroRatiosOtherwise) {
    Build();
    gearbox->InitGears(4);
    EXPECT_EQ(gearbox->gearRatios, (Floats{2.86f, 1.62f, 1.0f, 0.72f}));
    gearbox->InitGears(1);
    EXPECT_EQ(gearbox->gearRatios, (Floats{1.0f}));

    for (int count : {9, 0, -3}) {
        gearbox->InitGears(count);
        EXPECT_EQ(gearbox->gearRatios, Floats(static_cast<std::size_t>(std::max(count, 0)), 0.0f));
        gearbox->ReceiveOutput(Kavo_Output{1000.0f});
        Frames(1);
        EXPECT_FLOAT_EQ(gearbox->producedTorqueAsNM, 0.0f) << count << " gears";
        EXPECT_FLOAT_EQ(sinks[0]->received, 0.0f) << count << " gears";
    }
}

TEST_F(GearboxTest, GearRPMsComeFromTheEnginesMaximumSpeed) {
    Build();
    EXPECT_TRUE(gearbox->GearRPMs().empty());  // no engine yet: nothing to compute from
    auto* engine = scene.CreateObject("Engine", &car->transform())->AddComponent<Kavo_Engine>();
    engine->maxEngineRPM = 6000.0f;
    gearbox->gearRatios = {4.0f, 2.0f, 0.0f};
    EXPECT_EQ(gearbox->GearRPMs(), (Floats{1500.0f, 3000.0f, 0.0f}));
    EXPECT_EQ(gearbox->gearRPMs, (Floats{1500.0f, 3000.0f, 0.0f}));
}

TEST_F(GearboxTest, ShiftToGearClampsIntoTheTable) {
    struct Case {
        int gear, current;
        bool reverse, neutral;
    };
    const Case cases[] = {
        {10, 5, false, false}, {-5, 0, false, false}, {3, 3, false, false}, {-1, 0, true, false},  // reverse
        {-2, 0, false, true},                                                                      // neutral
    };
    Build();
    for (const Case& c : cases) {
        gearbox->OverrideGear(2, false);
        gearbox->ShiftToGear(c.gear);
        Frames(kShiftFrames);
        EXPECT_EQ(gearbox->currentGear, c.current) << "ShiftToGear(" << c.gear << ")";
        EXPECT_EQ(gearbox->reverseGearEngaged, c.reverse) << "ShiftToGear(" << c.gear << ")";
        EXPECT_EQ(gearbox->neutralGearEngaged, c.neutral) << "ShiftToGear(" << c.gear << ")";
        EXPECT_FALSE(gearbox->shiftingNow);
    }
}

TEST_F(GearboxTest, AShiftHoldsNeutralForShiftingTime) {
    Build();
    gearbox->ShiftToGear(2);
    EXPECT_TRUE(gearbox->shiftingNow);
    EXPECT_TRUE(gearbox->neutralGearEngaged);
    EXPECT_FLOAT_EQ(gearbox->lastTimeShifted, 0.75f);
    for (int frame = 1; frame < kShiftFrames; ++frame) {
        gearbox->ReceiveOutput(Kavo_Output{100.0f});
        Frames(1);
        ASSERT_TRUE(gearbox->shiftingNow) << "frame " << frame;
        EXPECT_EQ(gearbox->currentGear, 0);
        EXPECT_FLOAT_EQ(gearbox->gearInput, 0.0f);
        EXPECT_FLOAT_EQ(sinks[0]->received, 0.0f) << "frame " << frame;
    }
    Frames(1);  // 0.2 s
    EXPECT_FALSE(gearbox->shiftingNow);
    EXPECT_FALSE(gearbox->neutralGearEngaged);
    EXPECT_EQ(gearbox->currentGear, 2);
    // gearInput follows in the next frame, after that frame's step, so the torque flows
    // again one step later.
    Frames(1);
    EXPECT_FLOAT_EQ(gearbox->gearInput, 1.0f);
    EXPECT_FLOAT_EQ(sinks[0]->received, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(sinks[0]->received, 166.0f);
}

TEST_F(GearboxTest, OverlappingShiftsEndInTheGearOfTheLastToFinish) {
    Build();
    gearbox->ShiftToGear(1);
    Frames(5);
    gearbox->ShiftToGear(3);
    Frames(5);  // the first is done: its gear, and no shift in progress, though one still runs
    EXPECT_EQ(gearbox->currentGear, 1);
    EXPECT_FALSE(gearbox->shiftingNow);
    Frames(5);
    EXPECT_EQ(gearbox->currentGear, 3);

    // Started first but finishing last: its gear stays.
    gearbox->shiftingTime = 0.5f;
    gearbox->ShiftToGear(1);
    gearbox->shiftingTime = 0.1f;
    gearbox->ShiftToGear(4);
    Frames(6);
    EXPECT_EQ(gearbox->currentGear, 4);
    Frames(20);
    EXPECT_EQ(gearbox->currentGear, 1);
}

TEST_F(GearboxTest, ShiftUpAndDownStopAtTheEndsOfTheTable) {
    Build();
    gearbox->ShiftDown();  // first gear: there is no way down into reverse
    EXPECT_FALSE(gearbox->shiftingNow);
    Frames(kShiftFrames);
    EXPECT_EQ(gearbox->currentGear, 0);
    EXPECT_FALSE(gearbox->reverseGearEngaged);

    gearbox->OverrideGear(5, false);
    gearbox->ShiftUp();
    EXPECT_FALSE(gearbox->shiftingNow);
    Frames(kShiftFrames);
    EXPECT_EQ(gearbox->currentGear, 5);

    gearbox->ShiftDown();
    Frames(kShiftFrames);
    EXPECT_EQ(gearbox->currentGear, 4);
    gearbox->ShiftUp();
    Frames(kShiftFrames);
    EXPECT_EQ(gearbox->currentGear, 5);
}

TEST_F(GearboxTest, ReverseNegatesTheTorqueAndShiftToNCutsItAtOnce) {
    Build();
    gearbox->OverrideGear(3, false);
    gearbox->ShiftReverse();
    EXPECT_TRUE(gearbox->reverseGearEngaged);
    EXPECT_EQ(gearbox->currentGear, 0);  // at once, not when the shift ends
    Frames(kShiftFrames + 1);
    EXPECT_TRUE(gearbox->reverseGearEngaged);
    EXPECT_FALSE(gearbox->neutralGearEngaged);
    EXPECT_EQ(gearbox->currentGear, 0);
    gearbox->ReceiveOutput(Kavo_Output{100.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(sinks[0]->received, -435.0f);

    gearbox->ShiftToN();
    EXPECT_FALSE(gearbox->shiftingNow);
    EXPECT_FALSE(gearbox->reverseGearEngaged);
    Frames(1);
    EXPECT_FLOAT_EQ(sinks[0]->received, 0.0f);
}

TEST_F(GearboxTest, TargetSpeedsSplitTopSpeedEvenlyByTheThreshold) {
    Build(1, true);
    Drive(0.0f, 0.0f, 0.0f);
    Frames(1);
    EXPECT_EQ(gearbox->targetSpeeds, (Floats{32.0f, 64.0f, 96.0f, 128.0f, 160.0f, 192.0f}));

    gearbox->InitGears(5);
    gearbox->shiftThreshold = 0.5f;
    car->maximumSpeed = 200.0f;
    Frames(1);
    EXPECT_EQ(gearbox->targetSpeeds, (Floats{20.0f, 40.0f, 60.0f, 80.0f, 100.0f}));
}

// The gear to go down to is the lowest whose target the speed has not reached, first gear
// when it is past them all; and only with the engine down at shiftDownRPM.
TEST_F(GearboxTest, AutomaticDownShiftNeedsTheEngineAtShiftDownRPM) {
    struct Case {
        int gear;
        float speed, rpm;
        bool reverse;
        int after;
    };
    const Case cases[] = {
        {5, 200.0f, 2750.0f, false,
         4},  // past every target: eligible first, but only fifth keeps under the limiter
        {5, 200.0f, 2751.0f, false, 5},  // engine too fast for a down-shift
        {5, 100.0f, 2000.0f, false, 3},  // 100 < 128: fourth gear
        {5, 128.0f, 2000.0f, false, 4},  // 128 reaches the fourth gear's target: fifth
        {3, 100.0f, 2000.0f, false, 3},  // already there
        {5, 100.0f, 2000.0f, true, 5},   // reversing: the automatic leaves it alone
        {0, 10.0f, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        Build(1, true);
        gearbox->OverrideGear(c.gear, c.reverse);
        Drive(c.rpm, c.speed, c.speed);
        Frames(kShiftFrames + 1);
        EXPECT_EQ(gearbox->currentGear, c.after)
            << "gear " << c.gear << " at " << c.speed << " km/h, " << c.rpm;
        EXPECT_EQ(gearbox->reverseGearEngaged, c.reverse);
        car->gameObject().SetActive(false);
    }
}

// A down-shift goes no lower than the first gear in which the engine (8000 RPM limiter,
// reached at the 240 km/h top speed in the 0.85 top gear) stays under its limiter at the road
// speed; locked driven wheels (a handbrake pull) do not count as a stopped car.
TEST_F(GearboxTest, AutomaticDownShiftKeepsTheEngineUnderItsLimiter) {
    struct Case {
        float speed, wheelSpeed;
        int after;
    };
    const Case cases[] = {
        {200.0f, 0.0f, 4},    // handbrake pull past the last target: 5th turns 7843 RPM, 4th 9647
        {200.0f, 200.0f, 4},  // the same with the wheels rolling
        {240.0f, 240.0f, 5},  // at top speed no lower gear fits: no shift
        {100.0f, 100.0f, 3},  // below the targets the eligible gear is kept
        {20.0f, 20.0f, 0},
    };
    for (const Case& c : cases) {
        Build(1, true);
        gearbox->OverrideGear(5, false);
        Drive(1000.0f, c.speed, c.wheelSpeed);
        Frames(kShiftFrames + 1);
        EXPECT_EQ(gearbox->currentGear, c.after) << c.speed << " / " << c.wheelSpeed << " km/h";
        const float rpm = 8000.0f * (c.speed / 240.0f) *
                          (gearbox->gearRatios[static_cast<std::size_t>(gearbox->currentGear)] / 0.85f);
        if (c.after < 5) {
            EXPECT_LE(rpm, 8000.0f) << c.speed;
        }
        car->gameObject().SetActive(false);
    }
}

TEST_F(GearboxTest, AutomaticUpShiftNeedsShiftUpRPMAndBothSpeedsAtTheTarget) {
    struct Case {
        float rpm, speed, wheelSpeed;
        int gear;
        bool reverse, overridden, shifts;
    };
    const Case cases[] = {
        {5500.0f, 32.0f, 32.0f, 0, false, false, true},
        {5499.0f, 32.0f, 32.0f, 0, false, false, false},
        {5500.0f, 31.9f, 32.0f, 0, false, false, false},  // body speed short of the target
        {5500.0f, 32.0f, 31.9f, 0, false, false, false},  // wheel speed short of the target
        {6000.0f, 100.0f, 100.0f, 0, true, false, false},
        {6000.0f, 100.0f, 100.0f, 0, false, true, false},   // overrideGear
        {6000.0f, 230.0f, 230.0f, 5, false, false, false},  // top gear
    };
    for (const Case& c : cases) {
        Build(1, true);
        gearbox->OverrideGear(c.gear, c.reverse);
        gearbox->overrideGear = c.overridden;
        Drive(c.rpm, c.speed, c.wheelSpeed);
        Frames(1);
        EXPECT_EQ(gearbox->shiftingNow, c.shifts)
            << c.rpm << " RPM, " << c.speed << " / " << c.wheelSpeed << " km/h";
        Frames(kShiftFrames);
        EXPECT_EQ(gearbox->currentGear, c.gear + (c.shifts ? 1 : 0));
        car->gameObject().SetActive(false);
    }
}

// Each shift blocks the next automatic one for 0.75 s from its start (counted in frame
// time); with dontShiftTimer off the automatic goes again as soon as a shift is over.
TEST_F(GearboxTest, AutomaticHoldsOffForThreeQuartersOfASecondAfterAShift) {
    Build(1, true);
    Drive(6000.0f, 200.0f, 200.0f);  // every up-shift wanted throughout
    Frames(1);
    EXPECT_TRUE(gearbox->shiftingNow);
    Frames(35);  // 0.7 s after the shift began
    EXPECT_EQ(gearbox->currentGear, 1);
    EXPECT_FALSE(gearbox->shiftingNow);
    Frames(4);  // 0.78 s: the next one is under way
    EXPECT_TRUE(gearbox->shiftingNow);
    Frames(kShiftFrames);
    EXPECT_EQ(gearbox->currentGear, 2);

    // The hold counts as over within one step of its end.
    for (const auto& [left, shifts] : {std::pair{0.03f, false}, std::pair{0.02f, true}}) {
        Build(1, true);
        Drive(6000.0f, 200.0f, 200.0f);
        gearbox->lastTimeShifted = left;
        Frames(1);
        EXPECT_EQ(gearbox->shiftingNow, shifts) << left << " s left";
    }

    // Without the hold the next shift follows the last at once, but never overlaps it.
    Build(1, true);
    gearbox->dontShiftTimer = false;
    Drive(6000.0f, 200.0f, 200.0f);
    Frames(kShiftFrames + 5);
    EXPECT_EQ(gearbox->currentGear, 1);
    EXPECT_TRUE(gearbox->shiftingNow);
    EXPECT_TRUE(gearbox->neutralGearEngaged);
    Frames(6);
    EXPECT_EQ(gearbox->currentGear, 2);
}

}  // namespace
