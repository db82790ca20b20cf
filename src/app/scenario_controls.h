#pragma once
// How a scripted drive presses the action map's buttons: through a control bound to the
// action on one of its virtual devices, just as a player's key or pad button would.

#include <map>
#include <string>

class Kavo_InputActions;

namespace platform {
class HeadlessInputDevices;
}

namespace app {

// A control of the scripted drive's devices: a key, a button of its gamepad or a button of
// its wheel (which carries the wheel-only buttons such as the gear gate).
struct PressableControl {
    enum class Device { Key, PadButton, WheelButton } device = Device::Key;
    int index = 0;  ///< the key, the pad button, or the wheel's button from 0
};

// The wheel the scripted drive adds: the one product the action map binds a clutch pedal and
// the gear gate to, with as many buttons as those bindings use.
inline constexpr const char* kScriptWheel = "Logitech G920 Driving Force Racing Wheel for Xbox One";
inline constexpr int kScriptWheelAxes = 7;
inline constexpr int kScriptWheelButtons = 18;
inline constexpr int kScriptWheelHats = 1;

// Every button action of the map that one of those controls presses (the first such binding
// in the map's order), by the action's exact name.
std::map<std::string, PressableControl> CommandControls(const Kavo_InputActions& actions);

// The names of `controls`, as "A, B, C" for an error line.
std::string CommandNames(const std::map<std::string, PressableControl>& controls);

void SetControl(platform::HeadlessInputDevices& devices, int pad, int wheel, const PressableControl& control,
                bool down);

}  // namespace app
