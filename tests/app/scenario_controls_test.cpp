// Scenario commands press the action map's own controls on the scripted drive's devices and
// let go of them, so an action's press and its release both reach its listeners.

#include "app/scenario_controls.h"

#include <gtest/gtest.h>

#include "input/input_actions.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"

namespace {

using namespace platform;
using app::CommandPlayer;
using app::ScenarioCommand;

struct ScriptRig : ::testing::Test {
    std::shared_ptr<HeadlessInputDevices> devices = std::make_shared<HeadlessInputDevices>();
    int pad = devices->AddGamepad("Scenario Gamepad");
    int wheel = devices->AddJoystick(app::kScriptWheel, app::kScriptWheelAxes, app::kScriptWheelButtons,
                                     app::kScriptWheelHats);
    InputSystem system{devices};
    Kavo_InputActions actions{system};
    std::string events;  ///< "<action>+" on performed, "<action>-" on canceled, by frame
    std::vector<Subscription> subs;

    void SetUp() override { actions.Enable(); }
    void Watch(const char* name) {
        InputAction* a = actions.FindAction(name);
        ASSERT_NE(a, nullptr) << name;
        subs.push_back(
            a->performed.Subscribe([this, name](const auto&) { events += std::string(name) + "+ "; }));
        subs.push_back(
            a->canceled.Subscribe([this, name](const auto&) { events += std::string(name) + "- "; }));
    }
    // Runs frames of 1/60 s from 0 and returns what happened in each, "|" between frames.
    std::string Play(std::vector<ScenarioCommand> commands, int frames) {
        CommandPlayer player(std::move(commands), app::CommandControls(actions));
        std::string log;
        for (int i = 0; i < frames; ++i) {
            player.Frame(i / 60.0, *devices, pad, wheel);
            system.Update(1.0f / 60.0f);
            log += events + "|";
            events.clear();
        }
        return log;
    }
};

TEST_F(ScriptRig, EveryCommandActionHasAControlAndOnlyButtonsDo) {
    const auto controls = app::CommandControls(actions);
    for (const char* name : {"Start/Stop Engine", "Gear Shift Up", "Gear Shift Down", "Change Camera",
                             "Look Back", "Low Beam Lights", "Indicator Hazard", "Record", "Replay",
                             "Trailer Detach", "1stGear", "RGear", "N Gear"}) {
        EXPECT_EQ(controls.count(name), 1u) << name;
    }
    for (const char* value : {"Throttle", "Brake", "Steering", "NOS", "Clutch", "Orbit", "Zoom"}) {
        EXPECT_EQ(controls.count(value), 0u) << value;
    }
    EXPECT_NE(app::CommandNames(controls).find("Gear Shift Down, Gear Shift Up"), std::string::npos)
        << app::CommandNames(controls);
}

TEST_F(ScriptRig, LookBackIsPressedAndLetGoOnTheNextFrame) {
    Watch("Look Back");
    EXPECT_EQ(Play({{1.0 / 60.0, "Look Back"}}, 4), "|Look Back+ |Look Back- ||");
}

TEST_F(ScriptRig, AHoldKeepsTheActionDownThatLong) {
    Watch("Look Back");
    const std::string log = Play({{0.0, "Look Back", 0.5}}, 40);
    EXPECT_EQ(log.find("Look Back+"), 0u) << log;
    // Let go at the first frame at or after 0.5 s: frame 30.
    std::size_t frame = 0;
    for (std::size_t at = 0; at < log.find("Look Back-"); ++at) frame += log[at] == '|';
    EXPECT_EQ(frame, 30u) << log;
}

TEST_F(ScriptRig, PressesOneFrameApartAreBothSeenAndKeepTheirOrder) {
    Watch("Gear Shift Up");
    Watch("Gear Shift Down");
    const std::string log =
        Play({{0.0, "Gear Shift Up"}, {1.0 / 60.0, "Gear Shift Up"}, {1.0 / 60.0, "Gear Shift Down"}}, 5);
    // The second press waits a frame for the first to be let go; the other gear waits behind it.
    EXPECT_EQ(log,
              "Gear Shift Up+ |Gear Shift Up- |Gear Shift Up+ Gear Shift Down+ |Gear Shift Up- Gear Shift "
              "Down- ||");
}

TEST_F(ScriptRig, WheelOnlyActionsArePressedOnTheWheel) {
    Watch("3rdGear");
    EXPECT_EQ(Play({{0.0, "3rdGear"}}, 3), "3rdGear+ |3rdGear- ||");
}

}  // namespace
