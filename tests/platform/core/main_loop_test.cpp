// The main loop: frames until one says stop, then the finish, in either of its shapes.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/main_loop.h"

namespace {

using namespace platform;

TEST(MainLoop, RunsFramesUntilOneSaysStopThenFinishesOnce) {
    auto calls = std::make_shared<std::string>();
    RunMainLoop(
        [calls] {
            *calls += 'f';
            return calls->size() < 3;
        },
        [calls] { *calls += 'F'; });
    if (MainLoopOutlivesCaller()) {
        // In a browser the frames come from the page, after this returns.
        EXPECT_EQ(*calls, "");
        return;
    }
    EXPECT_EQ(*calls, "fffF");
    EXPECT_EQ(calls.use_count(), 1) << "the loop still holds what its frames captured";
}

TEST(MainLoop, AFirstFrameThatSaysStopStillFinishes) {
    if (MainLoopOutlivesCaller()) GTEST_SKIP() << "the page runs the frames after this returns";
    int frames = 0, finishes = 0;
    RunMainLoop(
        [&] {
            ++frames;
            return false;
        },
        [&] { ++finishes; });
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(finishes, 1);
}

TEST(MainLoop, NoFinishIsAllowed) {
    if (MainLoopOutlivesCaller()) GTEST_SKIP() << "the page runs the frames after this returns";
    int frames = 0;
    RunMainLoop([&] { return ++frames < 2; }, {});
    EXPECT_EQ(frames, 2);
}

}  // namespace
