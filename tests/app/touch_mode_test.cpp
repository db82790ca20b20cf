// A run's settings (on-screen controls, their steering mode, the telemetry window) hold for
// the run, reach the game it builds, and are as they were once it is over.

#include "app/touch_mode.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/game_world.h"
#include "input/mobile_inputs.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_devices.h"
#include "platform/render/screen.h"
#include "presentation/telemetry.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

struct Shown {
    bool enabled;
    MobileController mode;
    bool telemetry;
};

Shown Now() {
    const Kavo_Settings* s = Kavo_Settings::Instance();
    return {s->mobileControllerEnabled, s->mobileController, s->useTelemetry};
}

TEST(RunSettings, HoldForTheRunAndAreRestoredAfterIt) {
    Kavo_Settings::Reset();
    ASSERT_NE(Kavo_Settings::Instance(), nullptr);
    const Shown before = Now();
    ASSERT_FALSE(before.telemetry);  // the shipped settings keep the window shut
    struct Case {
        app::RunSettings run;
        Shown during;
    };
    const std::vector<Case> cases = {
        {{true, MobileController::Joystick, true}, {true, MobileController::Joystick, true}},
        {{true, MobileController::Gyro, {}}, {true, MobileController::Gyro, before.telemetry}},
        {{false, {}, true}, {before.enabled, before.mode, true}},
        {{false, {}, {}}, before},
    };
    for (const Case& c : cases) {
        {
            const app::MobileControlsForRun run(c.run);
            const Shown during = Now();
            EXPECT_EQ(during.enabled, c.during.enabled);
            EXPECT_EQ(during.mode, c.during.mode);
            EXPECT_EQ(during.telemetry, c.during.telemetry);
            // A player picking another mode from the menu during the run does not outlive it.
            Kavo_Settings::Instance()->mobileController = MobileController::TouchScreen;
        }
        if (!c.run.showControls && !c.run.controller && !c.run.telemetryWindow) continue;
        const Shown after = Now();
        EXPECT_EQ(after.enabled, before.enabled);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.telemetry, before.telemetry);
    }
    Kavo_Settings::Reset();
}

// Built from the command line, the game shows the joystick alone and opens the telemetry window.
TEST(RunSettings, TheCommandLinesModeAndWindowReachTheGame) {
    Kavo_Settings::Reset();
    const app::ParseOutcome parsed = app::ParseCommandLine(
        {"--scene", "proving_ground", "--controller", "joystick", "--telemetry-window"});
    ASSERT_EQ(parsed.kind, app::ParseOutcome::Kind::Run) << parsed.message;
    {
        const app::MobileControlsForRun run(app::RunSettingsOf(parsed.options));
        std::string error;
        std::unique_ptr<app::GameWorld> world = app::BuildGameWorld(parsed.options, error);
        ASSERT_NE(world, nullptr) << error;
        for (int i = 0; i < 5; ++i) world->loop->Tick(platform::SimulatedFrameDelta());
        EXPECT_NE(world->scene->FindObjectOfType<Kavo_Telemetry>(true), nullptr);
        Kavo_MobileInputs* mobile = world->scene->FindObjectOfType<Kavo_MobileInputs>(true);
        ASSERT_NE(mobile, nullptr);
        ASSERT_TRUE(mobile->joystick && mobile->steeringWheel && mobile->left);
        EXPECT_TRUE(mobile->joystick->gameObject().activeInHierarchy());
        EXPECT_FALSE(mobile->steeringWheel->gameObject().activeInHierarchy());
        EXPECT_FALSE(mobile->left->gameObject().activeInHierarchy());
    }
    EXPECT_FALSE(Kavo_Settings::Instance()->useTelemetry);
    Kavo_Settings::Reset();
}

}  // namespace

namespace {

using namespace platform;

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// The game the window runs, fed through SDL's queue as the window feeds it: with the on-screen
// controls shown, a left-button drag round the steering wheel turns it like a finger, and the
// car steers; let go, the wheel goes back to the centre. The press comes with no motion before
// it, so it has to land where its own event says.
TEST(MouseAsFinger, ADragRoundTheWheelTurnsItAndTheCarSteers) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Kavo_Settings::Reset();
    auto devices = std::make_shared<SdlInputDevices>();
    ASSERT_TRUE(devices->Open());
    InputSystem::Main().SetDevices(devices);
    Screen::width = 1280;
    Screen::height = 720;
    app::Options options;
    options.scene = "proving_ground";
    options.controller = MobileController::SteeringWheel;
    {
        const app::MobileControlsForRun run(app::RunSettingsOf(options));
        std::string error;
        std::unique_ptr<app::GameWorld> world = app::BuildGameWorld(options, error);
        ASSERT_NE(world, nullptr) << error;
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) world->loop->Tick(SimulatedFrameDelta());
        };
        frames(5);
        Kavo_MobileInputs* mobile = Kavo_MobileInputs::Instance();
        ASSERT_TRUE(mobile && mobile->steeringWheel);
        // The wheel's centre in window pixels (origin top left), a finger's reach above it, then
        // a quarter turn clockwise round it in steps of 15 degrees.
        const Vector2 centre = mobile->steeringWheel->steeringWheelCenter;
        const float cx = centre.x, cy = 720.0f - centre.y, r = 100.0f;
        PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(cx), static_cast<int>(cy - r));
        frames(1);
        for (int step = 1; step <= 6; ++step) {
            const float a = glm::radians(15.0f * static_cast<float>(step));
            PushMouse(SDL_MOUSEMOTION, static_cast<int>(std::lround(cx + r * std::sin(a))),
                      static_cast<int>(std::lround(cy - r * std::cos(a))));
            frames(1);
        }
        frames(20);
        EXPECT_NEAR(mobile->steeringWheel->steeringWheelAngle, 90.0f, 3.0f);
        EXPECT_NEAR(mobile->steeringWheel->input,
                    90.0f / mobile->steeringWheel->steeringWheelMaximumsteerAngle, 0.02f);
        EXPECT_GT(world->car->steerInput_V, 0.1f) << "the wheel's turn did not reach the car";
        PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(cx + r), static_cast<int>(cy));
        frames(60);
        EXPECT_FLOAT_EQ(mobile->steeringWheel->steeringWheelAngle, 0.0f);
    }
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    Kavo_Settings::Reset();
}

}  // namespace
