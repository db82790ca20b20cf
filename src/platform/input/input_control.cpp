/*
 * Turns control paths such as "<Gamepad>/leftStick/x" into InputControl objects and reads their
 * values from the devices. ParseControlPath splits the text, and Resolve picks a resolver by the
 * device name, which stores the source, an index and, for vectors, a component. Read then works
 * from those stored fields alone and compares no control names again. What index_ means depends on
 * the source, so each resolver and its read method must agree on it.
 */
#include "platform/input/input_control.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "platform/input/input_parameters.h"

namespace platform {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Whether `text` holds `part`, letters compared without case, with no copy of either.
bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
    const auto same = [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    };
    // An empty `part` is found in any text that is not empty, which JoystickMatches has to allow
    // for.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

// "button12" → 12, "axis3" → 3; nothing for anything else.
std::optional<int> NumberAfter(std::string_view name, std::string_view prefix) {
    // At least one character must follow the prefix, so "axis" alone gives nothing.
    if (name.size() <= prefix.size() || !EqualsIgnoreCase(name.substr(0, prefix.size()), prefix))
        return std::nullopt;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [ptr, ec] = std::from_chars(first, last, n);
    // The number must reach the end of the name and fit an int: "button1a" stops early and a
    // number too long reports an error. from_chars accepts a minus sign, so "axis-1" is refused by
    // n < 0.
    if (ec != std::errc{} || ptr != last || n < 0) return std::nullopt;
    return n;
}

// Named joystick axes and their indices (see the header).
constexpr std::pair<std::string_view, int> kJoystickAxes[] = {
    {"z", 2}, {"rz", 3}, {"rx", 4}, {"ry", 5}, {"slider", 6},
};

// Calls `pick` for each device and keeps the value with the greatest magnitude, so that whichever
// device is used most strongly drives the control. Devices that give nothing are passed over, and
// on a tie the lower index stays. The result is empty when no device gave a value.
template <typename Pick>
std::optional<InputValue> Largest(int count, Pick pick) {
    std::optional<InputValue> best;
    for (int i = 0; i < count; ++i) {
        std::optional<InputValue> v = pick(i);
        if (v && (!best || v->Magnitude() > best->Magnitude())) best = v;
    }
    return best;
}

}  // namespace

// Splits "<Gamepad>/leftStick/x" into the layout "Gamepad" and the controls "leftStick" and "x",
// with an optional {usage} between them. Only the form is checked here; whether the names exist is
// for Resolve to say.
std::optional<ControlPath> ParseControlPath(std::string_view text, std::string& error) {
    ControlPath path;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    // Blank text is no fault: it gives a path without a device, and Resolve accepts an empty path.
    if (text.empty()) return path;
    const std::string quoted = "\"" + std::string(text) + "\"";
    const std::size_t close = text.find('>');
    // close == 1 is the case "<>", a device without a name.
    if (text.front() != '<' || close == std::string_view::npos || close == 1) {
        error = "control path " + quoted + " does not start with a <Device>";
        return std::nullopt;
    }
    path.layout = std::string(text.substr(1, close - 1));
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest.front() == '{') {
        const std::size_t end = rest.find('}');
        if (end == std::string_view::npos) {
            error = "control path " + quoted + " has an unclosed {usage}";
            return std::nullopt;
        }
        path.usage = std::string(rest.substr(1, end - 1));
        rest.remove_prefix(end + 1);
    }
    // Each round takes one "/name". For "/leftStick/x" the first leaves "/x" and the second leaves
    // nothing. A slash at the end, or two in a row, leaves an empty name and is refused.
    while (!rest.empty()) {
        if (rest.front() != '/') {
            error = "control path " + quoted + " has text after the device that is not a /control";
            return std::nullopt;
        }
        rest.remove_prefix(1);
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        if (name.empty()) {
            error = "control path " + quoted + " has an empty control name";
            return std::nullopt;
        }
        path.controls.emplace_back(name);
        // The last name has no slash after it, and substr would throw if given npos as its start.
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    return path;
}

