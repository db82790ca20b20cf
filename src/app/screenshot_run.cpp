#include "app/screenshot_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/game_world.h"
#include "input/camera.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"

namespace app {

using namespace platform;

namespace {

// A picture shows what the camera settles on, not where it starts: the chosen view's rig is
// put in place during its first frames, the field of view eases to its value, the chase view
// fits itself to the car. After the frames asked for, frames run on until the engine camera
// has stopped moving, for at most kMaxSettleFrames.
constexpr int kMaxSettleFrames = 600;         // 10 s of game time at 60 frames a second
constexpr float kSettledDistance = 1e-4f;     // m the camera may still move in a frame
constexpr float kSettledAngle = 1e-3f;        // degrees it may still turn in a frame
constexpr float kSettledFieldOfView = 1e-3f;  // degrees (m for an orthographic view)

struct View {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float lens = 0.0f;  ///< field of view (degrees) or orthographic size (m)
};

View ViewOf(const Kavo_Camera* rig) {
    const Camera* camera = rig ? rig->actualCamera.get() : nullptr;
    if (!camera) return {};
    const Transform& t = camera->transform();
    return {t.position(), t.rotation(),
            camera->orthographic ? camera->orthographicSize : camera->fieldOfView};
}

bool SameView(const View& a, const View& b) {
    const float dot = std::min(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f);
    return glm::distance(a.position, b.position) <= kSettledDistance &&
           2.0f * std::acos(dot) * platform::kRad2Deg <= kSettledAngle &&
           std::abs(a.lens - b.lens) <= kSettledFieldOfView;
}

}  // namespace

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = false;
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.offscreen = true;
    window.vsync = false;
    ContextResult context = GraphicsContext::Create(window);
    if (!context && context.maxWidth > 0) {
        err << "kavodrive: --size " << options.width << 'x' << options.height
            << " is larger than this machine's OpenGL can draw; at most " << context.maxWidth << 'x'
            << context.maxHeight << '\n';
        return 1;
    }
    if (!context) {
        err << "kavodrive: no picture can be drawn on this machine: " << context.error << '\n';
        return 1;
    }
    RendererResult renderer = Renderer::Create(*context.context);
    if (!renderer) {
        err << "kavodrive: the renderer could not start: " << renderer.error << '\n';
        return 1;
    }
    if (options.quality) QualitySettings::SetQualityLevel(*options.quality);

    std::string error;
    std::unique_ptr<GameWorld> world = BuildGameWorld(options, error);
    if (!world) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    renderer.renderer->AttachTo(*world->scene, world->loop.get());
    auto frame = [&world] {
        const float dt = SimulatedFrameDelta();
        world->loop->Tick(dt);
    };
    const int asked = options.frames < 1 ? 1 : options.frames;
    int frames = 0;
    for (; frames < asked; ++frames) frame();
    for (View last = ViewOf(world->camera); frames < asked + kMaxSettleFrames;) {
        frame();
        ++frames;
        const View now = ViewOf(world->camera);
        if (SameView(last, now)) break;
        last = now;
    }
    if (!context.context->SaveScreenshot(options.screenshot, error)) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    const RenderStats& stats = renderer.renderer->stats();
    char line[512];
    std::snprintf(
        line, sizeof line,
        "kavodrive: %dx%d picture of '%s' at '%s' after %d frames: %d draw calls, %d triangles, %.2f ms "
        "to prepare; saved %s",
        context.context->width(), context.context->height(), world->sceneName.c_str(), world->zone.c_str(),
        frames, stats.drawCalls, stats.triangles, stats.prepareMicroseconds / 1000.0,
        options.screenshot.c_str());
    out << line << '\n';
    world.reset();
    renderer.renderer.reset();
    return 0;
}

}  // namespace app
