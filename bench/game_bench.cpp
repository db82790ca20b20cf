// The game's own scenes, built as the game builds them (map, default car, vehicle camera):
//   ZoneFrame/<zone>  one rendered frame of each zone's default view at 1280x720 offscreen.
//                     cpu_us is the renderer's own preparing (gathering, culling, sorting);
//                     draw_calls and triangles are the whole frame's, the shadow map's
//                     included. Targets: at most 200 draw calls and 300k triangles.
//   DrivingCanvas/<mode>  the driving canvas of a frame of the highway: 0 the dashboard alone (the
//                     desktop), 1 with the on-screen controls (the phone), 2 with the
//                     telemetry window too. ui_us is the CPU's part of drawing the canvases
//                     (building the draw list and making the overlay's draw calls, wall time);
//                     ui_gpu_us the wait for the GPU to finish them (on a software GL, the
//                     pixels drawn by the CPU); frame_us the whole frame
//                     (simulation, every component's step with the UI's own, render, UI);
//                     ui_draw_calls the overlay's. Target: at most 20 draw calls and 0.5 ms of
//                     ui_us.
//   NightFrame        the highway's frame at night (--night), carLamps:1 with every lamp of
//                     the car lit (low and high beams, hazards, brake and reverse lamps: the
//                     brake held at a standstill engages reverse), carLamps:0 with only the
//                     street lamps; against ZoneFrame/highway by day.
//                     pixel_lights and vertex_lights are the lamps the camera took.
//   PeakMemory        the game driven for 60 simulated seconds by the demo's robot driver,
//                     rendering every frame; peak_rss_mb is the process's peak resident
//                     memory afterwards. Target: under 300 MB.

#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "offscreen_gl.h"

#include "app/command_line.h"
#include "app/game_world.h"
#include "app/route_driver.h"
#include "app/touch_mode.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas_drawer.h"
#include "vehicle/car_controller.h"
#include "vehicle/vehicle_lights.h"

namespace {

using namespace platform;

struct Gl {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;
};

Gl MakeGl(benchmark::State& state) {
    Gl gl;
    gl.context = bench_gl::MakeContext(state);
    if (gl.context) gl.renderer = bench_gl::MakeRenderer(state, *gl.context);
    return gl;
}

std::unique_ptr<app::GameWorld> World(benchmark::State& state, const std::string& zone, bool night = false) {
    app::Options options;
    options.zone = zone;
    options.night = night;
    std::string error;
    auto world = app::BuildGameWorld(options, error);
    if (!world) state.SkipWithError(error.c_str());
    return world;
}

// Renders the scene as it stands, once to warm up and then once per iteration, and sets the
// frame's counters.
void TimeFrames(benchmark::State& state, Gl& gl, Scene& scene) {
    gl.renderer->Render(scene);
    gl.context->Finish();
    double prepare = 0.0;
    for (auto _ : state) {
        gl.renderer->Render(scene);
        prepare += gl.renderer->stats().prepareMicroseconds;
        gl.context->Finish();
    }
    const RenderStats& stats = gl.renderer->stats();
    state.counters["cpu_us"] = prepare / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = stats.triangles;
    state.counters["objects_culled"] = stats.objectsCulled;
    state.counters["pixel_lights"] = stats.localLights;
    state.counters["vertex_lights"] = stats.vertexLights;
}

void BM_ZoneFrame(benchmark::State& state, const std::string& zone) {
    Gl gl = MakeGl(state);
    if (!gl.renderer) return;
    auto world = World(state, zone);
    if (!world) return;
    for (int i = 0; i < 30; ++i) world->loop->Tick(1.0f / 60.0f);  // settle the car and the camera
    TimeFrames(state, gl, *world->scene);
}
BENCHMARK_CAPTURE(BM_ZoneFrame, highway, std::string("highway"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZoneFrame, drift, std::string("drift"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZoneFrame, village, std::string("village"))->Unit(benchmark::kMillisecond);

void BM_DrivingCanvas(benchmark::State& state) {
    Gl gl = MakeGl(state);
    if (!gl.renderer) return;
    app::Options options;
    options.zone = "highway";
    options.touch = state.range(0) >= 1;
    options.telemetryWindow = state.range(0) >= 2;
    const app::MobileControlsForRun shown(app::RunSettingsOf(options));
    std::string error;
    auto world = app::BuildGameWorld(options, error);
    if (!world) return state.SkipWithError(error.c_str());
    auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
    driver->route = app::DriverRoute(*world);
    gl.renderer->AttachTo(*world->scene, world->loop.get());
    ui::CanvasDrawer drawer;
    for (int i = 0; i < 60; ++i) {  // the canvas is made in the first frame with a car; glyphs cached
        world->loop->Tick(1.0f / 60.0f);
        drawer.Draw(*gl.renderer);
    }
    gl.context->Finish();
    using Clock = std::chrono::steady_clock;
    double uiUs = 0.0, gpuUs = 0.0, frameUs = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        world->loop->Tick(1.0f / 60.0f);
        gl.context->Finish();  // the scene's own drawing is not the UI's
        const auto uiStart = Clock::now();
        drawer.Draw(*gl.renderer);
        const auto uiEnd = Clock::now();
        gl.context->Finish();
        const auto end = Clock::now();
        uiUs += std::chrono::duration<double, std::micro>(uiEnd - uiStart).count();
        gpuUs += std::chrono::duration<double, std::micro>(end - uiEnd).count();
        frameUs += std::chrono::duration<double, std::micro>(end - start).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ui_us"] = uiUs / n;
    state.counters["ui_gpu_us"] = gpuUs / n;
    state.counters["frame_us"] = frameUs / n;
    state.counters["ui_draw_calls"] = gl.renderer->stats().overlayDrawCalls;
}
BENCHMARK(BM_DrivingCanvas)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
void BM_NightFrame(benchmark::State& state) {
    Gl gl = MakeGl(state);
    if (!gl.renderer) return;
    auto world = World(state, "highway", true);
    if (!world) return;
    auto* lights = world->car->Lights();
    auto* input = world->car->GetComponentInChildren<Kavo_Input>();
    if (!lights || !input) {
        state.SkipWithError("the car has no lights or no input component");
        return;
    }
    const bool carLamps = state.range(0) != 0;
    lights->lowBeamHeadlights = lights->highBeamHeadlights = lights->indicatorsAll = carLamps;
    auto pedals = std::make_shared<Kavo_Inputs>();
    pedals->brakeInput = carLamps ? 1.0f : 0.0f;
    pedals->handbrakeInput = carLamps ? 0.0f : 1.0f;
    input->OverrideInputs(pedals);
    for (int i = 0; i < 60; ++i) world->loop->Tick(1.0f / 60.0f);  // reverse engaged, lamps faded in
    TimeFrames(state, gl, *world->scene);
    state.counters["reversing"] = world->car->reversingNow ? 1 : 0;
}
BENCHMARK(BM_NightFrame)->ArgName("carLamps")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
    Gl gl = MakeGl(state);
    if (!gl.renderer) return;
    for (auto _ : state) {
        auto world = World(state, "highway");
        if (!world) return;
        auto* driver = world->car->gameObject().AddComponent<RouteDriver>();
        driver->route = app::DriverRoute(*world);
        gl.renderer->AttachTo(*world->scene, world->loop.get());
        const double start = Time::unscaledTimeAsDouble;
        while (Time::unscaledTimeAsDouble - start < 60.0) world->loop->Tick(SimulatedFrameDelta());
        gl.context->Finish();
        state.counters["distance_m"] = driver->distanceDriven;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