// An empty path and an unknown device both succeed, while an unknown control on a known device is
// an error. The resolvers write into `control` as they go and may leave it half set on failure, so
// it is dropped then.
std::optional<InputControl> InputControl::Resolve(const ControlPath& path, std::string& error) {
    InputControl control;
    if (path.empty()) return control;
    const std::string& layout = path.layout;
    bool ok = true;
    if (EqualsIgnoreCase(layout, "Keyboard")) {
        ok = control.ResolveKeyboard(path);
    } else if (EqualsIgnoreCase(layout, "Mouse")) {
        ok = control.ResolveMouse(path);
    } else if (EqualsIgnoreCase(layout, "Gamepad")) {
        ok = control.ResolveGamepad(path);
    } else if (EqualsIgnoreCase(layout, "Joystick")) {
        ok = control.ResolveJoystick(path);
    } else if (layout.size() > 5 && EqualsIgnoreCase(std::string_view(layout).substr(0, 5), "HID::")) {
        // The product only limits which joysticks are read; the control names are those of
        // "<Joystick>".
        control.product_ = Lower(std::string_view(layout).substr(5));
        ok = control.ResolveJoystick(path);
    } else if (EqualsIgnoreCase(layout, "Touchscreen")) {
        ok = control.ResolveTouch(path);
    } else if (EqualsIgnoreCase(layout, "Accelerometer")) {
        ok = control.ResolveAccelerometer(path);
    } else {
        return control;  // a device this layer does not have: kept, reads nothing
    }
    if (!ok) {
        std::string written = "<" + layout + ">";
        for (const std::string& c : path.controls) written += "/" + c;
        error = "unknown control \"" + written + "\"";
        return std::nullopt;
    }
    return control;
}

// True for the sources whose reading passes through Select. The control may still give a single
// number when its path names a component, as "leftStick/x" does. The remaining sources give one
// number.
bool InputControl::VectorSource(Source s) {
    switch (s) {
        case Source::MouseDelta:
        case Source::MouseScroll:
        case Source::MousePosition:
        case Source::PadStick:
        case Source::PadDpad:
        case Source::JoyStick:
        case Source::JoyHat:
        case Source::TouchPosition:
        case Source::TouchDelta: return true;
        default: return false;
    }
}

std::optional<InputControl::Component> InputControl::ComponentFromName(std::string_view name) {
    constexpr std::pair<std::string_view, Component> kNames[] = {
        {"x", Component::X},       {"y", Component::Y},       {"up", Component::Up},
        {"down", Component::Down}, {"left", Component::Left}, {"right", Component::Right},
    };
    for (const auto& [n, c] : kNames) {
        if (EqualsIgnoreCase(name, n)) return c;
    }
    return std::nullopt;
}

// `at` is the position where a component name may stand. With at = 1, "leftStick" ends there and
// component_ is left alone, "leftStick/up" sets Up, and "leftStick/up/x" is refused as too long.
bool InputControl::TakeComponent(const ControlPath& path, std::size_t at) {
    if (path.controls.size() == at) return true;
    if (path.controls.size() != at + 1) return false;
    const std::optional<Component> c = ComponentFromName(path.controls[at]);
    if (c) component_ = *c;
    return c.has_value();
}

bool InputControl::ResolveKeyboard(const ControlPath& path) {
    device_ = DeviceKind::Keyboard;
    source_ = Source::Key;
    if (path.controls.size() != 1) return false;
    const std::string& name = path.controls[0];
    constexpr std::tuple<std::string_view, Key, Key> kEitherSide[] = {
        {"shift", Key::LeftShift, Key::RightShift},
        {"ctrl", Key::LeftCtrl, Key::RightCtrl},
        {"alt", Key::LeftAlt, Key::RightAlt},
    };
    // "shift", "ctrl" and "alt" mean either side of the keyboard, so both keys are stored and Read
    // accepts whichever is down. Other names stand for one key and leave otherKey_ unset.
    for (const auto& [n, left, right] : kEitherSide) {
        if (EqualsIgnoreCase(name, n)) {
            index_ = static_cast<int>(left);
            otherKey_ = static_cast<int>(right);
            return true;
        }
    }
    const std::optional<Key> key = KeyFromName(name);
    if (key) index_ = static_cast<int>(*key);
    return key.has_value();
}

