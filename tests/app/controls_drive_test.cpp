// The game's world driven from the keyboard and a gamepad the way the window feeds it: events
// through SDL's queue, the action map, the input manager and the car's input component.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_world.h"
#include "input/input_manager.h"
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

// The G920 wheel the way a joystick without a gamepad mapping reports it: axis 0 the wheel,
// then the accelerator, brake and clutch pedals, each +1 released and −1 fully pressed (the
// scripted runs' wheel). SDL's own virtual joysticks cannot stand in here: SDL 2.26 gives
// every one of them a gamepad mapping, so their pedals would also reach the gamepad bindings.
// The brake and the clutch must read 0 released and 1 fully pressed, rising over the travel;
// the brake's composite is its pedal alone as a negative part (scaled by 2), which the
// one-sided composite used to read as 0 all the way down. (The accelerator is bound to the
// generic joystick's stick, whose upper half is the second half of the pedal's travel.)
class G920Drive : public ::testing::Test {
protected:
    static constexpr int kAccelerator = 1, kBrake = 2, kClutch = 3;

    void SetUp() override {
        Kavo_Settings::Reset();
        devices = std::make_shared<HeadlessInputDevices>();
        wheel = devices->AddJoystick("Logitech G920 Driving Force Racing Wheel for Xbox One", 7, 16, 1);
        for (int pedal : {kAccelerator, kBrake, kClutch})
            devices->SetJoystickAxis(wheel, pedal, 1.0f);
        InputSystem::Main().SetDevices(devices);
        std::string error;
        app::Options options;
        options.scene = "proving_ground";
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
    std::shared_ptr<HeadlessInputDevices> devices;
    int wheel = -1;
    std::unique_ptr<app::GameWorld> world;
};

TEST_F(G920Drive, ThePedalsReadTheirTravelAndTheBrakeStopsTheCar) {
    Run(1.0f);
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    ASSERT_NE(manager, nullptr);
    const Kavo_Inputs& read = *manager->inputs;
    struct Pedal {
        const char* name;
        int axis;
        float Kavo_Inputs::*value;
    };
    for (const Pedal& pedal : {Pedal{"brake", kBrake, &Kavo_Inputs::brakeInput},
                               Pedal{"clutch", kClutch, &Kavo_Inputs::clutchInput}}) {
        std::vector<float> travel;
        for (int i = 0; i <= 8; ++i) {  // released to fully pressed in eighths
            devices->SetJoystickAxis(wheel, pedal.axis, 1.0f - 0.25f * static_cast<float>(i));
            Run(0.05f);
            travel.push_back(read.*pedal.value);
        }
        devices->SetJoystickAxis(wheel, pedal.axis, 1.0f);
        Run(0.05f);
        EXPECT_NEAR(travel.front(), 0.0f, 1e-3f) << pedal.name << " released";
        EXPECT_NEAR(travel.back(), 1.0f, 1e-3f) << pedal.name << " fully pressed";
        EXPECT_GT(travel[2], 0.2f) << pedal.name << " a quarter down";
        for (std::size_t i = 1; i < travel.size(); ++i) {
            EXPECT_GE(travel[i], travel[i - 1]) << pedal.name << " at eighth " << i;
        }
        std::string line;
        for (float v : travel)
            line += std::to_string(v).substr(0, 5) + " ";
        RecordProperty(std::string(pedal.name) + "Travel", line);
    }
    // On the road: the accelerator pedal drives, the brake pedal stops the car.
    devices->SetJoystickAxis(wheel, kAccelerator, -1.0f);
    Run(5.0f);
    EXPECT_GT(world->car->speed, 30.0f);
    devices->SetJoystickAxis(wheel, kAccelerator, 1.0f);
    devices->SetJoystickAxis(wheel, kBrake, -1.0f);
    EXPECT_LT(Run(4.0f), 1.0f);
}

}  // namespace
