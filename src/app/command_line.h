#pragma once
// The kavodrive command line.

#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool realtime = false;
    std::string scene;            ///< scene name under assets/scenes, or a .json file
    std::string scenario;         ///< scripted drive (JSON)
    std::optional<double> seconds;  ///< simulated seconds to run (s)
    std::string telemetry;        ///< CSV output
    std::string screenshot;       ///< PNG output
    int frames = 1;               ///< frames to render before the screenshot
    int width = 1280;             ///< window or screenshot size (pixels)
    int height = 720;
    std::optional<int> camera;    ///< camera mode 0-5
    std::string zone;             ///< drift, village or highway
    std::optional<int> quality;   ///< graphics quality level 0-5
};

struct ParseOutcome {
    enum class Kind { Run, Exit } kind = Kind::Run;
    int exitCode = 0;      ///< for Exit: 0 after --help, 2 after a bad argument
    std::string message;   ///< the help text or the one error line
    Options options;
};

ParseOutcome ParseCommandLine(const std::vector<std::string>& args);

}  // namespace app
