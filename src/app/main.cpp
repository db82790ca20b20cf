// kavodrive: the game's entry point.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/demo_drive.h"
#include "app/headless_run.h"
#include "app/scenario_run.h"
#include "app/screenshot_run.h"
#include "app/window_run.h"

int main(int argc, char** argv) {
    // A file grown past the size limit (ulimit -f) fails its write with EFBIG, reported like any
    // other failed write, instead of the signal ending the program mid-file.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseOutcome parsed = app::ParseCommandLine(args);
    if (parsed.kind == app::ParseOutcome::Kind::Exit) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return parsed.exitCode;
    }
    const app::Options& options = parsed.options;
    if (!options.scenario.empty()) return app::RunScenario(options, std::cout, std::cerr);
    if (!options.screenshot.empty()) return app::RunScreenshot(options, std::cout, std::cerr);
    if (options.headless) {
        // Headless with a scene runs that scene; with nothing else asked for, the demo drive.
        if (!options.scene.empty()) return app::RunHeadless(options, std::cout, std::cerr);
        return app::RunDemoDrive(options, std::cout, std::cerr);
    }
    return app::RunWindowed(options, std::cout, std::cerr);
}
