#include "app/screenshot_run.h"

#include <cstdio>
#include <ostream>

#include "app/game_world.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"

namespace app {

using namespace platform;

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = false;
    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.offscreen = true;
    window.vsync = false;
    ContextResult context = GraphicsContext::Create(window);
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
    const int frames = options.frames < 1 ? 1 : options.frames;
    for (int i = 0; i < frames; ++i) {
        const float dt = SimulatedFrameDelta();
        world->loop->Tick(dt);
    }
    if (!context.context->SaveScreenshot(options.screenshot)) {
        err << "kavodrive: " << options.screenshot << ": cannot be written\n";
        return 1;
    }
    const RenderStats& stats = renderer.renderer->stats();
    char line[512];
    std::snprintf(line, sizeof line,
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
