// The game's world driven from the keyboard, a gamepad and a G920 wheel the way the window
// feeds it: events through SDL's queue, the action map, the input manager and the car's input
// component.

#include <algorithm>
#include <cmath>
#include <cstdio>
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
#include "platform/physics/wheel_collider.h"
#include "presentation/lights.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/engine.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"

namespace {

using namespace platform;

// What the controller and its engine held during the last physics step.
class StepProbe : public Behaviour {
public:
    Kavo_CarController* car = nullptr;
    float steerInStep = 0.0f;
    float fuelInStep = 0.0f;  ///< the engine's fuel input, [0, 1]
    void FixedUpdate() override {
        steerInStep = car ? car->steerInput_P : 0.0f;
        Kavo_Engine* engine = car ? car->Engine() : nullptr;
        fuelInStep = engine ? engine->fuelInput : 0.0f;
    }
};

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
            world->loop->Tick(dt);
            slowest = std::min(slowest, std::abs(world->car->speed));
        }
        return slowest;
    }
    // One frame exactly a physics step long: it runs exactly one step (what is carried over
    // from earlier frames is always less than a step).
    void OneStepFrame() {
        world->loop->Tick(Time::fixedDeltaTime);
        ASSERT_EQ(world->loop->stepsLastFrame(), 1);
    }
    std::shared_ptr<SdlInputDevices> devices;
    std::unique_ptr<app::GameWorld> world;
};

// The path of a key, all within the frame after it went down: the frame reads SDL's queue
// (SdlInputDevices::Poll), the action map and the input manager fill the record, the manager
// hands it to the car's Kavo_Input, which hands it to the controller, which hands it to the
// axles; then the frame's first physics step turns the axle and the wheels.
TEST_F(ControlsDrive, AKeyPressedBeforeAFrameTurnsTheWheelsInThatFramesFirstPhysicsStep) {
    Run(1.0f);
    Kavo_Axle* front = world->car->FrontAxle();
    ASSERT_NE(front, nullptr);
    ASSERT_NE(front->leftWheelCollider.get(), nullptr);
    const WheelCollider* wheel = front->leftWheelCollider->WheelCollider();
    ASSERT_NE(wheel, nullptr);
    // At rest the counter-steering aid leaves no more than a trace of steering.
    ASSERT_NEAR(front->steerAngle, 0.0f, 0.01f);
    ASSERT_NEAR(wheel->steerAngle, 0.0f, 0.01f);

    devices->PushKey(Key::D, true);
    OneStepFrame();
    std::printf("[Latency] key D: steerInput_P %.3f, axle steer angle %.2f deg, wheel %.2f after one step\n",
                world->car->steerInput_P, front->steerAngle, wheel->steerAngle);
    EXPECT_GT(world->car->steerInput_P, 0.05f) << "the controller has the key";
    EXPECT_EQ(front->steerInput, world->car->steerInput_P) << "the axle has the key";
    EXPECT_GT(front->steerAngle, 1.0f) << "the first physics step moved the steer angle";
    EXPECT_GT(wheel->steerAngle, 0.1f) << "and turned the physics wheel to the right";

    // Let go: the same path straightens the wheels again, from the next frame's first step.
    Run(1.0f);
    const float turned = front->steerAngle;
    devices->PushKey(Key::D, false);
    OneStepFrame();
    EXPECT_LT(front->steerAngle, turned);
}