bool InputControl::ResolveMouse(const ControlPath& path) {
    device_ = DeviceKind::Mouse;
    if (path.controls.empty()) return false;
    const std::string& name = path.controls[0];
    constexpr std::pair<std::string_view, Source> kVectors[] = {
        {"delta", Source::MouseDelta}, {"scroll", Source::MouseScroll}, {"position", Source::MousePosition}};
    for (const auto& [n, s] : kVectors) {
        if (EqualsIgnoreCase(name, n)) {
            source_ = s;
            // These are vectors and may be followed by a component, as in "scroll/y". The buttons
            // below must be the last name in the path.
            return TakeComponent(path, 1);
        }
    }
    constexpr std::pair<std::string_view, MouseButton> kButtons[] = {
        {"leftButton", MouseButton::Left},   {"press", MouseButton::Left},
        {"rightButton", MouseButton::Right}, {"middleButton", MouseButton::Middle},
        {"backButton", MouseButton::Back},   {"forwardButton", MouseButton::Forward}};
    for (const auto& [n, b] : kButtons) {
        if (EqualsIgnoreCase(name, n)) {
            source_ = Source::MouseButton;
            index_ = static_cast<int>(b);
            return path.controls.size() == 1;
        }
    }
    return false;
}

bool InputControl::ResolveGamepad(const ControlPath& path) {
    device_ = DeviceKind::Gamepad;
    if (path.controls.empty()) return false;
    const std::string& name = path.controls[0];
    // Handled before the length check below, because a stick or the dpad may have a component
    // after it. For sticks index_ is 0 for left and 1 for right; ReadPad does not use it for the
    // dpad.
    if (EqualsIgnoreCase(name, "leftStick") || EqualsIgnoreCase(name, "rightStick") ||
        EqualsIgnoreCase(name, "dpad")) {
        source_ = EqualsIgnoreCase(name, "dpad") ? Source::PadDpad : Source::PadStick;
        index_ = EqualsIgnoreCase(name, "rightStick") ? 1 : 0;
        return TakeComponent(path, 1);
    }
    if (path.controls.size() != 1) return false;
    if (EqualsIgnoreCase(name, "leftTrigger") || EqualsIgnoreCase(name, "rightTrigger")) {
        source_ = Source::PadTrigger;
        // For a trigger index_ holds a GamepadAxis, for a button a GamepadButton. ReadPad casts it
        // back according to source_.
        index_ = static_cast<int>(EqualsIgnoreCase(name, "leftTrigger") ? GamepadAxis::LeftTrigger
                                                                        : GamepadAxis::RightTrigger);
        return true;
    }
    const std::optional<GamepadButton> button = GamepadButtonFromName(name);
    source_ = Source::PadButton;
    if (button) index_ = static_cast<int>(*button);
    return button.has_value();
}

bool InputControl::ResolveJoystick(const ControlPath& path) {
    device_ = DeviceKind::Joystick;
    if (path.controls.empty()) return false;
    const std::string& name = path.controls[0];
    if (EqualsIgnoreCase(name, "stick") || EqualsIgnoreCase(name, "hat")) {
        source_ = EqualsIgnoreCase(name, "hat") ? Source::JoyHat : Source::JoyStick;
        return TakeComponent(path, 1);
    }
    if (path.controls.size() != 1) return false;
    // "x" and "y" are short for "stick/x" and "stick/y", and so get the turned y of ReadJoystick.
    // "axis1" reads the same axis with its sign unchanged.
    if (EqualsIgnoreCase(name, "x") || EqualsIgnoreCase(name, "y")) {
        source_ = Source::JoyStick;
        component_ = EqualsIgnoreCase(name, "x") ? Component::X : Component::Y;
        return true;
    }
    for (const auto& [n, axis] : kJoystickAxes) {
        if (EqualsIgnoreCase(name, n)) {
            source_ = Source::JoyAxis;
            index_ = axis;
            return true;
        }
    }
    // Axis numbers count from 0 and are used as written, so "axis3" is the same axis as "rz".
    if (std::optional<int> axis = NumberAfter(name, "axis")) {
        source_ = Source::JoyAxis;
        index_ = *axis;
        return true;
    }
    source_ = Source::JoyButton;
    if (EqualsIgnoreCase(name, "trigger")) {
        index_ = 0;
        return true;
    }
    const std::optional<int> button = NumberAfter(name, "button");
    // Button names count from 1 and the devices from 0: "button1" becomes 0, the same button as
    // "trigger", and "button0" is refused.
    if (button && *button >= 1) index_ = *button - 1;
    return button && *button >= 1;
}

