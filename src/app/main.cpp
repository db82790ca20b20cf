// kavodrive: the game's entry point.

#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/headless_run.h"
#include "app/scenario_run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseOutcome parsed = app::ParseCommandLine(args);
    if (parsed.kind == app::ParseOutcome::Kind::Exit) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message << '\n';
        return parsed.exitCode;
    }
    if (!parsed.options.headless) {
        // The window, renderer and sound come with the rendering layer; until then the
        // game runs its scene headless rather than failing.
        std::cerr << "kavodrive: no windowed renderer in this build yet; running headless\n";
    }
    if (!parsed.options.scenario.empty()) return app::RunScenario(parsed.options, std::cout, std::cerr);
    return app::RunHeadless(parsed.options, std::cout, std::cerr);
}
