#pragma once
// An offscreen picture of the game: a graphics context with no window on screen and the
// renderer drawing into it. The screenshot modes draw a frame here, then save it as a PNG.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "platform/render/graphics_context.h"
#include "platform/render/renderer.h"

namespace app {

struct Picture {
    std::unique_ptr<platform::GraphicsContext> context;
    std::unique_ptr<platform::Renderer> renderer;  ///< goes before the context it draws with
};

// A `width` x `height` picture at the quality level asked for (the current one if none).
// Null after one error line on `err` when this machine cannot draw it.
std::unique_ptr<Picture> OpenPicture(int width, int height, std::optional<int> quality, std::ostream& err);

// Draws the active scene's canvases over the frame it has rendered and writes it to `file`; false
// after one error line on `err`.
bool SavePicture(Picture& picture, const std::string& file, std::ostream& err);

// The last frame's draw calls, triangles and preparation time, for a summary line.
std::string RenderFigures(const Picture& picture);

}  // namespace app