// The throttle goes the same way and on from the controller to the engine: the first physics
// step after the frame in which W went down burns the fuel the key asks for and sends the
// torque it makes down the drivetrain.
TEST_F(ControlsDrive, AThrottleKeyPressedBeforeAFrameGivesEngineTorqueInThatFramesFirstPhysicsStep) {
    auto* probe = world->scene->CreateObject("Probe")->AddComponent<StepProbe>();
    probe->car = world->car;
    Run(1.0f);
    Kavo_Engine* engine = world->car->Engine();
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->engineRunning);
    const float idleFuel = probe->fuelInStep;
    const float idleTorque = engine->producedTorqueAsNM;
    ASSERT_GT(idleTorque, 1.0f) << "the idle throttle alone makes some torque";

    devices->PushKey(Key::W, true);
    OneStepFrame();
    const float throttle = world->car->throttleInput_P;
    std::printf(
        "[Latency] key W: throttleInput_P %.3f, fuel in the step %.3f (idle %.3f), engine torque %.1f N*m "
        "(idle %.1f)\n",
        throttle, probe->fuelInStep, idleFuel, engine->producedTorqueAsNM, idleTorque);
    ASSERT_GT(throttle, 0.05f) << "the controller has the key";
    EXPECT_NEAR(probe->fuelInStep, std::min(1.0f, throttle + engine->idleInput), 0.02f)
        << "the step burned the key's fuel";
    EXPECT_GT(engine->producedTorqueAsNM, 3.0f * idleTorque) << "and made the torque of it";
}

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

// The light keys, with the on-screen controls off: L low beams, K high beams, Q and E the
// indicators, Z the hazards; the lamps themselves light up.
TEST_F(ControlsDrive, TheLightKeysSwitchTheCarsLamps) {
    ASSERT_FALSE(Kavo_Settings::Instance()->mobileControllerEnabled);
    auto* lights = dynamic_cast<Kavo_Lights*>(world->car->Lights());
    ASSERT_NE(lights, nullptr);
    const auto press = [&](Key key) {
        devices->PushKey(key, true);
        Run(0.1f);
        devices->PushKey(key, false);
        Run(0.1f);
    };
    const auto lampOf = [&](::LightType role) -> float {
        for (const auto& lamp : lights->lights) {
            if (lamp && lamp->lightType == role) return lamp->CurrentIntensity();
        }
        return -1.0f;
    };
    Run(0.5f);
    EXPECT_EQ(lampOf(::LightType::Headlight_LowBeam), 0.0f);
    press(Key::L);
    EXPECT_TRUE(lights->lowBeamHeadlights);
    EXPECT_GT(lampOf(::LightType::Headlight_LowBeam), 1.0f);
    press(Key::K);
    EXPECT_TRUE(lights->highBeamHeadlights);
    press(Key::Z);
    EXPECT_TRUE(lights->indicatorsAll);
    press(Key::Q);
    EXPECT_TRUE(lights->indicatorsLeft);
    EXPECT_FALSE(lights->indicatorsAll);
    press(Key::E);
    EXPECT_TRUE(lights->indicatorsRight);
    EXPECT_FALSE(lights->indicatorsLeft);
    press(Key::L);
    EXPECT_FALSE(lights->lowBeamHeadlights);
    EXPECT_TRUE(world->car->indicatorsRightLights) << "the controller mirrors the switches";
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
    for (int pedal : {kAccelerator, kBrake, kClutch}) devices->SetVirtualAxis(0, pedal, 1.0f);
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

// A scenario scripts its inputs on a headless gamepad before each frame (scenario_run.cpp):
// the steering it sets reaches the controller before that frame's first physics step.
TEST_F(ControlsDrive, AScriptedSteeringInputReachesTheControllerBeforeItsFramesFirstStep) {
    auto scripted = std::make_shared<HeadlessInputDevices>();
    const int pad = scripted->AddGamepad("Scenario Gamepad");
    InputSystem::Main().SetDevices(scripted);
    auto* probe = world->scene->CreateObject("Probe")->AddComponent<StepProbe>();
    probe->car = world->car;
    Run(1.0f);
    EXPECT_NEAR(probe->steerInStep, 0.0f, 1e-3f);
    scripted->SetGamepadAxis(pad, GamepadAxis::LeftX, -0.6f);
    OneStepFrame();
    std::printf("[Latency] scripted steer -0.6: steerInput_P in the frame's step %.3f, axle %.2f deg\n",
                probe->steerInStep, world->car->FrontAxle()->steerAngle);
    EXPECT_LT(probe->steerInStep, -0.3f) << "the step saw the steering of its own frame";
    EXPECT_LT(world->car->FrontAxle()->steerAngle, -1.0f);
}

}  // namespace
