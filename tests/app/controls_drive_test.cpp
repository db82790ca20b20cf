// The game's world driven from the keyboard, a gamepad and a G920 wheel the way the window
// feeds it: events through SDL's queue, the action map, the input manager and the car's input
// component.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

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

// A G920 wheel as SDL reports it: axis 0 the wheel, then the accelerator, brake and clutch
// pedals, each +1 released and −1 fully pressed. SDL gives such a virtual wheel a controller
// mapping too, with the brake on the left trigger and the accelerator on the left stick, so
// this also shows that the pedals at rest reach no gamepad binding.
TEST_F(ControlsDrive, AG920sPedalsReadTheirTravelAndTheBrakePedalStopsTheCar) {
    constexpr int kAccelerator = 1, kBrake = 2, kClutch = 3;
    ASSERT_TRUE(
        devices->AttachVirtualJoystick("Logitech G920 Driving Force Racing Wheel for Xbox One", 7, 16, 1));
    Run(0.05f);
    ASSERT_EQ(devices->JoystickCount(), 1);
    for (int pedal : {kAccelerator, kBrake, kClutch})
        devices->SetVirtualAxis(0, pedal, 1.0f);
    Run(1.0f);
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    ASSERT_NE(manager, nullptr);
    const Kavo_Inputs& read = *manager->inputs;
    struct Pedal {
        const char* name;
        int axis;
        float Kavo_Inputs::*value;
    };
    const Pedal pedals[] = {{"accelerator", kAccelerator, &Kavo_Inputs::throttleInput},
                            {"brake", kBrake, &Kavo_Inputs::brakeInput},
                            {"clutch", kClutch, &Kavo_Inputs::clutchInput}};
    for (const Pedal& pedal : pedals) {
        std::string travel;
        for (int eighth = 0; eighth <= 8; ++eighth) {  // released to fully pressed
            devices->SetVirtualAxis(0, pedal.axis, 1.0f - 0.25f * static_cast<float>(eighth));
            Run(0.05f);
            EXPECT_NEAR(read.*pedal.value, 0.125f * static_cast<float>(eighth), 1e-3f)
                << pedal.name << " " << eighth << "/8";
            EXPECT_FLOAT_EQ(read.brakeInput + read.throttleInput + read.clutchInput, read.*pedal.value)
                << "only the " << pedal.name << " moves";
            travel += std::to_string(read.*pedal.value).substr(0, 5) + " ";
        }
        RecordProperty(std::string(pedal.name) + "Travel", travel);
        devices->SetVirtualAxis(0, pedal.axis, 1.0f);
    }
    // On the road: the accelerator pedal drives with the brake pedal released; half the brake
    // pedal slows the car, the whole pedal stops it.
    devices->SetVirtualAxis(0, kAccelerator, -1.0f);
    Run(5.0f);
    const float cruising = world->car->speed;
    EXPECT_GT(cruising, 30.0f);
    devices->SetVirtualAxis(0, kAccelerator, 1.0f);
    devices->SetVirtualAxis(0, kBrake, 0.0f);
    Run(0.5f);
    const float halfBraked = world->car->speed;
    EXPECT_LT(halfBraked, cruising - 5.0f) << "half the brake pedal";
    devices->SetVirtualAxis(0, kBrake, -1.0f);
    const float slowest = Run(4.0f);
    EXPECT_LT(slowest, 1.0f);
    RecordProperty("speedsKmh", std::to_string(cruising) + " " + std::to_string(halfBraked) + " " +
                                    std::to_string(slowest));
    devices->DetachVirtualJoystick(0);
}

}  // namespace
