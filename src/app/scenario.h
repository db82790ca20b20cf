#pragma once
// Scripted drives: a scene, a spawn, a duration, and timelines of driver inputs and of
// action-map commands.
//
//   { "scene": "proving_ground", "spawn": "start" | {"position": [0, 0.5, 0], "yaw": 0},
//     "seconds": 30, "preset": 0,
//     "inputs":   [ {"t": 0, "throttle": 1}, {"t": 12, "throttle": 0, "brake": 1} ],
//     "commands": [ {"t": 2.5, "do": "Gear Shift Up"}, {"t": 4, "do": "Look Back", "hold": 2} ],
//     "screen": [1280, 720],
//     "touches":  [ {"t": 1, "id": 1, "down": [640, 360]}, {"t": 1.5, "id": 1, "move": [700, 360]},
//                   {"t": 3, "id": 1, "up": true} ],
//     "settings": {"mobileController": "Joystick", "useTelemetry": true} }
//
// Each input holds its value until set again. A command presses the action of that name and
// lets go of it on the next frame, or after `hold` seconds. Touches are in window pixels of
// the screen (origin top left, x right, y down), in the order they happen; a finger stays down
// from its "down" to its "up", or to the end of the run. "settings" sets fields of the shared
// settings for the run: the on-screen steering mode (TouchScreen, Gyro, SteeringWheel or
// Joystick; it shows the on-screen controls) and the telemetry window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "vehicle/settings.h"

namespace app {

struct ScenarioInput {
    double t = 0.0;  ///< s
    std::optional<float> throttle, brake, steer, handbrake, clutch, nos;
};

struct ScenarioCommand {
    double t = 0.0;  ///< s
    std::string action;
    double hold = 0.0;  ///< how long the action is held; 0 lets go on the next frame (s)
};

struct ScenarioTouch {
    enum class Kind { Down, Move, Up };
    double t = 0.0;  ///< s
    std::int64_t id = 0;
    Kind kind = Kind::Down;
    platform::Vector2 position{0.0f};  ///< window pixels of the scenario's screen; unused by Up
};

// The default screen of a scenario (pixels).
inline constexpr int kDefaultScreenWidth = 1280;
inline constexpr int kDefaultScreenHeight = 720;

struct Scenario {
    std::string scene = "proving_ground";
    std::string spawnName;                             ///< a spawn point's object name, or empty
    platform::Vector3 spawnPosition{0.0f};             ///< when no name is given (m)
    float spawnYaw = 0.0f;                             ///< [-360, 360] degrees
    double seconds = 30.0;                             ///< (0, 86400] s
    std::optional<long long> preset;                   ///< index into the settings' presets
    std::vector<ScenarioInput> inputs;                 ///< sorted by t
    std::vector<ScenarioCommand> commands;             ///< sorted by t
    int screenWidth = kDefaultScreenWidth;             ///< [1, 8192] pixels, at most 32 Mpixel in all
    int screenHeight = kDefaultScreenHeight;           ///< [1, 8192] pixels
    std::vector<ScenarioTouch> touches;                ///< in the file's order, which is by t
    std::optional<MobileController> mobileController;  ///< settings.mobileController, not Empty
    std::optional<bool> useTelemetry;                  ///< settings.useTelemetry
    bool cockpit = false;  ///< the game's cockpit screen in place of the kit's controls
};

// Reads a scenario; on failure returns nothing and sets `error` to one line naming the key
// or value at fault.
std::optional<Scenario> LoadScenario(const std::string& file, std::string& error);
std::optional<Scenario> ParseScenario(const std::string& text, const std::string& label, std::string& error);

}  // namespace app
