// Cost of a rendered frame: 400 boxes on a 257x257 terrain, lit by the sun with its shadow
// map and eight lamps, at 1280x720 offscreen.
//   Submit     the wall time of Renderer::Render, the GPU's work waited for outside the
//              timing. On llvmpipe the "GPU" is the CPU: vertex shading runs inside the draw
//              calls and reading the shadow map or the scene picture waits for their
//              drawing, so most of the frame lands here. prepareUs is the renderer's own
//              work (gathering, culling, sorting) within it.
//   Finished   the same with the drawing finished: the frame as the display would get it.
//   FirstFrame building the shaders and the driver's compiling at the first draw.
// Counters: draw calls (the shadow map's among them), triangles and culled objects.

#include <chrono>
#include <cmath>
#include <memory>

#include <benchmark/benchmark.h>

#include "offscreen_gl.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/terrain_renderer.h"

namespace {

using namespace platform;
using bench_gl::MakeContext;
using bench_gl::MakeRenderer;

constexpr int kBoxesPerSide = 20;  // 400 boxes
constexpr float kSpacingM = 4.0f;

void BuildScene(Scene& scene) {
    // Rolling ground under the boxes, two layers.
    auto data = TerrainData::Flat(257, {200.0f, 12.0f, 200.0f}, 2, 64);
    for (int z = 0; z < 257; ++z) {
        for (int x = 0; x < 257; ++x) {
            data->heights[static_cast<std::size_t>(z) * 257 + x] =
                0.5f +
                0.25f * std::sin(static_cast<float>(x) * 0.05f) * std::cos(static_cast<float>(z) * 0.04f);
        }
    }
    SceneObject* ground = scene.CreateObject("Terrain");
    ground->transform().SetPosition({-100.0f, -7.0f, -60.0f});
    ground->AddComponent<Terrain>()->terrainData = data;
    ground->AddComponent<TerrainRenderer>()->layers = {{{0.3f, 0.6f, 0.25f, 1.0f}, nullptr, 10.0f},
                                                       {{0.6f, 0.5f, 0.35f, 1.0f}, nullptr, 10.0f}};

    auto box = Mesh::Box();
    std::shared_ptr<Material> materials[8];
    for (int i = 0; i < 8; ++i)
        materials[i] = Material::Lit({0.3f + 0.08f * i, 0.5f, 0.9f - 0.08f * i, 1.0f});
    for (int i = 0; i < kBoxesPerSide * kBoxesPerSide; ++i) {
        SceneObject* o = scene.CreateObject("Box");
        o->transform().SetPosition({(static_cast<float>(i % kBoxesPerSide) - kBoxesPerSide / 2) * kSpacingM,
                                    0.5f, static_cast<float>(i / kBoxesPerSide) * kSpacingM});
        o->transform().SetRotation(Euler(0.0f, static_cast<float>(i * 17 % 90), 0.0f));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->material = materials[i % 8];
    }
    for (int i = 0; i < 8; ++i) {
        SceneObject* o = scene.CreateObject("Lamp");
        o->transform().SetPosition({-30.0f + 8.0f * i, 2.0f, 10.0f + 5.0f * i});
        auto* l = o->AddComponent<Light>();
        l->color = {1.0f, 0.8f, 0.5f, 1.0f};
        l->range = 12.0f;
        l->intensity = 2.0f;
    }
    SceneObject* sun = scene.CreateObject("Sun");
    sun->transform().SetRotation(Euler(50.0f, 30.0f, 0.0f));
    sun->AddComponent<Light>()->type = LightType::Directional;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.0f, 12.0f, -25.0f});
    cam->transform().LookAt({0.0f, 0.0f, 30.0f});
    cam->AddComponent<Camera>();
}

void Report(benchmark::State& state, const Renderer& r) {
    state.counters["drawCalls"] = r.stats().drawCalls;
    state.counters["shadowDrawCalls"] = r.stats().shadowDrawCalls;
    state.counters["triangles"] = r.stats().triangles;
    state.counters["objectsCulled"] = r.stats().objectsCulled;
    state.counters["prepareUs"] = r.stats().prepareMicroseconds;
}

void BM_RenderFrameSubmit(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    auto context = MakeContext(state);
    if (!context) return;
    auto renderer = MakeRenderer(state, *context);
    if (!renderer) return;
    Scene scene;
    BuildScene(scene);
    renderer->Render(scene);  // uploads and the driver's first compile, outside the timing
    context->Finish();
    for (auto _ : state) {
        renderer->Render(scene);
        state.PauseTiming();
        context->Finish();
        state.ResumeTiming();
    }
    Report(state, *renderer);
}
BENCHMARK(BM_RenderFrameSubmit)->Unit(benchmark::kMillisecond);

void BM_RenderFrameFinished(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    auto context = MakeContext(state);
    if (!context) return;
    auto renderer = MakeRenderer(state, *context);
    if (!renderer) return;
    Scene scene;
    BuildScene(scene);
    renderer->Render(scene);
    context->Finish();
    for (auto _ : state) {
        renderer->Render(scene);
        context->Finish();
    }
    Report(state, *renderer);
}
BENCHMARK(BM_RenderFrameFinished)->Unit(benchmark::kMillisecond);

void BM_RenderFirstFrame(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Warning);
    auto context = MakeContext(state);
    if (!context) return;
    Scene scene;
    BuildScene(scene);
    double build = 0.0;
    for (auto _ : state) {
        auto renderer = MakeRenderer(state, *context);
        if (!renderer) return;
        renderer->Render(scene);
        context->Finish();
        build = renderer->buildMilliseconds();
    }
    state.counters["shaderBuildMs"] = build;
}
BENCHMARK(BM_RenderFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
