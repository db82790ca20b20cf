// Scripted drives through the real executable: the car drives, telemetry is repeatable,
// and bad scenarios are named.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_kavodrive.h"

#include "app/scenario.h"

namespace {

namespace fs = std::filesystem;

fs::path Write(const std::string& name, const std::string& text) {
    const fs::path file = fs::temp_directory_path() / ("kavo_scenario_" + name + ".json");
    std::ofstream(file) << text;
    return file;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Column values of a telemetry file: rows of numbers by header name.
struct Telemetry {
    std::vector<std::string> header;
    std::vector<std::vector<double>> rows;
    double At(std::size_t row, const std::string& column) const {
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (header[i] == column) return rows.at(row).at(i);
        }
        ADD_FAILURE() << "no column " << column;
        return 0.0;
    }
};

Telemetry Read(const fs::path& csv) {
    Telemetry t;
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    std::stringstream h(line);
    for (std::string cell; std::getline(h, cell, ',');) t.header.push_back(cell);
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::stringstream r(line);
        for (std::string cell; std::getline(r, cell, ',');) row.push_back(std::stod(cell));
        t.rows.push_back(row);
    }
    return t;
}

TEST(Scenario, FullThrottleShiftsUpThroughTheGearsOnItsOwn) {
    const fs::path csv = ScratchFile("kavo_full_throttle.csv");
    const auto [code, output] = RunKavodrive("--headless --scenario " + std::string(KAVO_SCENARIOS) +
                                             "/full_throttle.json --telemetry " + csv.string());
    ASSERT_EQ(code, 0) << output;
    const Telemetry t = Read(csv);
    ASSERT_EQ(t.rows.size(), 1500u);  // 30 s of 0.02 s steps
    EXPECT_EQ(t.header.front(), "t");
    ASSERT_GE(t.header.size(), 19u);
    EXPECT_EQ(t.header[18], "producedEngineTorque");
    EXPECT_GE(t.At(t.rows.size() - 1, "currentGear"), 4);
    EXPECT_GT(t.At(t.rows.size() - 1, "speed"), 150.0);
    EXPECT_NEAR(t.At(t.rows.size() - 1, "x"), 0.0, 15.0);  // straight down the apron
    // The runner's G920 (its clutch pedal) rests its other pedals too: nothing brakes.
    double braked = 0.0;
    for (std::size_t row = 0; row < t.rows.size(); ++row)
        braked = std::max(braked, t.At(row, "brakeInput_V"));
    EXPECT_EQ(braked, 0.0);
}

TEST(Scenario, FullBrakeStopsTheCarAndTheSameScriptGivesTheSameBytes) {
    const fs::path a = ScratchFile("kavo_brake_a.csv");
    const fs::path b = ScratchFile("kavo_brake_b.csv");
    const std::string scenario = std::string(KAVO_SCENARIOS) + "/brake_stop.json";
    ASSERT_EQ(RunKavodrive("--headless --scenario " + scenario + " --telemetry " + a.string()).first, 0);
    ASSERT_EQ(RunKavodrive("--headless --scenario " + scenario + " --telemetry " + b.string()).first, 0);
    EXPECT_EQ(Slurp(a), Slurp(b));
    const Telemetry t = Read(a);
    EXPECT_GT(t.At(499, "speed"), 80.0);  // 10 s of throttle
    // Full brake from there: the car comes to a stop within 5 s (holding the brake at a
    // standstill then engages reverse, which is the car's own rule, so look for the stop).
    bool stopped = false;
    for (std::size_t i = 500; i < 750 && !stopped; ++i) stopped = std::abs(t.At(i, "speed")) < 1.0;
    EXPECT_TRUE(stopped);
}

