/*
 * Checks control paths from text to value. ParseControlPath splits the text into layout, usage and
 * controls, InputControl::Resolve looks the controls up, and Read fetches the value from a set of
 * devices. Three outcomes are kept apart: a bad path is refused with an error, a device that is
 * absent or not supported reads nothing, and a control at rest on a present device reads zero.
 * Headless devices stand in for the hardware, and movements and touches have to be polled before
 * they can be read.
 */
#include <gtest/gtest.h>

#include "platform/input/headless_input_devices.h"
#include "platform/input/input_control.h"

using namespace platform;

namespace {

// Device part of a path, without the control. Its product name is longer than the one the
// simulated wheel reports, so the tests that use it depend on partial name matching.
constexpr const char* kG920 = "<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>";

TEST(InputControlPath, SplitsDeviceUsageAndControls) {
    struct Case {
        const char* text;
        const char* layout;
        const char* usage;
        std::vector<std::string> controls;
    };
    // Blanks around a path are dropped, a usage is the text in braces, and an empty text is a
    // valid path with empty parts.
    const Case cases[] = {
        {"<Keyboard>/w", "Keyboard", "", {"w"}},
        {"<Gamepad>/leftStick/x", "Gamepad", "", {"leftStick", "x"}},
        {"<OculusTouchController>{RightHand}/trigger", "OculusTouchController", "RightHand", {"trigger"}},
        {"<HID::Logitech G920 Driving Force Racing Wheel for Xbox One>/button13",
         "HID::Logitech G920 Driving Force Racing Wheel for Xbox One",
         "",
         {"button13"}},
        {"  <Mouse>/delta ", "Mouse", "", {"delta"}},
        {"", "", "", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<ControlPath> path = ParseControlPath(c.text, error);
        ASSERT_TRUE(path) << c.text << ": " << error;
        EXPECT_EQ(path->layout, c.layout);
        EXPECT_EQ(path->usage, c.usage);
        EXPECT_EQ(path->controls, c.controls);
    }
}

TEST(InputControlPath, RefusesMalformedPaths) {
    // The device must be closed, non-empty and followed by a slash, and no control between or
    // after slashes may be empty. An opened usage brace must be closed too.
    for (const char* text : {"Keyboard/w", "<Keyboard/w", "<>/w", "<Keyboard>w", "<Keyboard>//w",
                             "<Keyboard>/w/", "<Oculus>{Right/trigger"}) {
        std::string error;
        EXPECT_FALSE(ParseControlPath(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Does both steps at once and gives nullopt if either fails; errorOut then holds the message of
// the step that failed. Tests that write Resolve(...)-> directly count on the path being a valid
// one.
std::optional<InputControl> Resolve(const std::string& text, std::string* errorOut = nullptr) {
    std::string error;
    std::optional<ControlPath> path = ParseControlPath(text, error);
    std::optional<InputControl> control = path ? InputControl::Resolve(*path, error) : std::nullopt;
    if (errorOut) *errorOut = error;
    return control;
}

TEST(InputControlPath, UnknownControlsOfKnownDevicesAreRefused) {
    // These are well-formed, so the refusal comes from the lookup and not from the parser. A bare
    // device, a step below a single-valued control and a button number 0 are refused like a
    // misspelt key; button numbers in paths start at 1.
    for (const char* text : {"<Keyboard>/wq", "<Keyboard>", "<Gamepad>/leftStick/z",
                             "<Gamepad>/rightTrigger/x", "<Mouse>/delta/x/y", "<Joystick>/button0",
                             "<Accelerometer>/acceleration", "<Touchscreen>/primaryTouch/tap"}) {
        std::string error;
        EXPECT_FALSE(Resolve(text, &error)) << text;
        EXPECT_NE(error.find("unknown control"), std::string::npos) << text << " gave: " << error;
    }
}

TEST(InputControlPath, DevicesThisLayerLacksAreKeptAndReadNothing) {
    HeadlessInputDevices devices;
    devices.AddGamepad();
    devices.AddJoystick("Anything", 4, 4, 1);
    // Unlike a misspelt control, an unsupported device still resolves, as DeviceKind::None. A pad
    // and a joystick are plugged in to show that Read does not fall back on them. The empty path
    // behaves the same way.
    for (const char* text :
         {"<OculusTouchController>{RightHand}/trigger", "<XRController>{LeftHand}/grip", ""}) {
        const std::optional<InputControl> control = Resolve(text);
        ASSERT_TRUE(control) << text;
        EXPECT_EQ(control->device(), DeviceKind::None);
        EXPECT_FALSE(control->Read(devices)) << text;
    }
}

// A pad, a G920 as the driver would plug it in, and a plain flight stick.
struct Devices {
    // Has to stay the first member: members are initialised in order of declaration, and the three
    // indices below come from calls on it.
    HeadlessInputDevices d;
    int pad = d.AddGamepad();
    int wheel = d.AddJoystick("Logitech G920 Driving Force Racing Wheel", 4, 20, 1);
    int stick = d.AddJoystick("Thrustmaster T.16000M", 4, 16, 1);
};

TEST(InputControlPath, ReadsEachKindOfControl) {
    Devices s;
    s.d.SetKey(Key::RightShift, true);
    s.d.SetGamepadAxis(s.pad, GamepadAxis::LeftX, -0.6f);
    s.d.SetGamepadAxis(s.pad, GamepadAxis::RightY, 0.5f);
    s.d.SetGamepadAxis(s.pad, GamepadAxis::RightTrigger, 0.7f);
    s.d.SetGamepadButton(s.pad, GamepadButton::DpadUp, true);
    s.d.SetGamepadButton(s.pad, GamepadButton::South, true);
    s.d.SetJoystickAxis(s.wheel, 0, 0.25f);
    s.d.SetJoystickAxis(s.wheel, 3, -0.4f);
    s.d.SetJoystickButton(s.wheel, 12, true);
    s.d.SetJoystickButton(s.wheel, 0, true);
    // Both bits are set in the one hat, so hat/left and hat/up read 1 together.
    s.d.SetJoystickHat(s.wheel, 0, kHatLeft | kHatUp);
    s.d.SetJoystickAxis(s.stick, 1, -0.8f);  // raw joystick y: negative is up
    s.d.MoveMouse({3, -4});
    // Mouse movement is handed out at the Poll; without it the delta cases would read zero.
    s.d.Poll();

    const std::string g = kG920;
    // A direction is one half of an axis and never goes below zero: leftStick/x at -0.6 reads 0.6
    // as left and 0 as right, and a mouse y of -4 reads 4 as down. Button numbers are one more
    // than the index, so button13 is index 12, and trigger is index 0.
    const std::pair<std::string, float> cases[] = {
        {"<Keyboard>/shift", 1.0f},
        {"<Keyboard>/ctrl", 0.0f},
        {"<Gamepad>/leftStick/left", 0.6f},
        {"<Gamepad>/leftStick/right", 0.0f},
        {"<Gamepad>/leftStick/x", -0.6f},
        {"<Gamepad>/rightStick/up", 0.5f},
        {"<Gamepad>/rightTrigger", 0.7f},
        {"<Gamepad>/dpad/up", 1.0f},
        {"<Gamepad>/dpad/down", 0.0f},
        {"<Gamepad>/buttonSouth", 1.0f},
        {"<Gamepad>/buttonEast", 0.0f},
        {g + "/stick/x", 0.25f},
        {g + "/rz", -0.4f},
        {g + "/button13", 1.0f},
        {g + "/trigger", 1.0f},
        {g + "/button2", 0.0f},
        {g + "/hat/left", 1.0f},
        {g + "/hat/up", 1.0f},
        {g + "/hat/right", 0.0f},
        {"<Joystick>/stick/up", 0.8f},
        {"<Mouse>/delta/x", 3.0f},
        {"<Mouse>/delta/down", 4.0f},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<InputControl> control = Resolve(text);
        ASSERT_TRUE(control) << text;
        const std::optional<InputValue> v = control->Read(s.d);
        ASSERT_TRUE(v) << text;
        EXPECT_FALSE(v->isVector) << text;
        EXPECT_FLOAT_EQ(v->value.x, expected) << text;
    }
    // The whole delta is a vector, while the paths in the table, one axis or direction each, give
    // a single number in x.
    const std::optional<InputValue> delta = Resolve("<Mouse>/delta")->Read(s.d);
    ASSERT_TRUE(delta && delta->isVector);
    EXPECT_EQ(delta->value, (Vector2{3, -4}));
}

TEST(InputControlPath, JoysticksMatchByProductName) {
    Devices s;
    s.d.SetJoystickAxis(s.wheel, 3, 0.9f);
    s.d.SetJoystickAxis(s.stick, 3, 0.2f);
    // Larger than the wheel's 0.9, so the "<Joystick>" check below would read 1.0 if gamepads were
    // counted.
    s.d.SetGamepadAxis(s.pad, GamepadAxis::RightY, 1.0f);  // joystick axis 3 of the pad

    // The G920 path names the wheel, whichever of the two name forms it reports.
    EXPECT_FLOAT_EQ(Resolve(std::string(kG920) + "/rz")->Read(s.d)->value.x, 0.9f);
    // "<Joystick>" is any joystick that is not a gamepad; the largest value counts.
    EXPECT_FLOAT_EQ(Resolve("<Joystick>/rz")->Read(s.d)->value.x, 0.9f);
    s.d.SetJoystickAxis(s.wheel, 3, 0.0f);
    EXPECT_FLOAT_EQ(Resolve("<Joystick>/rz")->Read(s.d)->value.x, 0.2f);
    // A named product that is not plugged in reads nothing, even though other joysticks are there.
    EXPECT_FALSE(Resolve("<HID::Fanatec ClubSport>/rz")->Read(s.d));
}

TEST(InputControlPath, AProductNameMatchesInEitherDirectionWithoutCase) {
    struct Case {
        const char* path;    // the binding's device
        const char* device;  // the joystick's reported name
        bool matches;
    };
    // One name has to contain the other, ignoring case. In the third case the path's name contains
    // the shorter reported one, so it matches; in the fourth the last digits differ and neither
    // contains the other.
    const Case cases[] = {
        {"<HID::logitech g920>/rz", "LOGITECH G920 Driving Force", true},  // the path's name in the device's
        {"<HID::Logitech G920 Driving Force Racing Wheel>/rz", "logitech g920", true},  // the other way
        {"<HID::Logitech G920>/rz", "Logitech G92", true},
        {"<HID::Logitech G920>/rz", "Logitech G29", false},
        {"<HID::Logitech G920>/rz", "Thrustmaster T.16000M", false},
    };
    for (const Case& c : cases) {
        HeadlessInputDevices d;
        // Axis 3 is the one that rz reads, so a match gives 0.5 and a mismatch gives no value at
        // all.
        d.SetJoystickAxis(d.AddJoystick(c.device, 4, 4, 0), 3, 0.5f);
        const std::optional<InputValue> v = Resolve(c.path)->Read(d);
        EXPECT_EQ(v.has_value(), c.matches) << c.path << " on " << c.device;
        if (v) {
            EXPECT_FLOAT_EQ(v->value.x, 0.5f) << c.path << " on " << c.device;
        }
    }
}

TEST(InputControlPath, AbsentDevicesReadNothing) {
    HeadlessInputDevices none;
    EXPECT_FALSE(Resolve("<Gamepad>/rightTrigger")->Read(none));
    EXPECT_FALSE(Resolve(std::string(kG920) + "/rz")->Read(none));
    EXPECT_FALSE(Resolve("<Joystick>/stick/up")->Read(none));
    EXPECT_FALSE(Resolve("<Accelerometer>/acceleration/x")->Read(none));
    // Keyboard, mouse and touch are always there.
    EXPECT_TRUE(Resolve("<Keyboard>/w")->Read(none));
    EXPECT_TRUE(Resolve("<Touchscreen>/primaryTouch/press")->Read(none));

    none.SetAccelerometer({0.2f, 0.0f, -1.0f});
    EXPECT_FALSE(Resolve("<Accelerometer>/acceleration/x")->Read(none)) << "present but not enabled";
    none.SetAccelerometerEnabled(true);
    EXPECT_FLOAT_EQ(Resolve("<Accelerometer>/acceleration/x")->Read(none)->value.x, 0.2f);
}

TEST(InputControlPath, SeveralGamepadsGiveTheLargest) {
    HeadlessInputDevices d;
    const int a = d.AddGamepad();
    const int b = d.AddGamepad();
    d.SetGamepadAxis(a, GamepadAxis::LeftX, 0.3f);
    d.SetGamepadAxis(b, GamepadAxis::LeftX, -0.5f);
    // Largest means by magnitude, with the sign kept: -0.5 wins over 0.3.
    EXPECT_FLOAT_EQ(Resolve("<Gamepad>/leftStick/x")->Read(d)->value.x, -0.5f);
}

TEST(InputControlPath, PrimaryTouchIsTheFirstFingerDown) {
    HeadlessInputDevices d;
    d.SetTouch(7, {0.25f, 0.5f});
    d.Poll();
    EXPECT_EQ(Resolve("<Touchscreen>/primaryTouch/position")->Read(d)->value, (Vector2{0.25f, 0.5f}));
    d.SetTouch(7, {0.5f, 0.5f});
    d.Poll();
    // The finger went from x 0.25 to 0.5 between the two polls, so the delta is 0.25.
    EXPECT_FLOAT_EQ(Resolve("<Touchscreen>/delta/x")->Read(d)->value.x, 0.25f);
    d.EndTouch(7);
    // The poll after the lift already reads the press as 0.
    d.Poll();
    EXPECT_FLOAT_EQ(Resolve("<Touchscreen>/press")->Read(d)->value.x, 0.0f);
}

}  // namespace
