#pragma once
// Control paths and the controls they name.
//
// A path is "<Layout>{usage}/control/sub-control": "<Keyboard>/w", "<Gamepad>/leftStick/x",
// "<OculusTouchController>{RightHand}/trigger". The empty path names no control.
//
// Layouts this layer knows, with their controls (names ignore case):
// - Keyboard: the key names of KeyFromName, and "shift", "ctrl", "alt" for either side.
// - Mouse: "delta", "scroll", "position" (vectors), "leftButton", "rightButton",
//   "middleButton", "backButton", "forwardButton", "press" (the left button).
// - Gamepad: "leftStick", "rightStick", "dpad" (vectors), "leftTrigger", "rightTrigger",
//   the buttons of GamepadButtonFromName.
// - Joystick (any joystick that is not a gamepad) and HID::<product name> (a joystick whose
//   name equals the product name or one contains the other, gamepads included): "stick"
//   (vector of axes 0 and 1; y is the negated raw axis 1, because joysticks report down as
//   positive), "x" and "y" (its components), "z" (axis 2), "rz" (axis 3), "rx" (axis 4),
//   "ry" (axis 5), "slider" (axis 6), "axisN" (axis N, raw); "trigger" (button 0),
//   "buttonN" (button N − 1: joysticks count their buttons from 1); "hat" (vector of hat 0).
//   The first four axes are those of a wheel with pedals: wheel, accelerator, brake, clutch.
// - Touchscreen: "primaryTouch/press", "primaryTouch/position", "primaryTouch/delta" (the
//   first finger down), also without the "primaryTouch/" prefix.
// - Accelerometer: "acceleration/x", "acceleration/y", "acceleration/z".
// A vector control takes one sub-control: "x", "y", or a direction "up", "down", "left",
// "right" that reads the component on that side as a value in [0, 1].
// Any other layout is kept as written and matches no device here: such a control reads
// nothing. Where several connected devices match, the one with the largest magnitude counts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_devices.h"
#include "platform/input/input_value.h"

namespace platform {

struct ControlPath {
    std::string layout;                 ///< between < and >; "" for the empty path
    std::string usage;                  ///< between { and }, or ""
    std::vector<std::string> controls;  ///< the names after the device, in order

    bool empty() const { return layout.empty(); }
};

// "" gives the empty path; malformed text gives nothing and a reason in `error`.
std::optional<ControlPath> ParseControlPath(std::string_view text, std::string& error);

enum class DeviceKind : std::uint8_t { None, Keyboard, Mouse, Gamepad, Joystick, Touchscreen, Accelerometer };

class InputControl {
public:
    InputControl() = default;  ///< the empty control: reads nothing

    // A known layout with an unknown control gives nothing and a reason in `error`.
    static std::optional<InputControl> Resolve(const ControlPath& path, std::string& error);

    DeviceKind device() const { return device_; }
    bool isVector() const { return component_ == Component::Whole && VectorSource(source_); }

    // The control's value on the connected devices, or nothing when no device matches.
    std::optional<InputValue> Read(const InputDevices& devices) const;
    // One bit per DeviceKind (1 << kind) whose controls can read something on `devices` now;
    // a control of a kind without its bit reads nothing. Worked out once for a whole frame.
    static std::uint8_t KindsPresent(const InputDevices& devices);
    bool KindIn(std::uint8_t kinds) const { return (kinds >> static_cast<int>(device_)) & 1u; }

private:
    enum class Source : std::uint8_t {
        None,
        Key,
        MouseDelta,
        MouseScroll,
        MousePosition,
        MouseButton,
        PadStick,
        PadDpad,
        PadTrigger,
        PadButton,
        JoyStick,
        JoyAxis,
        JoyButton,
        JoyHat,
        TouchPress,
        TouchPosition,
        TouchDelta,
        Acceleration,
    };
    enum class Component : std::uint8_t { Whole, X, Y, Up, Down, Left, Right };

    static bool VectorSource(Source s);
    static std::optional<Component> ComponentFromName(std::string_view name);
    bool ResolveKeyboard(const ControlPath& path);
    bool ResolveMouse(const ControlPath& path);
    bool ResolveGamepad(const ControlPath& path);
    bool ResolveJoystick(const ControlPath& path);
    bool ResolveTouch(const ControlPath& path);
    bool ResolveAccelerometer(const ControlPath& path);
    bool TakeComponent(const ControlPath& path, std::size_t at);

    InputValue Select(Vector2 v) const;
    InputValue ReadMouse(const InputDevices& devices) const;
    InputValue ReadPad(const InputDevices& devices, int pad) const;
    InputValue ReadJoystick(const InputDevices& devices, int index) const;
    std::optional<InputValue> ReadTouch(const InputDevices& devices) const;
    bool JoystickMatches(const JoystickInfo& info) const;

    DeviceKind device_ = DeviceKind::None;
    Source source_ = Source::None;
    Component component_ = Component::Whole;
    int index_ = 0;        ///< key, button, axis or hat; left/right stick
    int otherKey_ = -1;    ///< the second key of "shift", "ctrl", "alt"
    std::string product_;  ///< HID product name, lower case; "" for any non-gamepad joystick
};

}  // namespace platform
