// A scenario's touches reach the virtual devices as fingers at the frames their times reach,
// at positions of the window from 0 to 1; and a run that shows the on-screen controls leaves
// the settings as it found them.

#include "app/scenario_touches.h"

#include <string>

#include <gtest/gtest.h>

#include "app/scenario.h"
#include "app/touch_mode.h"
#include "platform/input/headless_input_devices.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;

app::Scenario Parse(const std::string& text) {
    std::string error;
    std::optional<app::Scenario> s = app::ParseScenario(text, "touches.json", error);
    EXPECT_TRUE(s) << error;
    return s.value_or(app::Scenario{});
}

// The fingers of each frame of 1/60 s from 0, as "id:phase@x,y" and "|" between frames.
std::string Play(const app::Scenario& s, int frames) {
    HeadlessInputDevices devices;
    app::TouchPlayer player(s.touches, s.screenWidth, s.screenHeight);
    std::string log;
    for (int i = 0; i < frames; ++i) {
        player.Frame(i / 60.0, devices);
        devices.Poll();
        for (const TouchFinger& f : devices.Touches()) {
            char one[64];
            std::snprintf(one, sizeof one, "%lld:%d@%.2f,%.2f ", static_cast<long long>(f.id),
                          static_cast<int>(f.phase), f.position.x, f.position.y);
            log += one;
        }
        log += "|";
    }
    return log;
}

std::string Phase(TouchPhase p) { return std::to_string(static_cast<int>(p)); }

TEST(ScenarioTouches, AFingerGoesDownMovesAndLiftsAtItsFramesInWindowFractions) {
    const app::Scenario s = Parse(R"({"seconds": 1, "screen": [800, 400], "touches": [
        {"t": 0.05, "id": 7, "down": [200, 100]},
        {"t": 0.1, "id": 7, "move": [800, 400]},
        {"t": 0.1, "id": 2, "down": [0, 0]},
        {"t": 0.15, "id": 7, "up": true}]})");
    ASSERT_EQ(s.touches.size(), 4u);
    const std::string began = Phase(TouchPhase::Began), moved = Phase(TouchPhase::Moved),
                      still = Phase(TouchPhase::Stationary), ended = Phase(TouchPhase::Ended);
    // Frames at 0, 1/60 and 2/60 s come before the down at 0.05 s; frame 3 (0.05 s) has it.
    const std::string expected =
        "|||7:" + began + "@0.25,0.25 |7:" + still + "@0.25,0.25 |7:" + still + "@0.25,0.25 |7:" + moved +
        "@1.00,1.00 2:" + began + "@0.00,0.00 |7:" + still + "@1.00,1.00 2:" + still +
        "@0.00,0.00 |7:" + still + "@1.00,1.00 2:" + still + "@0.00,0.00 |7:" + ended +
        "@1.00,1.00 2:" + still + "@0.00,0.00 |2:" + still + "@0.00,0.00 |";
    EXPECT_EQ(Play(s, 11), expected);
}

TEST(ScenarioTouches, ADownAndUpWithinOneFrameStillTaps) {
    const app::Scenario s = Parse(R"({"touches": [{"t": 0.001, "id": 1, "down": [640, 360]},
                                                  {"t": 0.002, "id": 1, "up": true}]})");
    EXPECT_EQ(s.screenWidth, 1280);
    EXPECT_EQ(s.screenHeight, 720);
    // The tap shows its start in the frame it lands in and its end in the next.
    EXPECT_EQ(Play(s, 4), "|1:" + Phase(TouchPhase::Began) + "@0.50,0.50 |1:" + Phase(TouchPhase::Ended) +
                              "@0.50,0.50 ||");
}

TEST(ScenarioTouches, TheScreensEdgesAreOnItAndAFingerMayBeReusedOnceLifted) {
    const app::Scenario s = Parse(R"({"screen": [1, 8192], "touches": [
        {"t": 0, "id": 1, "down": [1, 8192]}, {"t": 0, "id": 1, "up": true},
        {"t": 0, "id": 1, "down": [0, 0]}]})");
    EXPECT_EQ(s.touches.size(), 3u);
    EXPECT_EQ(s.screenWidth, 1);
    EXPECT_EQ(s.screenHeight, 8192);
}

TEST(MobileControls, AreShownForTheRunAndThenAsTheSettingsHadThem) {
    Kavo_Settings::Reset();
    Kavo_Settings* settings = Kavo_Settings::Instance();
    ASSERT_NE(settings, nullptr);
    ASSERT_FALSE(settings->mobileControllerEnabled);  // the shipped settings keep them off
    {
        const app::MobileControlsForRun run(true);
        EXPECT_TRUE(Kavo_Settings::Instance()->mobileControllerEnabled);
    }
    EXPECT_FALSE(Kavo_Settings::Instance()->mobileControllerEnabled);
    // Switched on in the settings, they stay on whether or not the run asks for them.
    settings->mobileControllerEnabled = true;
    for (const bool show : {false, true}) {
        { const app::MobileControlsForRun run(show); }
        EXPECT_TRUE(Kavo_Settings::Instance()->mobileControllerEnabled) << show;
    }
    Kavo_Settings::Reset();
}

}  // namespace