bool InputControl::ResolveTouch(const ControlPath& path) {
    device_ = DeviceKind::Touchscreen;
    // "primaryTouch" may be left out. In "primaryTouch/position/x" the name is at 1 and the
    // component at 2; in "position/x" they are at 0 and 1. "primaryTouch" alone names no control
    // and is refused.
    const std::size_t at =
        !path.controls.empty() && EqualsIgnoreCase(path.controls[0], "primaryTouch") ? 1 : 0;
    if (path.controls.size() <= at) return false;
    const std::string& name = path.controls[at];
    if (EqualsIgnoreCase(name, "press")) {
        source_ = Source::TouchPress;
        return path.controls.size() == at + 1;
    }
    if (EqualsIgnoreCase(name, "position") || EqualsIgnoreCase(name, "delta")) {
        source_ = EqualsIgnoreCase(name, "position") ? Source::TouchPosition : Source::TouchDelta;
        return TakeComponent(path, at + 1);
    }
    return false;
}

bool InputControl::ResolveAccelerometer(const ControlPath& path) {
    device_ = DeviceKind::Accelerometer;
    source_ = Source::Acceleration;
    // An axis is required: "acceleration/x" is accepted, "acceleration" alone is not. index_ is
    // then 0, 1 or 2 and picks the component in Read.
    if (path.controls.size() != 2 || !EqualsIgnoreCase(path.controls[0], "acceleration")) return false;
    constexpr std::string_view kAxes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        if (EqualsIgnoreCase(path.controls[1], kAxes[i])) {
            index_ = i;
            return true;
        }
    }
    return false;
}

// X and Y keep their sign, while the four directions give only their own half, never below 0. For
// v.y = -0.6, Y gives -0.6, Up gives 0 and Down gives 0.6.
InputValue InputControl::Select(Vector2 v) const {
    switch (component_) {
        case Component::Whole: return InputValue::Vector(v);
        case Component::X: return InputValue::Axis(v.x);
        case Component::Y: return InputValue::Axis(v.y);
        case Component::Up: return InputValue::Axis(std::max(v.y, 0.0f));
        case Component::Down: return InputValue::Axis(std::max(-v.y, 0.0f));
        case Component::Left: return InputValue::Axis(std::max(-v.x, 0.0f));
        case Component::Right: return InputValue::Axis(std::max(v.x, 0.0f));
    }
    return InputValue{};
}

// Nothing means that no device could supply the control, which differs from a released control,
// whose value is 0. With several gamepads or joysticks the strongest reading wins.
std::optional<InputValue> InputControl::Read(const InputDevices& devices) const {
    switch (device_) {
        case DeviceKind::None: return std::nullopt;
        case DeviceKind::Keyboard: {
            const bool down = devices.KeyDown(static_cast<Key>(index_)) ||
                              (otherKey_ >= 0 && devices.KeyDown(static_cast<Key>(otherKey_)));
            return InputValue::Axis(down ? 1.0f : 0.0f);
        }
        case DeviceKind::Mouse: return ReadMouse(devices);
        case DeviceKind::Gamepad:
            return Largest(devices.GamepadCount(),
                           [&](int pad) { return std::optional(ReadPad(devices, pad)); });
        case DeviceKind::Joystick:
            return Largest(devices.JoystickCount(), [&](int j) -> std::optional<InputValue> {
                // Joysticks that do not match give nothing rather than 0, so the result stays
                // empty when none of those connected fits.
                if (!JoystickMatches(devices.Joystick(j))) return std::nullopt;
                return ReadJoystick(devices, j);
            });
        case DeviceKind::Touchscreen: return ReadTouch(devices);
        case DeviceKind::Accelerometer:
            if (!devices.HasAccelerometer() || !devices.AccelerometerEnabled()) return std::nullopt;
            return InputValue::Axis(devices.Acceleration()[index_]);
    }
    return std::nullopt;
}

// Returns one bit per device kind, at the position of its DeviceKind value. Its conditions must
// stay in step with those in Read. The joystick bit is set for any joystick, without comparing
// names, so a control bound to a certain product may still read nothing.
std::uint8_t InputControl::KindsPresent(const InputDevices& devices) {
    auto bit = [](DeviceKind k) { return static_cast<std::uint8_t>(1u << static_cast<int>(k)); };
    // As Read sees them: keyboard, mouse and touch are always there.
    std::uint8_t kinds = bit(DeviceKind::Keyboard) | bit(DeviceKind::Mouse) | bit(DeviceKind::Touchscreen);
    if (devices.GamepadCount() > 0) kinds |= bit(DeviceKind::Gamepad);
    if (devices.JoystickCount() > 0) kinds |= bit(DeviceKind::Joystick);
    if (devices.HasAccelerometer() && devices.AccelerometerEnabled()) kinds |= bit(DeviceKind::Accelerometer);
    return kinds;
}

