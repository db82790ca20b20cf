#include "app/demo_drive.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "app/game_world.h"
#include "app/plot.h"
#include "app/route_driver.h"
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

}  // namespace

int RunDemoDrive(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = true;
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
    std::string error;
    std::unique_ptr<GameWorld> world = BuildGameWorld(options, error);
    if (!world) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = DriverRoute(*world);
    auto* recorder = world->car->gameObject().AddComponent<TelemetryRecorder>();

    const bool live = isatty(STDOUT_FILENO) != 0;
    const double seconds = options.seconds.value_or(kDemoSeconds);
    const double start = Time::unscaledTimeAsDouble;
    double nextStatus = start;
    while (Time::unscaledTimeAsDouble - start + 1e-9 < seconds) {
        const float dt = SimulatedFrameDelta();
        world->loop->Tick(dt);
        if (Time::unscaledTimeAsDouble >= nextStatus) {
            out << (live ? "\r" : "") << Status(*world->car) << (live ? "" : "\n") << std::flush;
            nextStatus += live ? 0.25 : 10.0;
        }
    }
    if (live) out << '\n';

    const std::string csv = options.telemetry.empty() ? kDefaultCsv : options.telemetry;
    const std::string png = std::filesystem::path(csv).replace_extension(".png").string();
    if (!recorder->WriteCsv(csv)) {
        err << "kavodrive: " << csv << ": cannot be written\n";
        return 1;
    }
    if (!WritePng(png, PlotSpeedAndRpm(recorder->samples))) {
        err << "kavodrive: " << png << ": cannot be written\n";
        return 1;
    }
    char line[256];
    std::snprintf(line, sizeof line, "kavodrive: demo drive of %.0f s on '%s': %.0f m, top speed %.1f km/h; ",
                  seconds, world->sceneName.c_str(), driver->distanceDriven, recorder->topSpeed);
    out << line << "telemetry " << csv << ", plot " << png << '\n';
    return 0;
}

}  // namespace app
