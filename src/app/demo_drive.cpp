/*
 * Drives the car with a robot and records it. A route driver, a state guard and a telemetry
 * recorder are hung on the car, then the world's loop is ticked by the simulated frame length
 * until the time is up. The CSV is opened before the first frame and finished after the last, and
 * the plot is drawn from the samples kept in between. A failure found on the way ends the run with
 * a line on `err` and exit code 1.
 */
#include "app/demo_drive.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/broken_assets.h"
#include "app/game_world.h"
#include "app/plot.h"
#include "app/route_driver.h"
#include "app/state_guard.h"
#include "app/telemetry.h"
#include "platform/core/application.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "vehicle/car_controller.h"

namespace app {

using namespace platform;

namespace {

constexpr double kDemoSeconds = 60.0;
constexpr const char* kDefaultCsv = "kavo_demo_drive.csv";

std::string Status(const Kavo_CarController& car) {
    char line[128];
    std::snprintf(line, sizeof line, "t %5.1f s  speed %6.1f km/h  gear %2d  RPM %5.0f", Time::timeAsDouble,
                  car.speed, car.currentGear + 1, car.engineRPM);
    return line;
}

int Fail(std::ostream& err, const std::string& message) {
    err << "kavodrive: " << message << '\n';
    return 1;
}

}  // namespace

int RunDemoDrive(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string csv = options.telemetry.empty() ? kDefaultCsv : options.telemetry;
    // The plot takes the CSV's name with the extension swapped: run.csv gives run.png. A name
    // already ending in .png would come out unchanged and the plot would overwrite the telemetry,
    // hence the refusal.
    const std::string png = std::filesystem::path(csv).replace_extension(".png").string();
    if (png == csv) return Fail(err, "--telemetry: '" + csv + "' is where the plot goes; name a .csv file");

    // Set before the build, which reads it to switch the rig's engine camera off.
    Application::isHeadless = true;
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    std::string error;
    std::unique_ptr<GameWorld> world = BuildGameWorld(options, error);
    if (!world) return Fail(err, error);
    if (std::string why = BrokenAssetsMessage(); !why.empty()) return Fail(err, why);
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = DriverRoute(*world);
    auto* guard = world->car->gameObject().AddComponent<StateGuard>();
    auto* recorder = world->car->gameObject().AddComponent<TelemetryRecorder>();
    recorder->keepSamples = true;
    if (!recorder->StreamTo(csv)) return Fail(err, recorder->error());

    const bool live = isatty(STDOUT_FILENO) != 0;
    const double seconds = options.seconds.value_or(kDemoSeconds);
    const double start = Time::unscaledTimeAsDouble;
    double nextStatus = start;
    // The 1e-9 absorbs rounding in the summed frame times, so a total a hair under `seconds` does
    // not add one more frame.
    while (Time::unscaledTimeAsDouble - start + 1e-9 < seconds) {
        const float dt = SimulatedFrameDelta();
        world->loop->Tick(dt);
        if (std::string why = BrokenAssetsMessage(); !why.empty()) return Fail(err, why);
        if (!guard->fault.empty() || recorder->failed()) {
            // A live status line has no newline yet; this keeps the error off it.
            if (live) out << '\n';
            return Fail(err, !guard->fault.empty() ? guard->fault : recorder->error());
        }
        if (Time::unscaledTimeAsDouble >= nextStatus) {
            out << (live ? "\r" : "") << Status(*world->car) << (live ? "" : "\n") << std::flush;
            // A terminal has one line redrawn about four times a simulated second; a pipe or file
            // gets a new line about every 10 s.
            nextStatus += live ? 0.25 : 10.0;
        }
    }
    if (live) out << '\n';

    if (!recorder->Finish()) return Fail(err, recorder->error());
    if (!WritePng(png, PlotSpeedAndRpm(recorder->series.samples()), error)) return Fail(err, error);
    char line[256];
    std::snprintf(line, sizeof line, "kavodrive: demo drive of %.0f s on '%s': %.0f m, top speed %.1f km/h; ",
                  seconds, world->sceneName.c_str(), driver->distanceDriven, recorder->topSpeed);
    out << line << "telemetry " << csv << ", plot " << png << '\n';
    return 0;
}

}  // namespace app