InputValue InputControl::ReadMouse(const InputDevices& devices) const {
    switch (source_) {
        case Source::MouseDelta: return Select(devices.MouseDelta());
        case Source::MouseScroll: return Select(devices.MouseScroll());
        case Source::MousePosition: return Select(devices.MousePosition());
        default:
            // ResolveMouse sets only the three vectors and MouseButton, so index_ is a button
            // here.
            return InputValue::Axis(devices.MouseButtonDown(static_cast<MouseButton>(index_)) ? 1.0f : 0.0f);
    }
}

InputValue InputControl::ReadPad(const InputDevices& devices, int pad) const {
    auto axis = [&](GamepadAxis a) { return devices.GamepadAxisValue(pad, a); };
    auto button = [&](GamepadButton b) { return devices.GamepadButtonValue(pad, b); };
    switch (source_) {
        case Source::PadStick:
            return index_ == 0 ? Select({axis(GamepadAxis::LeftX), axis(GamepadAxis::LeftY)})
                               : Select({axis(GamepadAxis::RightX), axis(GamepadAxis::RightY)});
        case Source::PadDpad:
            // Opposite directions are subtracted, so left and right pressed together give 0.
            return Select({button(GamepadButton::DpadRight) - button(GamepadButton::DpadLeft),
                           button(GamepadButton::DpadUp) - button(GamepadButton::DpadDown)});
        case Source::PadTrigger: return InputValue::Axis(axis(static_cast<GamepadAxis>(index_)));
        default: return InputValue::Axis(button(static_cast<GamepadButton>(index_)));
    }
}

InputValue InputControl::ReadJoystick(const InputDevices& devices, int index) const {
    switch (source_) {
        case Source::JoyStick:
            // Axis 1 is negated so that up is positive, as Select expects: a raw -0.7 becomes y =
            // 0.7 and Up reads 0.7. `index` is the joystick, while index_ below is the axis or
            // button on it.
            return Select({devices.JoystickAxis(index, 0), -devices.JoystickAxis(index, 1)});
        case Source::JoyAxis: return InputValue::Axis(devices.JoystickAxis(index, index_));
        case Source::JoyHat: {
            const std::uint8_t bits = devices.JoystickHat(index, 0);
            auto on = [bits](std::uint8_t bit) { return (bits & bit) != 0 ? 1.0f : 0.0f; };
            // Only the first hat is read. Its bits can be set together, so right and up at once
            // give (1, 1), which is not scaled to length 1.
            return Select({on(kHatRight) - on(kHatLeft), on(kHatUp) - on(kHatDown)});
        }
        default: return InputValue::Axis(devices.JoystickButtonDown(index, index_) ? 1.0f : 0.0f);
    }
}

std::optional<InputValue> InputControl::ReadTouch(const InputDevices& devices) const {
    const std::vector<TouchFinger>& touches = devices.Touches();
    // The primary finger is the first in the list that has not ended. A finger whose phase is
    // Ended no longer counts as pressed, although it is still listed.
    const auto primary = std::find_if(touches.begin(), touches.end(),
                                      [](const TouchFinger& t) { return t.phase != TouchPhase::Ended; });
    const bool down = primary != touches.end();
    switch (source_) {
        case Source::TouchPress: return InputValue::Axis(down ? 1.0f : 0.0f);
        // `primary` may be looked at only while a finger is down. Without one the position reads
        // (0, 0), the same as a finger at that point, so only "press" tells the two apart.
        case Source::TouchPosition: return Select(down ? primary->position : Vector2{0.0f});
        default: return Select(down ? primary->delta : Vector2{0.0f});
    }
}

bool InputControl::JoystickMatches(const JoystickInfo& info) const {
    // Without a product, joysticks that are also gamepads are left to "<Gamepad>" bindings. With a
    // product the name alone decides, and a gamepad may match as well.
    if (product_.empty()) return !info.isGamepad;
    // Read every frame for every joystick binding: compared in place, not lower-cased anew.
    if (info.name.empty()) return false;
    // Either text may be the longer one: the product "pro stick" matches the name "USB Pro Stick
    // 2" and also the shorter name "Stick".
    return ContainsIgnoreCase(info.name, product_) || ContainsIgnoreCase(product_, info.name);
}

}  // namespace platform
