// Routines: waits for time, frames and physics steps; several at once; stopping.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace {

using namespace platform;

// Tests coroutines started on a behaviour. Waiter's routines append a mark, often with the frame
// or step count, whenever they get past a wait, so the list of marks shows what ran and when. A
// test starts routines, advances the frame loop by chosen times and compares the marks. The others
// check what ends a routine: its object being deactivated or destroyed, or an explicit stop.
class Waiter : public Behaviour {
public:
    std::vector<std::string> marks;
    int fixedSteps = 0;

    void FixedUpdate() override { ++fixedSteps; }

    // The name is taken by value because the body goes on after the caller's full expression has
    // ended; a reference to a temporary string would dangle by then.
    Routine WaitOneSecond(std::string name) {
        co_await WaitForSeconds{1.0f};
        marks.push_back(name + "@" + std::to_string(Time::frameCount));
    }
    // It waits after the last mark too, so it needs one more resume to end: with 3 times it marks
    // frames 0, 1 and 2 and finishes in frame 3.
    Routine EveryFrame(int times) {
        for (int i = 0; i < times; ++i) {
            marks.push_back("frame" + std::to_string(Time::frameCount));
            co_await NextFrame{};
        }
    }
    // The marks carry the number of FixedUpdate calls so far, which shows whether a resume comes
    // before or after FixedUpdate in its step.
    Routine StepAfterStep() {
        marks.push_back("begin" + std::to_string(fixedSteps));
        co_await NextPhysicsStep{};
        marks.push_back("step" + std::to_string(fixedSteps));
        co_await NextPhysicsStep{};
        marks.push_back("step" + std::to_string(fixedSteps));
    }
    Routine Inner() {
        co_await NextFrame{};
        marks.push_back("inner" + std::to_string(Time::frameCount));
    }
    Routine Outer() {
        co_await Inner();
        marks.push_back("outer" + std::to_string(Time::frameCount));
    }
    Routine StopsItsOwnObject() {
        co_await NextFrame{};
        gameObject().SetActive(false);
        marks.push_back("after deactivate");  // the current step still finishes
        co_await NextFrame{};
        marks.push_back("never");
    }
};

// Members are initialised in the order of declaration, and both the loop and the component need
// the scene, so the scene must stay first.
class RoutineTest : public ::testing::Test {
protected:
    Scene scene;
    FrameLoop loop{scene};
    Waiter* w = scene.CreateObject("w")->AddComponent<Waiter>();
};

TEST_F(RoutineTest, OneSecondWaitResumesOnTheFirstFrameAtOrAfterOneSecond) {
    w->StartCoroutine(w->WaitOneSecond("a"));
    for (int i = 0; i < 3; ++i) loop.Tick(0.3f);  // t = 0.9
    EXPECT_TRUE(w->marks.empty());
    loop.Tick(0.3f);  // t = 1.2
    EXPECT_EQ(w->marks, std::vector<std::string>{"a@4"});
}

TEST_F(RoutineTest, ExactlyOneSecondOfTenthFramesResumesOnTheTenth) {
    w->StartCoroutine(w->WaitOneSecond("a"));
    // Adding 0.1f ten times is subject to rounding, and the wait must still not slip to the
    // eleventh frame.
    for (int i = 0; i < 10; ++i) loop.Tick(0.1f);
    EXPECT_EQ(w->marks, std::vector<std::string>{"a@10"});
}

TEST_F(RoutineTest, WaitsUseScaledTime) {
    Time::timeScale = 0.5f;
    w->StartCoroutine(w->WaitOneSecond("slow"));
    // At half speed a tick adds 0.05 s: 19 ticks make 0.95 s, and the twentieth reaches 1 s.
    for (int i = 0; i < 19; ++i) loop.Tick(0.1f);
    EXPECT_TRUE(w->marks.empty());
    loop.Tick(0.1f);
    EXPECT_EQ(w->marks.size(), 1u);
}

TEST_F(RoutineTest, OverlappingRoutinesBothRun) {
    w->StartCoroutine(w->WaitOneSecond("a"));
    loop.Tick(0.5f);  // frame 1 is clamped to 1/3 s; t = 0.333
    w->StartCoroutine(w->WaitOneSecond("b"));
    // Runs well past both due times, so a routine that resumed twice would leave extra marks.
    for (int i = 0; i < 8; ++i) loop.Tick(0.25f);
    // a: t ≥ 1.0 at frame 4 (0.333 + 3 × 0.25 = 1.083); b: t ≥ 1.333 at frame 5.
    EXPECT_EQ(w->marks, (std::vector<std::string>{"a@4", "b@5"}));
}

