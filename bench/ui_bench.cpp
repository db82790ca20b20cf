// Cost of the UI of a driving screen at 1280x720 offscreen: a steering wheel, four pedals and
// buttons, ten dashboard buttons with their icons, six lamps, a dial with its needle, a panel,
// a joystick, a settings button and three texts that change every frame (40 elements).
//   Build        CanvasDrawer::Build: walking the canvas and making the draw list.
//   DrawOverlay  Build, then Renderer::DrawOverlay over a rendered frame; the counters give
//                DrawOverlay's own wall time (overlayUs) and its draw calls.
// Counters: elements, quads and batches (draw calls) of the list.

#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "offscreen_gl.h"

#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace {

using namespace platform;
using namespace platform::ui;

struct DrivingCanvas {
    Scene scene;
    Canvas* canvas = nullptr;
    Text* texts[3] = {};
    ui::Image* needle = nullptr;

    DrivingCanvas() {
        SceneObject* cam = scene.CreateObject("Camera");
        cam->AddComponent<Camera>();
        SceneObject* root = scene.CreateObject("Canvas");
        root->AddComponent<RectTransform>();
        canvas = root->AddComponent<Canvas>();
        Add<ui::Image>("Panel", {640, 650}, {900, 120})->sprite = "panel";
        Add<ui::Image>("Wheel", {200, 180}, {300, 300})->sprite = "wheel";
        const char* pedals[] = {"pedal_throttle", "pedal_brake", "pedal_clutch", "button_round"};
        for (int i = 0; i < 4; ++i)
            Add<ui::Image>(pedals[i], {1200.0f - 120.0f * i, 140}, {100, 160})->sprite = pedals[i];
        const char* icons[] = {"icon_engine",
                               "icon_headlights",
                               "icon_indicator_left",
                               "icon_indicator_right",
                               "icon_hazard",
                               "icon_camera",
                               "icon_abs",
                               "icon_esp",
                               "icon_tcs",
                               "icon_nos"};
        for (int i = 0; i < 10; ++i) {
            const Vector2 at{280.0f + 80.0f * i, 650.0f};
            ui::Image* button = Add<ui::Image>("Button", at, {70, 70});
            button->sprite = "button_rounded";
            button->type = ImageType::Sliced;
            Add<ui::Image>(icons[i], at, {48, 48})->sprite = icons[i];
        }
        for (int i = 0; i < 6; ++i) {
            ui::Image* lamp = Add<ui::Image>("Lamp", {470.0f + 40.0f * i, 560}, {32, 32});
            lamp->sprite = "lamp";
            lamp->color = {1.0f, 0.6f, 0.1f, 1.0f};
        }
        Add<ui::Image>("Dial", {640, 300}, {260, 260})->sprite = "dial";
        needle = Add<ui::Image>("Needle", {640, 300}, {24, 200});
        needle->sprite = "needle";
        needle->rectTransform()->pivot = {0.5f, 0.125f};
        Add<ui::Image>("Joystick", {1150, 420}, {160, 160})->sprite = "joystick_base";
        Add<ui::Image>("Knob", {1150, 420}, {70, 70})->sprite = "joystick_knob";
        Add<ui::Image>("Settings", {1230, 680}, {48, 48})->sprite = "icon_settings";
        for (int i = 0; i < 3; ++i) texts[i] = Add<Text>("Text", {640, 230.0f - 40.0f * i}, {240, 36});
    }
    template <typename T>
    T* Add(const std::string& name, Vector2 centre, Vector2 size) {
        SceneObject* o = scene.CreateObject(name, &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o->AddComponent<T>();
    }
    // New speed, gear and engine speed, and the needle turned to match: what a frame changes.
    void Advance(int frame) {
        const int speed = frame % 240;
        texts[0]->text = std::to_string(speed) + " km/sa";
        texts[1]->text = "Vites " + std::to_string(1 + frame % 6);
        texts[2]->text = std::to_string(800 + (frame * 37) % 6000) + " dev/dak";
        needle->transform().SetLocalEulerAngles({0.0f, 0.0f, 135.0f - 1.125f * speed});
    }
};

void SetCounters(benchmark::State& state, const CanvasDrawStats& s) {
    state.counters["elements"] = s.elements;
    state.counters["quads"] = s.quads;
    state.counters["batches"] = s.batches;
}

void BM_UiBuild(benchmark::State& state) {
    Screen::width = 1280;
    Screen::height = 720;
    DrivingCanvas ui;
    CanvasDrawer drawer;
    OverlayDrawList list;
    int frame = 0;
    CanvasDrawStats stats = drawer.Build(list);  // glyphs rasterised before timing
    for (auto _ : state) {
        ui.Advance(frame++);
        stats = drawer.Build(list);
        benchmark::DoNotOptimize(list.vertices().data());
    }
    SetCounters(state, stats);
}
BENCHMARK(BM_UiBuild)->Unit(benchmark::kMicrosecond);

void BM_UiDrawOverlay(benchmark::State& state) {
    auto context = bench_gl::MakeContext(state);
    if (!context) return;
    auto renderer = bench_gl::MakeRenderer(state, *context);
    if (!renderer) return;
    DrivingCanvas ui;
    CanvasDrawer drawer;
    renderer->Render(ui.scene);
    drawer.Draw(*renderer);  // textures uploaded, shaders compiled
    context->Finish();
    int frame = 0;
    double overlayUs = 0.0;
    CanvasDrawStats stats;
    for (auto _ : state) {
        state.PauseTiming();
        renderer->Render(ui.scene);
        context->Finish();
        ui.Advance(frame++);
        state.ResumeTiming();
        stats = drawer.Draw(*renderer);
        overlayUs += renderer->stats().overlayMicroseconds;
        state.PauseTiming();
        context->Finish();
        state.ResumeTiming();
    }
    SetCounters(state, stats);
    state.counters["overlayUs"] = benchmark::Counter(overlayUs, benchmark::Counter::kAvgIterations);
    state.counters["drawCalls"] = renderer->stats().overlayDrawCalls;
}
BENCHMARK(BM_UiDrawOverlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
