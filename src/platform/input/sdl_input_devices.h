#pragma once
// SdlInputDevices: the devices as SDL2 reports them.
//
// Keyboard, mouse (motion, wheel, buttons; mouse events that SDL makes up from touches are
// ignored, touches arrive as touches), multi-touch fingers, game controllers through SDL's
// controller mapping database (face buttons by position, not by label), every joystick by
// name (steering wheels with pedals and shifters are joysticks, never gamepads, whatever
// mapping SDL has for them), and the accelerometer where the device has one (in a browser,
// where SDL has none, the page's device motion: platform/input/device_motion.h).
//
// Keys and mouse buttons are followed through their events, so a tap that goes down and up
// between two polls still reads as down for one frame. Joystick and controller values are
// read from SDL when asked.
//
// Acceleration: SDL gives the device's axes in m/s² (x right, y to the top, z out of the
// screen, portrait), pointing away from the earth at rest. This layer negates and divides by
// standard gravity, so the reading points the way gravity pulls, in g.

#include <memory>
#include <string>

#include "platform/input/input_devices.h"

namespace platform {

class SdlInputDevices final : public InputDevices {
public:
    SdlInputDevices();
    ~SdlInputDevices() override;
    SdlInputDevices(const SdlInputDevices&) = delete;
    SdlInputDevices& operator=(const SdlInputDevices&) = delete;

    // Starts SDL's event, joystick, game-controller and sensor subsystems; false and one logged
    // error when SDL cannot. Until then every device reads nothing.
    bool Open();
    bool isOpen() const;

    // Adds controller mappings in SDL's text format: a file like gamecontrollerdb.txt, or one
    // line. The number of mappings added, or -1 and a logged error.
    int LoadGamepadMappings(const std::string& file);
    bool AddGamepadMapping(const std::string& line);

    // True (default): Poll drains SDL's event queue itself. False: the application's event
    // loop owns the queue and hands each event to HandleEvent before Poll.
    bool drainsEventQueue = true;
    // Takes one event; `sdlEvent` points to an SDL_Event. True when it was an input event.
    bool HandleEvent(const void* sdlEvent);
    bool quitRequested() const;  ///< a quit event went by while this drained the queue

    // Synthetic input, put into SDL's own queue so that it takes the same road as the real
    // thing (scripted input and tests). Mouse y is up, wheel in notches.
    void PushKey(Key key, bool down);
    void PushMouseMotion(Vector2 pixels);
    void PushMouseWheel(Vector2 notches);
    void PushMouseButton(MouseButton button, bool down);
    void PushFinger(std::int64_t id, TouchPhase phase, Vector2 position);

    // A joystick that SDL treats as connected; it appears after the next Poll. With `gamepad`
    // SDL maps it as a controller (axes: left x, left y, left trigger, right x, right y, right
    // trigger); without, it is a wheel. Returns false and logs when SDL refuses. Setters take
    // the joystick's index in this list and raw values (axes [-1, 1], SDL's down-positive y).
    bool AttachVirtualJoystick(const std::string& name, int axes, int buttons, int hats,
                               bool gamepad = false);
    void SetVirtualAxis(int joystick, int axis, float value);
    void SetVirtualButton(int joystick, int button, bool down);
    void SetVirtualHat(int joystick, int hat, std::uint8_t bits);
    void DetachVirtualJoystick(int joystick);

    void Poll() override;
    bool KeyDown(Key key) const override;
    Vector2 MousePosition() const override;
    Vector2 MouseDelta() const override;
    Vector2 MouseScroll() const override;
    bool MouseButtonDown(MouseButton button) const override;
    int GamepadCount() const override;
    float GamepadAxisValue(int pad, GamepadAxis axis) const override;
    bool GamepadButtonDown(int pad, GamepadButton button) const override;
    int JoystickCount() const override;
    JoystickInfo Joystick(int index) const override;
    float JoystickAxis(int index, int axis) const override;
    bool JoystickButtonDown(int index, int button) const override;
    std::uint8_t JoystickHat(int index, int hat) const override;
    const std::vector<TouchFinger>& Touches() const override;
    bool HasAccelerometer() const override;
    bool AccelerometerEnabled() const override;
    void SetAccelerometerEnabled(bool enabled) override;
    Vector3 Acceleration() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