TEST(Scenario, SteeringTurnsTheCar) {
    const fs::path csv = ScratchFile("kavo_turn.csv");
    ASSERT_EQ(RunKavodrive("--headless --scenario " + std::string(KAVO_SCENARIOS) +
                           "/turn.json --telemetry " + csv.string())
                  .first,
              0);
    const Telemetry t = Read(csv);
    const double before = t.At(290, "yaw");  // straight before the steer at 6 s
    EXPECT_TRUE(before < 1.0 || before > 359.0) << before;
    for (std::size_t i = 0; i < t.rows.size(); ++i) ASSERT_LE(std::abs(t.At(i, "steerInput_V")), 1.0) << i;
    const double yaw = t.At(t.rows.size() - 1, "yaw");
    EXPECT_GT(yaw, 30.0);  // positive steer turns right: yaw grows
    EXPECT_LT(yaw, 330.0);
}

TEST(Scenario, ClutchPedalReachesTheCar) {
    const fs::path file = Write("clutch", R"({"scene": "proving_ground", "spawn": "start", "seconds": 2,
        "inputs": [{"t": 0, "clutch": 0}, {"t": 1, "clutch": 1}, {"t": 1.5, "clutch": 0.5}]})");
    const fs::path csv = ScratchFile("kavo_clutch.csv");
    ASSERT_EQ(RunKavodrive("--headless --scenario " + file.string() + " --telemetry " + csv.string()).first,
              0);
    const Telemetry t = Read(csv);
    EXPECT_NEAR(t.At(40, "clutchInput_P"), 0.0, 1e-4);
    EXPECT_NEAR(t.At(70, "clutchInput_P"), 1.0, 1e-4);
    EXPECT_NEAR(t.At(95, "clutchInput_P"), 0.5, 1e-4);
}

// A handbrake between released and fully pulled reaches the car as given, not cut at half.
TEST(Scenario, HandbrakeHoldsTheValueAsGiven) {
    const fs::path file = Write("handbrake", R"({"scene": "proving_ground", "spawn": "start", "seconds": 2,
        "inputs": [{"t": 0, "handbrake": 0.3, "nos": 0.4}, {"t": 1, "handbrake": 0.8}]})");
    const fs::path csv = ScratchFile("kavo_handbrake.csv");
    ASSERT_EQ(RunKavodrive("--headless --scenario " + file.string() + " --telemetry " + csv.string()).first,
              0);
    const Telemetry t = Read(csv);
    EXPECT_NEAR(t.At(25, "handbrakeInput_V"), 0.3, 1e-4);
    EXPECT_NEAR(t.At(75, "handbrakeInput_V"), 0.8, 1e-4);
}

