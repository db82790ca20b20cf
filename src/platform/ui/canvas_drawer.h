#pragma once
// Draws the scene's canvases over the picture the renderer has drawn.
//
// Build walks every active canvas in sortOrder and its elements in hierarchy order, turning
// images (simple, sliced and filled) and texts into quads of the sprite and font atlases.
// Quads that follow one another on the same texture share a draw call, so a whole driving
// canvas is a handful of calls. Elements are clipped to nothing: a canvas draws what it holds.

#include "platform/render/overlay.h"

namespace platform {
class Renderer;
}

namespace platform::ui {

struct CanvasDrawStats {
    int elements = 0;  ///< images and texts drawn
    int quads = 0;
    int batches = 0;  ///< draw calls the list will take
    double buildMicroseconds = 0.0;
};

class CanvasDrawer {
public:
    // Fills `list` (cleared first) with every active canvas of the active scene.
    CanvasDrawStats Build(OverlayDrawList& list);
    // Build, then draw onto the renderer's output.
    CanvasDrawStats Draw(Renderer& renderer);

private:
    OverlayDrawList list_;
};

}  // namespace platform::ui
