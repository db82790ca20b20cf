/*
 * Checks how argument lists become a ParseOutcome, and how the built program reacts to them. The
 * CommandLine tests call ParseCommandLine in process: a good list yields Kind::Run with filled
 * options, a bad one Kind::Exit with a code and message. The Executable tests launch the program
 * through RunKavodrive and judge its exit code and captured output, so they also cover what
 * happens after parsing.
 */
#include "app/command_line.h"

#include <array>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "run_kavodrive.h"

namespace {

using app::ParseCommandLine;
using app::ParseOutcome;

TEST(CommandLine, ReadsEveryOption) {
    // The list starts at the first option, with no program name before it. Flags without a value
    // sit beside options that take one, so a flag that swallowed its neighbour would upset the
    // fields checked below.
    const ParseOutcome r =
        ParseCommandLine({"--headless",  "--realtime", "--scenario",   "drive.json", "--seconds", "12.5",
                          "--telemetry", "out.csv",    "--screenshot", "shot.png",   "--frames",  "30",
                          "--size",      "800x600",    "--camera",     "4",          "--zone",    "village",
                          "--quality",   "2",          "--touch",      "--night"});
    // Stops here on a refused list, so the checks below never judge options from a failed parse.
    ASSERT_EQ(r.kind, ParseOutcome::Kind::Run) << r.message;
    const app::Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.realtime);
    EXPECT_EQ(o.scenario, "drive.json");
    EXPECT_DOUBLE_EQ(o.seconds.value(), 12.5);
    EXPECT_EQ(o.telemetry, "out.csv");
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.camera.value(), 4);
    EXPECT_EQ(o.zone, "village");
    EXPECT_EQ(o.quality.value(), 2);
    // Tells a size that was asked for from the default one, which width and height alone cannot do
    // when someone passes 1280x720.
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_TRUE(o.touch);
    EXPECT_TRUE(o.night);
}

TEST(CommandLine, DefaultsLeaveOptionalValuesUnset) {
    const ParseOutcome r = ParseCommandLine({});
    ASSERT_EQ(r.kind, ParseOutcome::Kind::Run);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.seconds.has_value());
    EXPECT_FALSE(r.options.camera.has_value());
    EXPECT_EQ(r.options.width, 1280);
    EXPECT_EQ(r.options.height, 720);
    EXPECT_FALSE(r.options.sizeGiven);
    EXPECT_FALSE(r.options.touch);
    EXPECT_FALSE(r.options.night);
}

TEST(CommandLine, EachControllerNameIsItsSettingsModeAndShowsTheControls) {
    const std::vector<std::pair<std::string, MobileController>> names = {
        {"buttons", MobileController::TouchScreen},
        {"tilt", MobileController::Gyro},
        {"wheel", MobileController::SteeringWheel},
        {"joystick", MobileController::Joystick}};
    // Naming a controller also sets touch, though --touch is not passed; the telemetry window
    // stays off unless it is asked for separately.
    for (const auto& [name, mode] : names) {
        const ParseOutcome r = ParseCommandLine({"--controller", name});
        ASSERT_EQ(r.kind, ParseOutcome::Kind::Run) << r.message;
        EXPECT_EQ(r.options.controller, mode) << name;
        EXPECT_TRUE(r.options.touch) << name;
        EXPECT_FALSE(r.options.telemetryWindow) << name;
    }
    const ParseOutcome plain = ParseCommandLine({"--telemetry-window"});
    ASSERT_EQ(plain.kind, ParseOutcome::Kind::Run) << plain.message;
    EXPECT_TRUE(plain.options.telemetryWindow);
    EXPECT_FALSE(plain.options.controller.has_value());
    EXPECT_FALSE(plain.options.touch);
}

TEST(CommandLine, BadArgumentsGiveOneLineNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Each row's args must hold at least one entry, because the loop labels failures with
    // args.front(). Names match by exact case and spelling: "joystick" is accepted but "Joystick"
    // is not, and the Gyro mode answers to "tilt", not "gyro".
    const std::vector<Case> cases = {
        {{"--bogus"}, "--bogus"},
        {{"--seconds", "-3"}, "--seconds"},
        {{"--seconds", "abc"}, "--seconds"},
        {{"--camera", "6"}, "--camera"},
        {{"--zone", "moon"}, "--zone"},
        // Options the game has nothing behind yet are refused rather than ignored.
        {{"--prefs", "p.db"}, "--prefs"},
        {{"--lang", "en"}, "--lang"},
        {{"--quality", "9"}, "--quality"},
        {{"--size", "800"}, "--size"},
        {{"--size", "0x600"}, "--size"},
        {{"--size", "800x600x2"}, "--size"},
        {{"--frames", "0"}, "--frames"},
        {{"--controller", "Joystick"}, "--controller"},
        {{"--controller", "gyro"}, "--controller"},
        {{"--controller", ""}, "--controller"},
        {{"--controller"}, "--controller"},
        {{"--telemetry-window=maybe"}, "--telemetry-window"},
    };
    for (const Case& c : cases) {
        const ParseOutcome r = ParseCommandLine(c.args);
        EXPECT_EQ(r.kind, ParseOutcome::Kind::Exit) << c.args.front();
        EXPECT_EQ(r.exitCode, 2) << c.args.front();
        EXPECT_NE(r.message.find(c.mentions), std::string::npos) << r.message;
        // Even a trailing newline fails this, so the message must come without its line ending.
        EXPECT_EQ(r.message.find('\n'), std::string::npos) << "more than one line: " << r.message;
    }
}

// The real executable: headless with the empty scene exits 0 and reports what it ran.
TEST(Executable, HeadlessEmptySceneRunsAndExitsZero) {
    // Two simulated seconds give 2 × 60 = 120 frames and 2 / 0.02 = 100 steps, matched exactly
    // below, so changing either rate means changing this text.
    const auto [code, output] = RunKavodrive("--headless --scene empty --seconds 2");
    EXPECT_EQ(code, 0) << output;
    // 60 frames a second on the simulated clock; 0.02 s physics steps.
    EXPECT_NE(output.find("ran 120 frames and 100 physics steps"), std::string::npos) << output;
}

TEST(Executable, BadOptionOrSceneExitsNonZero) {
    // Only a non-zero code is required here; the exact value 2 is pinned on the parser's outcome
    // above.
    EXPECT_NE(RunKavodrive("--headless --camera 9").first, 0);
    const auto [code, output] = RunKavodrive("--headless --scene no_such_scene");
    EXPECT_NE(code, 0);
    EXPECT_NE(output.find("no_such_scene"), std::string::npos) << output;
}

}  // namespace