// The touch session of tools/scenarios: one finger holds the throttle pedal from the start, a
// second one turns the on-screen steering wheel and holds it. Read from its telemetry, the car
// goes round: fast for a good part of the run, turned through more than two thirds of a
// circle, and never brought to a stop once it got going. On full throttle the car runs at its
// grip's limit and gathers speed through the bend, so how far it turns follows how much the
// tyres scrub: 365 degrees ending at 102 km/h while they made less sideways force than their
// curves at a given slip, 262 degrees ending at 136 km/h since.
TEST(Scenario, TouchDriveGoesRoundTheProvingGroundOnTheOnScreenControlsAlone) {
    const fs::path csv = fs::temp_directory_path() / "kavo_touch_drive.csv";
    const auto [code, output] = RunKavodrive("--headless --scenario " + std::string(KAVO_SCENARIOS) +
                                             "/touch_drive.json --telemetry " + csv.string());
    ASSERT_EQ(code, 0) << output;
    const Telemetry t = Read(csv);
    ASSERT_GE(t.rows.size(), 900u);  // 20 s of 50 steps a second
    const double step = t.At(1, "t") - t.At(0, "t");
    double fastSeconds = 0.0, turned = 0.0, path = 0.0, slowSince = -1.0, longestStop = 0.0, steerMost = 0.0;
    bool moving = false;
    for (std::size_t i = 1; i < t.rows.size(); ++i) {
        const double speed = std::abs(t.At(i, "speed"));
        if (speed > 30.0) fastSeconds += step;
        double dYaw = t.At(i, "yaw") - t.At(i - 1, "yaw");
        dYaw -= 360.0 * std::round(dYaw / 360.0);
        turned += dYaw;
        path += std::hypot(t.At(i, "x") - t.At(i - 1, "x"), t.At(i, "z") - t.At(i - 1, "z"));
        steerMost = std::max(steerMost, std::abs(t.At(i, "steerInput_V")));
        moving = moving || speed > 10.0;
        if (moving && speed < 5.0) {
            if (slowSince < 0.0) slowSince = t.At(i, "t");
            longestStop = std::max(longestStop, t.At(i, "t") - slowSince);
        } else {
            slowSince = -1.0;
        }
    }
    std::printf(
        "touch drive: %.1f s above 30 km/h, turned %.0f degrees over %.0f m, top steer %.2f, "
        "longest stop %.1f s, final speed %.1f km/h\n",
        fastSeconds, turned, path, steerMost, longestStop, t.At(t.rows.size() - 1, "speed"));
    EXPECT_GT(fastSeconds, 10.0);
    EXPECT_GT(std::abs(turned), 240.0);
    EXPECT_GT(path, 250.0);
    EXPECT_GT(steerMost, 0.2) << "the wheel's turn did not reach the car";
    EXPECT_LT(longestStop, 1.0);
    EXPECT_GT(std::abs(t.At(t.rows.size() - 1, "speed")), 20.0);
    fs::remove(csv);
}

TEST(Scenario, SettingsOfTheRunAreReadByTheSettingsFilesNames) {
    const std::pair<const char*, MobileController> modes[] = {
        {"TouchScreen", MobileController::TouchScreen},
        {"Gyro", MobileController::Gyro},
        {"SteeringWheel", MobileController::SteeringWheel},
        {"Joystick", MobileController::Joystick}};
    for (const auto& [name, mode] : modes) {
        std::string error;
        const std::string text =
            std::string(R"({"settings": {"mobileController": ")") + name + R"(", "useTelemetry": false}})";
        const std::optional<app::Scenario> s = app::ParseScenario(text, "s.json", error);
        ASSERT_TRUE(s) << error;
        EXPECT_EQ(s->mobileController, mode) << name;
        EXPECT_EQ(s->useTelemetry, false) << name;
    }
    std::string error;
    const std::optional<app::Scenario> none = app::ParseScenario(R"({"settings": {}})", "s.json", error);
    ASSERT_TRUE(none) << error;
    EXPECT_FALSE(none->mobileController.has_value());
    EXPECT_FALSE(none->useTelemetry.has_value());
}

TEST(Scenario, BadScenariosNameTheKeyOrValue) {
    struct Case {
        const char* name;
        const char* text;
        const char* mentions;
    };
    const Case cases[] = {
        {"typo", R"({"scene": "proving_ground", "secnds": 3})", "secnds"},
        {"range", R"({"inputs": [{"t": 0, "throttle": 2}]})", "inputs[0].throttle"},
        {"steer", R"({"inputs": [{"t": 0, "steer": "left"}]})", "inputs[0].steer"},
        {"action", R"({"seconds": 1, "commands": [{"t": 0, "do": "Fly"}]})", "commands[0].do"},
        {"spawn", R"({"seconds": 1, "spawn": "moon"})", "spawn"},
        {"json", R"({"seconds": )", "not valid JSON at line 1, column 13"},
    };
    for (const Case& c : cases) {
        const fs::path file = Write(c.name, c.text);
        const auto [code, output] = RunKavodrive("--headless --scenario " + file.string());
        EXPECT_NE(code, 0) << c.name;
        EXPECT_NE(output.find(c.mentions), std::string::npos) << c.name << ": " << output;
    }
}

}  // namespace
