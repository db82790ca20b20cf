// The main map run headless for 60 simulated seconds at the game's frame rate, as the player's
// machine would run it with no window: its own objects alone (the scene as `--headless --scene
// main` loads it), and with the player's car driven along the highway by the demo's robot
// driver. Loading is timed apart from running. The world is built headless, as the demo drive
// builds it, so the vehicle camera's engine camera is off there too.
//
// Counters: speedup, simulated seconds per wall-clock second of running; load_ms; and the
// frame's phases in microseconds per frame (fixed_us: FixedUpdate and the routines waiting for
// the step; physics_us: the physics systems; update_us, late_us; frame_us: the frame's
// routines and its end).

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "app/game_world.h"
#include "app/route_driver.h"
#include "app/scene_file.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "vehicle/car_controller.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr double kSeconds = 60.0;  // simulated seconds per run

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// As the game runs with no window: no devices but the headless ones.
void GoHeadless() {
    Application::isHeadless = true;
    InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
}

// Runs `loop` for kSeconds with profiling on, and fills the counters.
void RunAndReport(benchmark::State& state, FrameLoop& loop, double loadMs) {
    loop.profiling = true;
    loop.profile.Reset();
    const double start = Time::unscaledTimeAsDouble;
    const auto t0 = Clock::now();
    while (Time::unscaledTimeAsDouble - start + 1e-9 < kSeconds) loop.Tick(SimulatedFrameDelta());
    const double runMs = Ms(t0);
    state.SetIterationTime(runMs / 1000.0);
    const FrameProfile& p = loop.profile;
    const double frames = static_cast<double>(p.frames);
    state.counters["speedup"] = kSeconds * 1000.0 / runMs;
    state.counters["load_ms"] = loadMs;
    state.counters["fixed_us"] = (p.fixedUpdateUs + p.physicsRoutinesUs) / frames;
    state.counters["physics_us"] = p.physicsSystemsUs / frames;
    state.counters["update_us"] = (p.earlyUpdateUs + p.updateUs) / frames;
    state.counters["late_us"] = p.lateUpdateUs / frames;
    state.counters["frame_us"] = (p.frameRoutinesUs + p.frameEndUs + p.destroyUs) / frames;
}

void BM_HeadlessMap(benchmark::State& state) {
    GoHeadless();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Scene scene;
        const LoadResult loaded = app::LoadSceneByName(scene, "main");
        if (!loaded.ok) {
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        FrameLoop loop(scene);
        RunAndReport(state, loop, Ms(t0));
    }
}
BENCHMARK(BM_HeadlessMap)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HeadlessDrive(benchmark::State& state) {
    GoHeadless();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        app::Options options;
        std::string error;
        auto world = app::BuildGameWorld(options, error);
        if (!world) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
        driver->route = app::DriverRoute(*world);
        const double loadMs = Ms(t0);
        RunAndReport(state, *world->loop, loadMs);
        state.counters["distance_m"] = driver->distanceDriven;
    }
}
BENCHMARK(BM_HeadlessDrive)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
