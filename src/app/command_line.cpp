#include "app/command_line.h"

#include <CLI/CLI.hpp>

namespace app {

namespace {

bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t used = 0;
        const int w = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        const std::string rest = text.substr(x + 1);
        const int h = std::stoi(rest, &used);
        if (used != rest.size() || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
        width = w;
        height = h;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    ParseOutcome out;
    Options& o = out.options;
    CLI::App cli{"Kavo Drive: a car-driving game", "kavodrive"};
    std::string size;
    double seconds = 0.0;
    int camera = 0;
    int quality = 0;

    cli.add_flag("--headless", o.headless, "Run without a window or sound, as fast as the CPU allows");
    cli.add_flag("--realtime", o.realtime, "With --headless: keep to real time");
    cli.add_option("--scene", o.scene, "Scene to load: a name under assets/scenes or a .json file");
    cli.add_option("--scenario", o.scenario, "Scripted drive (JSON)");
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Simulated seconds to run")
                           ->check(CLI::PositiveNumber);
    cli.add_option("--telemetry", o.telemetry, "Write one CSV row per physics step to this file");
    cli.add_option("--screenshot", o.screenshot, "Render and write a PNG to this file");
    cli.add_option("--frames", o.frames, "Frames to render before the screenshot")->check(CLI::Range(1, 100000));
    cli.add_option("--size", size, "Window or screenshot size, WxH");
    auto* cameraOpt = cli.add_option("--camera", camera, "Camera mode 0-5")->check(CLI::Range(0, 5));
    cli.add_option("--zone", o.zone, "Start zone")->check(CLI::IsMember({"drift", "village", "highway"}));
    auto* qualityOpt = cli.add_option("--quality", quality, "Graphics quality level 0-5")->check(CLI::Range(0, 5));

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out.kind = ParseOutcome::Kind::Exit;
        out.exitCode = 0;
        out.message = cli.help();
        return out;
    } catch (const CLI::ParseError& e) {
        out.kind = ParseOutcome::Kind::Exit;
        out.exitCode = 2;
        out.message = std::string("kavodrive: ") + e.what();
        return out;
    }
    if (!size.empty() && !ParseSize(size, o.width, o.height)) {
        out.kind = ParseOutcome::Kind::Exit;
        out.exitCode = 2;
        out.message = "kavodrive: --size: expected WxH with two positive numbers, got '" + size + "'";
        return out;
    }
    if (secondsOpt->count() > 0) o.seconds = seconds;
    if (cameraOpt->count() > 0) o.camera = camera;
    if (qualityOpt->count() > 0) o.quality = quality;
    return out;
}

}  // namespace app
