/*
 * Sets up an offscreen graphics context with a renderer on it, then turns a rendered frame into an
 * image file and a line of figures. OpenPicture has to succeed first; the caller renders in
 * between, and SavePicture adds the overlays just before it writes. Failures end as one line on
 * the error stream.
 */
#include "app/picture.h"

#include <cstdio>
#include <ostream>

#include "app/overlays.h"
#include "platform/core/application.h"

namespace app {

using namespace platform;

std::unique_ptr<Picture> OpenPicture(int width, int height, std::optional<int> quality, std::ostream& err) {
    WindowOptions window;
    window.width = width;
    window.height = height;
    window.offscreen = true;
    window.vsync = false;
    ContextResult context = GraphicsContext::Create(window);
    // A failed result with maxWidth above 0 means the size was too large, so the limits can be
    // named. This test must stay ahead of the general one below, which would catch the same
    // failure.
    if (!context && context.maxWidth > 0) {
        err << "kavodrive: --size " << width << 'x' << height
            << " is larger than this machine's OpenGL can draw; at most " << context.maxWidth << 'x'
            << context.maxHeight << '\n';
        return nullptr;
    }
    if (!context) {
        err << "kavodrive: no picture can be drawn on this machine: " << context.error << '\n';
        return nullptr;
    }
    RendererResult renderer = Renderer::Create(*context.context);
    if (!renderer) {
        err << "kavodrive: the renderer could not start: " << renderer.error << '\n';
        return nullptr;
    }
    if (quality) QualitySettings::SetQualityLevel(*quality);
    auto picture = std::make_unique<Picture>();
    // Moving the pointers leaves the context object where it is, so the renderer made on it stays
    // valid.
    picture->context = std::move(context.context);
    picture->renderer = std::move(renderer.renderer);
    return picture;
}

bool SavePicture(Picture& picture, const std::string& file, std::ostream& err) {
    DrawOverlays(*picture.renderer);
    std::string error;
    if (!picture.context->SaveScreenshot(file, error)) {
        err << "kavodrive: " << error << '\n';
        return false;
    }
    return true;
}

std::string RenderFigures(const Picture& picture) {
    const RenderStats& stats = picture.renderer->stats();
    char line[128];
    std::snprintf(line, sizeof line, "%d draw calls, %d triangles, %.2f ms to prepare", stats.drawCalls,
                  stats.triangles, stats.prepareMicroseconds / 1000.0);
    return line;
}

}  // namespace app
