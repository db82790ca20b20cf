#pragma once
// InputDevices: the physical input devices, read through one interface.
//
// Two implementations: HeadlessInputDevices, whose state a test or a scripted drive sets
// directly, and SdlInputDevices, fed by SDL2. The input system calls Poll once at the start
// of every frame; every query after that returns the state of this frame.
//
// Conventions of every implementation:
// - Stick and mouse y: positive is up (away from the player). SDL reports down as positive;
//   its implementation flips it.
// - Sticks and joystick axes read [-1, 1]; triggers [0, 1].
// - Mouse delta: pixels moved since the previous Poll. Mouse scroll: wheel travel since the
//   previous Poll in the usual wheel unit, 120 per notch (positive: away from the player, or
//   to the right).
// - Touch positions: normalised to the window, [0, 1] on both axes, origin at the top left.
// - Acceleration: in units of standard gravity (g), gravity included; a phone lying flat on a
//   table reads about (0, 0, -1).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/types.h"

namespace platform {

enum class Key : std::uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// Key names as control paths write them: "a" … "z", "0" … "9" (also "digit0" … "digit9"),
// "space", "enter", "escape", "tab", "backspace", "leftArrow", "rightArrow", "upArrow",
// "downArrow", "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
// "f1" … "f12". Matching ignores case.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Count };

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// Face buttons by position (south is A on an Xbox pad, cross on a PlayStation pad).
enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    Start,
    Select,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// Names as control paths write them ("leftStick/x" is LeftX, "buttonSouth" is South …).
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

// Directions of a joystick hat switch, combined as bits.
inline constexpr std::uint8_t kHatCentered = 0;
inline constexpr std::uint8_t kHatUp = 1;
inline constexpr std::uint8_t kHatRight = 2;
inline constexpr std::uint8_t kHatDown = 4;
inline constexpr std::uint8_t kHatLeft = 8;

struct JoystickInfo {
    std::string name;        ///< product name as the device reports it
    bool isGamepad = false;  ///< also reachable as a gamepad (it has a controller mapping)
    int axisCount = 0;
    int buttonCount = 0;
    int hatCount = 0;
};

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended };

struct TouchFinger {
    std::int64_t id = 0;                   ///< stable while the finger stays down
    Vector2 position{0.0f};                ///< [0, 1] of the window, origin top left
    Vector2 delta{0.0f};                   ///< movement since the previous Poll, same units
    float pressure = 1.0f;                 ///< [0, 1]
    TouchPhase phase = TouchPhase::Began;  ///< Ended fingers are listed for one frame
};

class InputDevices {
public:
    virtual ~InputDevices() = default;

    // Starts a frame: takes in whatever happened since the previous call.
    virtual void Poll() = 0;

    virtual bool KeyDown(Key key) const = 0;

    virtual Vector2 MousePosition() const = 0;  ///< pixels, origin top left
    virtual Vector2 MouseDelta() const = 0;     ///< pixels this frame, y up
    virtual Vector2 MouseScroll() const = 0;    ///< 120 per notch this frame
    virtual bool MouseButtonDown(MouseButton button) const = 0;

    virtual int GamepadCount() const = 0;
    virtual float GamepadAxisValue(int pad, GamepadAxis axis) const = 0;
    virtual bool GamepadButtonDown(int pad, GamepadButton button) const = 0;
    // How far a button is pressed, [0, 1]. Most pads only know up and down (0 or 1); a
    // pressure-sensitive button, or a scripted one, reports in between.
    virtual float GamepadButtonValue(int pad, GamepadButton button) const {
        return GamepadButtonDown(pad, button) ? 1.0f : 0.0f;
    }

    // Every joystick-class device, gamepads included (a gamepad is listed both ways).
    virtual int JoystickCount() const = 0;
    virtual JoystickInfo Joystick(int index) const = 0;
    virtual float JoystickAxis(int index, int axis) const = 0;         ///< raw, [-1, 1], as reported
    virtual bool JoystickButtonDown(int index, int button) const = 0;  ///< button 0 is the first
    virtual std::uint8_t JoystickHat(int index, int hat) const = 0;    ///< kHat… bits

    virtual const std::vector<TouchFinger>& Touches() const = 0;

    virtual bool HasAccelerometer() const = 0;
    virtual bool AccelerometerEnabled() const = 0;
    virtual void SetAccelerometerEnabled(bool enabled) = 0;
    virtual Vector3 Acceleration() const = 0;  ///< g; zero while disabled or absent

    // A number that changes whenever anything the reads above report may have changed, and is
    // never the same for two different states of any devices; 0 when the devices do not keep
    // one (their state is then taken to change every frame).
    virtual std::uint64_t StateStamp() const { return 0; }
};

}  // namespace platform
