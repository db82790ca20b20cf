// The game's world driven from the keyboard and a gamepad the way the window feeds it: events
// through SDL's queue, the action map, the input manager and the car's input component.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "app/game_world.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/input/sdl_input_devices.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;

class ControlsDrive : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Kavo_Settings::Reset();
        devices = std::make_shared<SdlInputDevices>();
        ASSERT_TRUE(devices->Open());
        InputSystem::Main().SetDevices(devices);
        std::string error;
        app::Options options;
        options.scene = "proving_ground";  // wide open asphalt whichever way the car turns
        world = app::BuildGameWorld(options, error);
        ASSERT_NE(world, nullptr) << error;
    }
    void TearDown() override {
        world.reset();
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        Kavo_Settings::Reset();
    }
    // Runs frames for `seconds`; returns the lowest |speed| seen (km/h).
    float Run(float seconds) {
        float slowest = 1e9f;
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            const float dt = SimulatedFrameDelta();
            InputSystem::Main().Update(dt);
            world->loop->Tick(dt);
            slowest = std::min(slowest, std::abs(world->car->speed));
        }
        return slowest;
    }
    std::shared_ptr<SdlInputDevices> devices;
    std::unique_ptr<app::GameWorld> world;
};

TEST_F(ControlsDrive, ThrottleSteerAndBrakeKeysDriveTheCar) {
    Run(1.0f);
    const Vector3 start = world->car->transform().position();
    devices->PushKey(Key::W, true);
    Run(5.0f);
    EXPECT_GT(world->car->speed, 30.0f);
    const float heading = world->car->transform().eulerAngles().y;
    devices->PushKey(Key::D, true);
    Run(1.5f);
    devices->PushKey(Key::D, false);
    float turned = world->car->transform().eulerAngles().y - heading;
    if (turned < -180.0f) turned += 360.0f;
    if (turned > 180.0f) turned -= 360.0f;
    EXPECT_GT(turned, 5.0f) << "D steers right";
    devices->PushKey(Key::W, false);
    devices->PushKey(Key::S, true);
    // Held at a standstill the brake key engages reverse, so look for the stop on the way.
    EXPECT_LT(Run(4.0f), 1.0f);
    EXPECT_GT(glm::length(world->car->transform().position() - start), 20.0f);
}

TEST_F(ControlsDrive, AGamepadsTriggerAndStickDriveTheCarToo) {
    ASSERT_TRUE(devices->AttachVirtualJoystick("Virtual Pad", 6, 15, 0, true));
    Run(1.0f);
    devices->SetVirtualAxis(0, 5, 1.0f);  // right trigger: throttle
    Run(5.0f);
    EXPECT_GT(world->car->speed, 30.0f);
    const float heading = world->car->transform().eulerAngles().y;
    devices->SetVirtualAxis(0, 0, -1.0f);  // left stick to the left
    Run(1.5f);
    float turned = world->car->transform().eulerAngles().y - heading;
    if (turned < -180.0f) turned += 360.0f;
    if (turned > 180.0f) turned -= 360.0f;
    EXPECT_LT(turned, -5.0f) << "the stick to the left steers left";
    devices->DetachVirtualJoystick(0);
}

}  // namespace
