// The fixed-step accumulator and the Time fields it writes.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"

namespace {

using namespace platform;

// Drives FrameLoop::Tick with chosen frame lengths and checks the number of fixed steps each
// gives, the time left in the accumulator and the Time fields. Small behaviours on scene objects
// record what the hooks see, and the tests read those records after the tick. Time's fields and
// InputSystem::Main() are shared state, so the expected step counts need a 0.02 s step and a time
// scale of 1 at the start, unless the test sets its own.
class StepCounter : public Behaviour {
public:
    int steps = 0;
    int frames = 0;
    float deltaInStep = 0.0f;
    float deltaInFrame = 0.0f;
    void FixedUpdate() override {
        ++steps;
        deltaInStep = Time::deltaTime;
        EXPECT_TRUE(Time::inFixedTimeStep);
    }
    void Update() override {
        ++frames;
        deltaInFrame = Time::deltaTime;
        EXPECT_FALSE(Time::inFixedTimeStep);
    }
};

class FrameLoopTest : public ::testing::Test {
protected:
    // Declared first because members are built in order: the loop refers to this scene and the
    // counter's object is created in it.
    Scene scene;
    FrameLoop loop{scene};
    StepCounter* counter = scene.CreateObject("counter")->AddComponent<StepCounter>();
};

TEST_F(FrameLoopTest, ThreeFramesOfFiftyMillisecondsGiveSevenStepsAndCarryTen) {
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    // In seconds, with the carry: 0.05 gives 2 steps and leaves 0.01; 0.06 gives 3 and leaves
    // nothing; 0.05 gives 2 and leaves 0.01.
    loop.Tick(0.05f);
    EXPECT_EQ(loop.stepsLastFrame(), 2);
    loop.Tick(0.05f);
    EXPECT_EQ(loop.stepsLastFrame(), 3);
    loop.Tick(0.05f);
    EXPECT_EQ(loop.stepsLastFrame(), 2);
    EXPECT_EQ(counter->steps, 7);
    EXPECT_EQ(Time::fixedStepCount, 7);
    EXPECT_NEAR(loop.accumulator(), 0.01, 1e-6);
    EXPECT_NEAR(Time::time, 0.15f, 1e-6f);
    EXPECT_NEAR(Time::fixedTime, 0.14f, 1e-6f);
    EXPECT_EQ(Time::frameCount, 3);
    EXPECT_FLOAT_EQ(counter->deltaInStep, 0.02f);  // deltaTime reads the step inside a step
    EXPECT_FLOAT_EQ(counter->deltaInFrame, 0.05f);
}

TEST_F(FrameLoopTest, ASlowFrameCannotSpiral) {
    // A frame of 5 s counts as maximumDeltaTime (1/3 s): 16 steps, not 250.
    loop.Tick(5.0f);
    EXPECT_EQ(loop.stepsLastFrame(), 16);
    // 16 steps use 0.32 s of the 0.3333 s, so about 0.0133 s stays, less than one step.
    EXPECT_LT(loop.accumulator(), Time::fixedDeltaTime);
    EXPECT_FLOAT_EQ(Time::deltaTime, Time::maximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 5.0f);
}

TEST_F(FrameLoopTest, TimeScaleSlowsGameTimeAndSteps) {
    Time::timeScale = 0.5f;
    for (int i = 0; i < 10; ++i) loop.Tick(0.04f);
    EXPECT_EQ(counter->steps, 10);  // 0.2 s of game time
    EXPECT_NEAR(Time::time, 0.2f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime, 0.4f, 1e-5f);
    Time::timeScale = 0.0f;  // paused: frames run, steps do not
    // Half a second times a scale of zero adds no game time, yet Update still runs and brings the
    // frames to 11.
    loop.Tick(0.5f);
    EXPECT_EQ(counter->steps, 10);
    EXPECT_EQ(counter->frames, 11);
}

TEST_F(FrameLoopTest, ChangingTheStepLengthTakesEffectNextFrame) {
    Time::fixedDeltaTime = 0.01f;
    loop.Tick(0.05f);
    EXPECT_EQ(loop.stepsLastFrame(), 5);
}

TEST_F(FrameLoopTest, SimulatedClockFollowsTheTargetFrameRate) {
    EXPECT_FLOAT_EQ(SimulatedFrameDelta(), 1.0f / 60.0f);
    Time::targetFrameRate = 30;
    EXPECT_FLOAT_EQ(SimulatedFrameDelta(), 1.0f / 30.0f);
    // 60 s at 60 fps on the simulated clock gives exactly 3000 physics steps.
    Time::targetFrameRate = 60;
    // 3600 frames of 1/60 s make 60 s, and 60 / 0.02 = 3000; the exact comparison fails if
    // rounding loses or adds a single step.
    for (int i = 0; i < 3600; ++i) loop.Tick(SimulatedFrameDelta());
    EXPECT_EQ(counter->steps, 3000);
}

// What the input phase and the first physics step of a frame see of a key.
class KeyWatcher : public Behaviour {
public:
    bool downInEarlyUpdate = false;
    bool heldInFirstStep = false;
    int stepsThisFrame = 0;
    void EarlyUpdate() override {
        downInEarlyUpdate = InputSystem::Main().GetKeyDown(Key::D);
        stepsThisFrame = 0;
    }
    void FixedUpdate() override {
        // Only the first step after EarlyUpdate's reset records the key; later steps of the frame
        // leave the value alone.
        if (stepsThisFrame++ == 0) heldInFirstStep = InputSystem::Main().GetKey(Key::D);
    }
};

TEST(FrameLoopInput, TheDevicesAreReadAtTheStartOfEveryFrameBeforeItsInputPhaseAndSteps) {
    auto devices = std::make_shared<HeadlessInputDevices>();
    InputSystem::Main().SetDevices(devices);
    Scene scene;
    FrameLoop loop{scene};
    auto* watcher = scene.CreateObject("watcher")->AddComponent<KeyWatcher>();
    loop.Tick(0.02f);
    EXPECT_FALSE(watcher->downInEarlyUpdate);
    devices->SetKey(Key::D, true);  // goes down between two frames
    loop.Tick(0.02f);
    EXPECT_TRUE(watcher->downInEarlyUpdate) << "the frame's input phase sees the key go down";
    EXPECT_TRUE(watcher->heldInFirstStep) << "and so does its first physics step";
    loop.Tick(0.02f);
    EXPECT_FALSE(watcher->downInEarlyUpdate) << "went down once, read once";

    // A loop told to read no devices leaves the input system alone.
    loop.input = nullptr;
    devices->SetKey(Key::D, false);
    loop.Tick(0.02f);
    // The device already reports the key up, so a key still held here proves this tick did not
    // read it.
    EXPECT_TRUE(InputSystem::Main().GetKey(Key::D));
    // Main() outlives this test, so the held key must not reach whatever runs next.
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
}

}  // namespace
