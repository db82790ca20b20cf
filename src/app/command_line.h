#pragma once
// The kavodrive command line.

#include <optional>
#include <string>
#include <vector>

#include "vehicle/settings.h"

namespace app {

// The longest run that may be asked for, from the command line or a scenario (s): a day.
inline constexpr double kMaxSimulatedSeconds = 86400.0;
// The largest window or screenshot: each side (pixels) and in all (pixels). The software
// renderer holds a colour buffer, a depth buffer and the read-back copy, 4 bytes a pixel each.
inline constexpr long long kMaxSizeSide = 8192;
inline constexpr long long kMaxSizePixels = 32LL * 1024 * 1024;

struct Options {
    bool headless = false;
    bool realtime = false;
    std::string scene;              ///< scene name under assets/scenes, or a .json file
    std::string scenario;           ///< scripted drive (JSON)
    std::optional<double> seconds;  ///< simulated seconds to run, (0, kMaxSimulatedSeconds] (s)
    std::string telemetry;          ///< CSV output
    std::string screenshot;         ///< PNG output
    std::string audioOut;           ///< WAV output: what a listener in the car hears (headless scenario)
    int frames = 1;                 ///< frames to render before the screenshot, [1, 100000]
    int width = 1280;               ///< window or screenshot width, [1, kMaxSizeSide] (pixels)
    int height = 720;               ///< window or screenshot height, [1, kMaxSizeSide] (pixels)
    bool sizeGiven = false;         ///< --size was given (it wins over a scenario's screen)
    bool touch = false;             ///< show the on-screen controls on the desktop
    std::optional<MobileController> controller;  ///< --controller: the on-screen steering mode
    bool telemetryWindow = false;                ///< --telemetry-window: the debugging window
    std::optional<int> camera;                   ///< camera mode 0-5
    std::string zone;                            ///< drift, village or highway
    std::optional<int> quality;                  ///< graphics quality level 0-5
    bool night = false;                          ///< the night look: sun down, street lamps lit
    bool cockpit = false;                        ///< the game's cockpit screen in place of the kit's controls
};

struct ParseOutcome {
    enum class Kind { Run, Exit } kind = Kind::Run;
    int exitCode = 0;     ///< for Exit: 0 after --help, 2 after a bad argument
    std::string message;  ///< the help text or the one error line
    Options options;
};

ParseOutcome ParseCommandLine(const std::vector<std::string>& args);

}  // namespace app