TEST_F(RoutineTest, NextFrameRunsUntilTheWaitThenOncePerFrame) {
    w->StartCoroutine(w->EveryFrame(3));
    EXPECT_EQ(w->marks, std::vector<std::string>{"frame0"});  // ran up to its first wait
    loop.Tick(0.01f);
    loop.Tick(0.01f);
    loop.Tick(0.01f);
    EXPECT_EQ(w->marks, (std::vector<std::string>{"frame0", "frame1", "frame2"}));
    // The third tick adds no mark, but it lets the loop in the routine end.
    EXPECT_EQ(scene.routines().runningCount(), 0);
}

TEST_F(RoutineTest, NextPhysicsStepResumesAfterFixedUpdateOfTheNextStep) {
    w->StartCoroutine(w->StepAfterStep());
    loop.Tick(0.01f);  // no step
    EXPECT_EQ(w->marks, std::vector<std::string>{"begin0"});
    // The two waits end in separate steps; if both ended in the first one, the marks would read
    // step1 twice.
    loop.Tick(0.04f);  // two steps: one wait per step
    EXPECT_EQ(w->marks, (std::vector<std::string>{"begin0", "step1", "step2"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineWaitsForItsEnd) {
    w->StartCoroutine(w->Outer());
    // One tick is enough: the inner routine resumes and ends in frame 1, and the outer one goes on
    // within that same frame.
    loop.Tick(0.01f);
    EXPECT_EQ(w->marks, (std::vector<std::string>{"inner1", "outer1"}));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesAndReactivationDoesNotRevive) {
    auto h = w->StartCoroutine(w->EveryFrame(100));
    loop.Tick(0.01f);
    w->gameObject().SetActive(false);
    // The handle reports the end at once, without waiting for a tick.
    EXPECT_FALSE(h.running());
    w->gameObject().SetActive(true);
    loop.Tick(0.01f);
    loop.Tick(0.01f);
    // The marks are frame0 from the start and frame1 from the tick before deactivation; the two
    // later ticks add none.
    EXPECT_EQ(w->marks.size(), 2u);
    EXPECT_EQ(scene.routines().runningCount(), 0);
}

TEST_F(RoutineTest, DisablingTheBehaviourAloneKeepsItsRoutines) {
    w->StartCoroutine(w->EveryFrame(3));
    w->enabled = false;
    loop.Tick(0.01f);
    // The second mark comes from the tick after disabling, so the routine was still resumed.
    EXPECT_EQ(w->marks.size(), 2u);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    w->StartCoroutine(w->StopsItsOwnObject());
    loop.Tick(0.01f);
    // The second tick would reach the "never" mark if the routine had survived its own
    // deactivation.
    loop.Tick(0.01f);
    EXPECT_EQ(w->marks, std::vector<std::string>{"after deactivate"});
    EXPECT_EQ(scene.routines().runningCount(), 0);
}

TEST_F(RoutineTest, DestroyEndsRoutinesAndStopControlsOne) {
    auto a = w->StartCoroutine(w->EveryFrame(100));
    auto b = w->StartCoroutine(w->WaitOneSecond("b"));
    w->StopCoroutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    Destroy(&w->gameObject());
    // After this tick the pointer w refers to a destroyed component, so the checks below use just
    // the handle and the scene.
    loop.Tick(0.01f);
    EXPECT_FALSE(b.running());
    EXPECT_EQ(scene.routines().runningCount(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    w->gameObject().SetActive(false);
    LogCapture log;
    auto h = w->StartCoroutine(w->EveryFrame(1));
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
    // A started routine runs at once up to its first wait, so an empty list shows that the body
    // was not entered.
    EXPECT_TRUE(w->marks.empty());
}

TEST_F(RoutineTest, StopAllCoroutinesStopsOnlyThisBehaviours) {
    // Both behaviours sit on the same object, so the test shows that routines belong to the
    // behaviour that started them and not to the object.
    Waiter* other = w->gameObject().AddComponent<Waiter>();
    w->StartCoroutine(w->EveryFrame(5));
    auto keep = other->StartCoroutine(other->EveryFrame(5));
    w->StopAllCoroutines();
    EXPECT_TRUE(keep.running());
    EXPECT_EQ(scene.routines().runningCount(), 1);
}

}  // namespace
