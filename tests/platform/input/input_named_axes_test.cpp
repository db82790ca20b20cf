/*
 * Drives an InputSystem through headless devices and reads its axes by name. Tests put the device
 * state in place first and then call Frame, since the reads are expected to show what the last
 * Update took in; fixture and system share one device object. The time passed to Frame decides how
 * far a key-driven axis ramps: 0.1 s shows a partial ramp, 1 s lets it finish, and 0 shows values
 * that need no time at all.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"

using namespace platform;

namespace {

struct InputNamedAxes : ::testing::Test {
    // Must stay above system: members are initialised in declaration order, and system is built
    // from this pointer.
    std::shared_ptr<HeadlessInputDevices> devices = std::make_shared<HeadlessInputDevices>();
    InputSystem system{devices};
    void Frame(float dt = 0.1f) { system.Update(dt); }
};

TEST_F(InputNamedAxes, KeysRampThePedalsWhileRawJumps) {
    devices->SetKey(Key::W, true);
    // A 0.1 s frame moves the smoothed value by 0.3, a rate of 3 per second. The fourth step would
    // give 1.2 and is held at 1.
    const float rising[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float expected : rising) {
        Frame();
        EXPECT_NEAR(system.GetAxis("Kavo_Throttle"), expected, 1e-5f);
        EXPECT_FLOAT_EQ(system.GetAxisRaw("Kavo_Throttle"), 1.0f);
    }
    devices->SetKey(Key::W, false);
    Frame();
    EXPECT_NEAR(system.GetAxis("Kavo_Throttle"), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(system.GetAxisRaw("Kavo_Throttle"), 0.0f);
}

TEST_F(InputNamedAxes, BrakeReadsNegativeFromKeysAndTrigger) {
    devices->SetKey(Key::DownArrow, true);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Brake"), -1.0f);
    // A full second without the key brings the ramp back to 0, so the trigger readings below carry
    // no keyboard remainder.
    devices->SetKey(Key::DownArrow, false);
    Frame(1.0f);
    const int pad = devices->AddGamepad();
    devices->SetGamepadAxis(pad, GamepadAxis::LeftTrigger, 0.8f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Brake"), -0.8f) << "analog input is not smoothed";
    devices->SetGamepadAxis(pad, GamepadAxis::LeftTrigger, 0.04f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Brake"), 0.0f) << "inside the trigger dead zone";
}

TEST_F(InputNamedAxes, SteeringSnapsThroughZeroAndHasAStickDeadZone) {
    devices->SetKey(Key::D, true);
    Frame(1.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Steering"), 1.0f);
    // Reversing direction restarts from 0 before ramping: 0 - 3 * 0.1 = -0.3. Without that snap
    // the value would still be 1 - 0.3 = 0.7.
    devices->SetKey(Key::D, false);
    devices->SetKey(Key::A, true);
    Frame(0.1f);
    EXPECT_NEAR(system.GetAxis("Kavo_Steering"), -0.3f, 1e-5f);
    devices->SetKey(Key::A, false);
    Frame(1.0f);
    const int pad = devices->AddGamepad();
    devices->SetGamepadAxis(pad, GamepadAxis::LeftX, 0.1f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Steering"), 0.0f);
    devices->SetGamepadAxis(pad, GamepadAxis::LeftX, -0.5f);
    Frame(0.0f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Steering"), -0.5f);
}

TEST_F(InputNamedAxes, ButtonsAndMouse) {
    const int pad = devices->AddGamepad();
    devices->SetKey(Key::Space, true);
    devices->SetGamepadButton(pad, GamepadButton::East, true);
    // Motion is scaled by 0.1, so 12 reads as 1.2 and -5 as -0.5. It belongs to one frame: the
    // next Update sees no motion and reads 0.
    devices->MoveMouse({12, -5});
    Frame(0.01f);
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Handbrake"), 1.0f) << "no ramp";
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Nos"), 1.0f);
    EXPECT_FLOAT_EQ(system.GetAxisRaw("Mouse X"), 1.2f);
    EXPECT_FLOAT_EQ(system.GetAxisRaw("Mouse Y"), -0.5f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(system.GetAxis("Mouse X"), 0.0f);
}

TEST_F(InputNamedAxes, UnknownAxisReadsZeroAndWarnsOnce) {
    LogCapture log;
    // Both getters share the record of names already warned about, so two reads of one unknown
    // name log a single warning.
    EXPECT_FLOAT_EQ(system.GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(system.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("\"Horizontal\""));
}

TEST_F(InputNamedAxes, AnAxisCanBeReplaced) {
    // This is a copy, which keeps the settings not edited here; the changes reach the system
    // through Set. With sensitivity 0 the key gives 1 in a single 0.1 s frame.
    NamedAxis clutch = *system.axes().Find("Kavo_Clutch");
    clutch.positiveKeys = {Key::LeftAlt};
    clutch.sensitivity = 0.0f;
    system.axes().Set(clutch);
    devices->SetKey(Key::LeftAlt, true);
    Frame();
    EXPECT_FLOAT_EQ(system.GetAxis("Kavo_Clutch"), 1.0f);
}

TEST_F(InputNamedAxes, KeyDownAndUpLastOneFrame) {
    // Gives the system a frame with the key up, so the next one shows a real transition.
    Frame();
    devices->SetKey(Key::I, true);
    Frame();
    EXPECT_TRUE(system.GetKeyDown(Key::I));
    EXPECT_TRUE(system.GetKey(Key::I));
    Frame();
    EXPECT_FALSE(system.GetKeyDown(Key::I));
    EXPECT_TRUE(system.GetKey(Key::I));
    devices->SetKey(Key::I, false);
    Frame();
    EXPECT_TRUE(system.GetKeyUp(Key::I));
    EXPECT_FALSE(system.GetKey(Key::I));
    Frame();
    EXPECT_FALSE(system.GetKeyUp(Key::I));
}

}  // namespace
