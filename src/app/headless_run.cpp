#include "app/headless_run.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <ostream>

#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"

namespace app {

namespace {

constexpr double kDefaultSeconds = 10.0;
constexpr const char* kDefaultScene = "empty";

platform::LoadResult LoadScene(platform::Scene& scene, const std::string& name) {
    const bool isFile = name.size() > 5 && name.substr(name.size() - 5) == ".json";
    if (isFile) return platform::SceneLoader::LoadFile(scene, std::filesystem::path(name));
    return platform::SceneLoader::LoadNamed(scene, name);
}

}  // namespace

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
    using Clock = std::chrono::steady_clock;
    platform::Application::isHeadless = true;
    platform::Application::quitRequested = false;

    platform::Scene scene;
    const std::string sceneName = options.scene.empty() ? kDefaultScene : options.scene;
    const platform::LoadResult loaded = LoadScene(scene, sceneName);
    if (!loaded.ok) {
        err << "kavodrive: " << loaded.error << '\n';
        return 1;
    }

    platform::FrameLoop loop(scene);
    platform::RealClock realClock;
    const double seconds = options.seconds.value_or(kDefaultSeconds);
    const auto wallStart = Clock::now();
    while (platform::Time::unscaledTimeAsDouble + 1e-9 < seconds && !platform::Application::quitRequested) {
        const float dt = options.realtime ? realClock.NextFrameDelta() : platform::SimulatedFrameDelta();
        loop.Tick(dt);  // reads the devices first, before the frame's physics steps
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();

    out << "kavodrive: scene '" << sceneName << "' ran " << platform::Time::frameCount << " frames and "
        << platform::Time::fixedStepCount << " physics steps in " << std::fixed << std::setprecision(2)
        << platform::Time::unscaledTimeAsDouble << " simulated seconds (" << std::setprecision(1) << wallMs
        << " ms)\n";
    return 0;
}

}  // namespace app
