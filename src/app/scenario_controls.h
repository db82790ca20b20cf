#pragma once
// How a scripted drive presses the action map's buttons: through a control bound to the
// action on one of its virtual devices, just as a player's key or pad button would.

#include <map>
#include <string>
#include <vector>

#include "app/scenario.h"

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

// The names of `controls` in alphabetical order, as "A, B, C" for an error line.
std::string CommandNames(const std::map<std::string, PressableControl>& controls);

void SetControl(platform::HeadlessInputDevices& devices, int pad, int wheel, const PressableControl& control,
                bool down);

// Plays a scenario's commands on the devices, one frame at a time: each presses its action's
// control at its time and lets go on the next frame, or once its hold is over. A control that
// is still down, or was let go only this frame, is pressed again a frame later, since the
// action map would not see a press it never saw released; later commands wait behind it so
// that the order stays as written.
class CommandPlayer {
public:
    // `commands` sorted by time, every action among `controls`.
    CommandPlayer(std::vector<ScenarioCommand> commands, std::map<std::string, PressableControl> controls);

    // Sets the devices for the frame that starts at `now` (s), before the input update.
    void Frame(double now, platform::HeadlessInputDevices& devices, int pad, int wheel);

private:
    struct Held {
        PressableControl control;
        double until = 0.0;  ///< s
    };
    std::vector<ScenarioCommand> commands_;
    std::map<std::string, PressableControl> controls_;
    std::size_t next_ = 0;
    std::vector<Held> held_;
};

}  // namespace app
