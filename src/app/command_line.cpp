/*
 * Turns the argument list into an outcome holding either filled options or an exit code with a
 * message. CLI11 does the first pass: flags, names, ranges and member lists. Size and seconds are
 * taken as text and go through parsers here, which return an empty string on success and the
 * reason otherwise. Checks that span several options come last, once the single values are known
 * to be good. Each refusal goes through one helper, so it carries the same prefix and exit code.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include <CLI/CLI.hpp>

namespace app {

namespace {

// A whole positive number written with digits only (no sign, no spaces); nothing otherwise.
std::optional<long long> Digits(std::string_view text) {
    long long value = 0;
    // from_chars stops at the first character that doesn't fit and reports overflow through `ec`,
    // so "12a" fails on `end` and a number too long for long long fails on `ec`.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts a leading minus, so "-5" has to be refused separately. Zero passes here;
    // ParseSize rejects it.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || text.front() == '-')
        return {};
    return value;
}

// "WxH" within the limits; on failure the reason after "--size: ".
std::string ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x: "1x2x3" leaves "2x3" as the height, which is not all digits and is
    // refused. Without an x both sides stay empty and take the same error.
    const std::size_t x = text.find('x');
    const std::optional<long long> w = x == std::string::npos ? std::nullopt : Digits(text.substr(0, x));
    const std::optional<long long> h = x == std::string::npos ? std::nullopt : Digits(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0)
        return "expected WxH with two positive whole numbers, got '" + text + "'";
    // The side limits are tested before the product, so the multiplication only sees small numbers
    // and cannot overflow. 8192x4096 is exactly 32 Mpixel and passes, while 8192x8192 has both
    // sides in range but is refused for its area.
    if (*w > kMaxSizeSide || *h > kMaxSizeSide || *w * *h > kMaxSizePixels) {
        return text + " is larger than allowed: at most " + std::to_string(kMaxSizeSide) +
               " pixels a side and " + std::to_string(kMaxSizePixels / (1024 * 1024)) +
               " Mpixel in all (e.g. 8192x4096)";
    }
    // Written only after all checks, so a refused size leaves the caller's width and height as
    // they were.
    width = static_cast<int>(*w);
    height = static_cast<int>(*h);
    return {};
}

// Seconds of simulated time: a finite number above 0 and at most the limit.
std::string ParseSeconds(const std::string& text, double& seconds) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod is not called on empty text, which leaves `end` null; the `number` test below checks
    // for emptiness before it compares `end`.
    const double v = text.empty() ? 0.0 : std::strtod(begin, &end);
    // The whole text must be consumed, so "5s" is refused. strtod also reads "inf" and "nan",
    // which the finite test rejects.
    const bool number = !text.empty() && end == begin + text.size() && std::isfinite(v);
    if (!number || !(v > 0.0) || v > kMaxSimulatedSeconds) {
        const std::string most = std::to_string(static_cast<int>(kMaxSimulatedSeconds));
        return "expected a number of seconds above 0 and at most " + most + " (24 h), got '" + text + "'";
    }
    seconds = v;
    return {};
}

// The names --controller takes, each with the settings' mode it stands for.
const std::map<std::string, MobileController>& ControllerNames() {
    // The keys must match the member list given to --controller: the lookup uses at(), which
    // throws on a name missing here.
    static const std::map<std::string, MobileController> names = {{"buttons", MobileController::TouchScreen},
                                                                  {"tilt", MobileController::Gyro},
                                                                  {"wheel", MobileController::SteeringWheel},
                                                                  {"joystick", MobileController::Joystick}};
    return names;
}

// Exit code 2 marks a refused command line, as against 0 for a request for help.
ParseOutcome Refuse(std::string message) {
    ParseOutcome out;
    out.kind = ParseOutcome::Kind::Exit;
    out.exitCode = 2;
    out.message = "kavodrive: " + std::move(message);
    return out;
}

}  // namespace

// Expects the arguments without the program name. The options in the outcome are meant for use
// only when its kind is not Exit.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    ParseOutcome out;
    Options& o = out.options;
    CLI::App cli{"Kavo Drive: a car-driving game", "kavodrive"};
    // Kept as text rather than numbers so that ParseSize and ParseSeconds can word their own
    // errors.
    std::string size, seconds;
    int camera = 0;
    int quality = 0;
    std::string controller;

    cli.add_flag("--headless", o.headless, "Run without a window or sound, as fast as the CPU allows");
    cli.add_flag("--realtime", o.realtime, "With --headless: keep to real time");
    auto* sceneOpt =
        cli.add_option("--scene", o.scene, "Scene to load: a name under assets/scenes or a .json file");
    auto* scenarioOpt = cli.add_option("--scenario", o.scenario, "Scripted drive (JSON)");
    auto* secondsOpt = cli.add_option("--seconds", seconds, "Simulated seconds to run (at most 86400)");
    auto* telemetryOpt =
        cli.add_option("--telemetry", o.telemetry, "Write one CSV row per physics step to this file");
    auto* screenshotOpt = cli.add_option("--screenshot", o.screenshot, "Render and write a PNG to this file");
    auto* audioOutOpt =
        cli.add_option("--audio-out", o.audioOut,
                       "Write what a listener in the car (or, with --camera, on the camera) hears to this "
                       "WAV file (with --scenario)");
    cli.add_option("--frames", o.frames, "Frames to render before the screenshot")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--size", size, "Window or screenshot size, WxH (at most 8192 a side, 32 Mpixel)");
    cli.add_flag("--touch", o.touch, "Show the on-screen (touch) controls; the mouse is a finger");
    auto* controllerOpt =
        cli.add_option("--controller", controller,
                       "On-screen steering: buttons, tilt, wheel or joystick (shows the controls)")
            ->check(CLI::IsMember({"buttons", "tilt", "wheel", "joystick"}));
    cli.add_flag(
        "--cockpit", o.cockpit,
        "Show the game's cockpit (wheel, pedals, gear lever, horn) in place of the on-screen controls");
    cli.add_flag("--telemetry-window", o.telemetryWindow, "Open the telemetry (debugging) window");
    auto* cameraOpt = cli.add_option("--camera", camera, "Camera mode 0-5")->check(CLI::Range(0, 5));
    cli.add_option("--zone", o.zone, "Start zone")->check(CLI::IsMember({"drift", "village", "highway"}));
    cli.add_flag("--night", o.night, "Night: the sun down, a dark sky, the street lamps lit");
    auto* qualityOpt =
        cli.add_option("--quality", quality, "Graphics quality level 0-5")->check(CLI::Range(0, 5));

    // CLI11's vector overload takes its arguments last first and consumes the vector, hence a
    // reversed copy.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
        // would end as a refusal with code 2.
        out.kind = ParseOutcome::Kind::Exit;
        out.exitCode = 0;
        out.message = cli.help();
        return out;
    } catch (const CLI::ParseError& e) {
        return Refuse(e.what());
    }
    // An empty name would quietly mean "not given" and run another mode than the one asked for.
    for (const auto& [opt, value] : {std::pair{sceneOpt, &o.scene},
                                     {scenarioOpt, &o.scenario},
                                     {telemetryOpt, &o.telemetry},
                                     {screenshotOpt, &o.screenshot},
                                     {audioOutOpt, &o.audioOut}}) {
        // Only an option that was actually given is refused for being empty; one left out is empty
        // too, and that is fine.
        if (opt->count() > 0 && value->empty())
            return Refuse(opt->get_name() + ": expected a name, got nothing");
    }
    if (!size.empty()) {
        if (std::string why = ParseSize(size, o.width, o.height); !why.empty())
            return Refuse("--size: " + why);
        o.sizeGiven = true;
    }
    // Tests the count, not the text, so an empty value given on purpose still reaches ParseSeconds
    // and is refused.
    if (secondsOpt->count() > 0) {
        double s = 0.0;
        if (std::string why = ParseSeconds(seconds, s); !why.empty()) return Refuse("--seconds: " + why);
        o.seconds = s;
    }
    if (controllerOpt->count() > 0) {
        // The member check during parsing has already limited the name to the map's keys, so at()
        // finds it.
        o.controller = ControllerNames().at(controller);
        o.touch = true;  // a steering mode is only seen with the on-screen controls shown
    }
    // Empty names were refused above, so an empty scenario here can only mean that the option was
    // not given.
    if (!o.audioOut.empty() && o.scenario.empty())
        return Refuse("--audio-out: the sound of a drive is written from a --scenario run");
    // The headless run of a named scene has no player car: it would end "ran" with no file.
    if (!o.telemetry.empty() && o.headless && !o.scene.empty() && o.scenario.empty() && o.screenshot.empty())
        return Refuse(
            "--telemetry: a headless --scene run has no player car to record; the demo drive "
            "(no --scene) or a --scenario run writes telemetry");
    // Zero is a valid mode and also the local's starting value, so the count tells "--camera 0"
    // from no option at all. Without it, the value in Options stands; quality works the same way.
    if (cameraOpt->count() > 0) o.camera = camera;
    if (qualityOpt->count() > 0) o.quality = quality;
    return out;
}

}  // namespace app
