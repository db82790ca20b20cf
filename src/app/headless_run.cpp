/*
 * Steps a scene frame by frame with no window and reports how much was simulated and how long that
 * took. Guards go on the cars before the first frame, and after each tick the run looks for broken
 * assets and then for a guard's fault; either one stops it with exit code 1 and no summary.
 */
#include "app/headless_run.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <ostream>
#include <vector>

#include "app/assets_folder.h"
#include "app/broken_assets.h"
#include "app/scene_file.h"
#include "app/state_guard.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "vehicle/car_controller.h"

namespace app {

namespace {

constexpr double kDefaultSeconds = 10.0;
constexpr const char* kDefaultScene = "empty";

}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    platform::Application::isHeadless = true;
    // Cleared first, because a request left set would end the loop before its first frame.
    platform::Application::quitRequested = false;

    std::string error;
    if (!AssetsFolderFound(error)) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    platform::Scene scene;
    const std::string sceneName = options.scene.empty() ? kDefaultScene : options.scene;
    const platform::LoadResult loaded = LoadSceneByName(scene, sceneName);
    if (!loaded.ok) {
        err << "kavodrive: " << loaded.error << '\n';
        return 1;
    }
    // Every car the scene holds is watched, each physics step, for a state gone to nan.
    std::vector<StateGuard*> guards;
    for (Kavo_CarController* car : scene.FindObjectsOfType<Kavo_CarController>(true)) {
        guards.push_back(car->gameObject().AddComponent<StateGuard>());
    }

    if (StopForBrokenAssets(err)) return 1;
    platform::FrameLoop loop(scene);
    platform::RealClock realClock;
    const double seconds = options.seconds.value_or(kDefaultSeconds);
    const auto wallStart = Clock::now();
    // The run ends when the clock reaches `seconds`, with 1e-9 allowed for rounding in the summed
    // steps, or sooner when something asks to quit. Quitting is no failure: the summary still
    // prints, with the time actually reached.
    while (platform::Time::unscaledTimeAsDouble + 1e-9 < seconds && !platform::Application::quitRequested) {
        const float dt = options.realtime ? realClock.NextFrameDelta() : platform::SimulatedFrameDelta();
        loop.Tick(dt);  // reads the devices first, before the frame's physics steps
        if (StopForBrokenAssets(err)) return 1;
        for (const StateGuard* guard : guards) {
            if (!guard->fault.empty()) {
                err << "kavodrive: " << guard->fault << '\n';
                return 1;
            }
        }
    }
    // Covers the stepping alone; loading the scene is not in it.
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();

    out << "kavodrive: scene '" << sceneName << "' ran " << platform::Time::frameCount << " frames and "
        << platform::Time::fixedStepCount << " physics steps in " << std::fixed << std::setprecision(2)
        << platform::Time::unscaledTimeAsDouble << " simulated seconds (" << std::setprecision(1) << wallMs
        << " ms)\n";
    return 0;
}

}  // namespace app
