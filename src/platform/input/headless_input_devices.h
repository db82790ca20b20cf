#pragma once
// HeadlessInputDevices: devices whose state is set directly, for tests and scripted drives.
//
// Held states (keys, buttons, axes, touches) apply at once and stay until changed. Movements
// (mouse delta and scroll, touch deltas) are added up and handed out by the next Poll, for
// that one frame, just as a real device reports what happened between two frames.
// A keyboard and a mouse are always present; gamepads, joysticks and the accelerometer exist
// once added.

#include "platform/input/input_devices.h"

namespace platform {

class HeadlessInputDevices final : public InputDevices {
public:
    HeadlessInputDevices() { Changed(); }

    // Keys by enum or by control-path name ("w", "leftArrow"); false for an unknown name.
    void SetKey(Key key, bool down);
    bool SetKey(std::string_view name, bool down);

    void SetMousePosition(Vector2 pixels) {
        mousePosition_ = pixels;
        Changed();
    }
    void MoveMouse(Vector2 pixels) { pendingMouseDelta_ += pixels; }  ///< y up; seen from the next Poll
    void Scroll(Vector2 units) { pendingScroll_ += units; }           ///< 120 per notch; the same
    void SetMouseButton(MouseButton button, bool down);

    // Returns the new pad's index.
    int AddGamepad(std::string name = "Headless Gamepad");
    void SetGamepadAxis(int pad, GamepadAxis axis, float value);
    void SetGamepadButton(int pad, GamepadButton button, bool down);
    // A button pressed part way, [0, 1] (clamped): it reads this value and counts as down
    // from half way, the press point of a button action.
    void SetGamepadButtonValue(int pad, GamepadButton button, float value);

    // Returns the new joystick's index (a gamepad added above is a joystick too).
    int AddJoystick(std::string name, int axes, int buttons, int hats);
    void SetJoystickAxis(int index, int axis, float value);
    void SetJoystickButton(int index, int button, bool down);
    void SetJoystickHat(int index, int hat, std::uint8_t bits);
    void RemoveAllControllers();  ///< every gamepad and joystick disconnects

    // A finger touches (or moves to) a position; EndTouch lifts it.
    void SetTouch(std::int64_t id, Vector2 position, float pressure = 1.0f);
    void EndTouch(std::int64_t id);

    // The accelerometer: present from the first call, reading `g` while enabled.
    void SetAccelerometer(Vector3 g);

    void Poll() override;
    bool KeyDown(Key key) const override;
    Vector2 MousePosition() const override { return mousePosition_; }
    Vector2 MouseDelta() const override { return mouseDelta_; }
    Vector2 MouseScroll() const override { return scroll_; }
    bool MouseButtonDown(MouseButton button) const override;
    int GamepadCount() const override { return static_cast<int>(pads_.size()); }
    float GamepadAxisValue(int pad, GamepadAxis axis) const override;
    bool GamepadButtonDown(int pad, GamepadButton button) const override;
    float GamepadButtonValue(int pad, GamepadButton button) const override;
    int JoystickCount() const override { return static_cast<int>(joysticks_.size()); }
    JoystickInfo Joystick(int index) const override;
    float JoystickAxis(int index, int axis) const override;
    bool JoystickButtonDown(int index, int button) const override;
    std::uint8_t JoystickHat(int index, int hat) const override;
    const std::vector<TouchFinger>& Touches() const override { return touches_; }
    bool HasAccelerometer() const override { return hasAccelerometer_; }
    bool AccelerometerEnabled() const override { return accelerometerEnabled_; }
    void SetAccelerometerEnabled(bool enabled) override {
        accelerometerEnabled_ = enabled && hasAccelerometer_;
        Changed();
    }
    Vector3 Acceleration() const override;
    std::uint64_t StateStamp() const override { return stamp_; }

private:
    void Changed();  ///< a new StateStamp: called by everything that changes what reads see

    struct Pad {
        std::array<float, static_cast<int>(GamepadAxis::Count)> axes{};
        std::array<float, static_cast<int>(GamepadButton::Count)> buttons{};  ///< [0, 1]
    };
    struct Stick {
        JoystickInfo info;
        int pad = -1;  ///< the gamepad this joystick is, or -1
        std::vector<float> axes;
        std::vector<bool> buttons;
        std::vector<std::uint8_t> hats;
    };
    struct Finger {
        std::int64_t id;
        Vector2 position;
        Vector2 pendingDelta{0.0f};
        float pressure;
        bool began = true;
        bool ended = false;
        bool gone = false;  ///< listed as ended; dropped at this Poll
    };

    std::array<bool, kKeyCount> keys_{};
    std::array<bool, static_cast<int>(MouseButton::Count)> mouseButtons_{};
    Vector2 mousePosition_{0.0f};
    Vector2 pendingMouseDelta_{0.0f}, mouseDelta_{0.0f};
    Vector2 pendingScroll_{0.0f}, scroll_{0.0f};
    std::vector<Pad> pads_;
    std::vector<Stick> joysticks_;
    std::vector<Finger> fingers_;
    std::vector<TouchFinger> touches_;
    bool hasAccelerometer_ = false;
    bool accelerometerEnabled_ = false;
    Vector3 acceleration_{0.0f};
    std::uint64_t stamp_ = 0;  ///< see StateStamp; set by the constructor's Changed()
};

}  // namespace platform
