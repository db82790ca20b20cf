#include "app/overlays.h"

#include "platform/ui/canvas_drawer.h"

namespace app {

void DrawOverlays(platform::Renderer& renderer) {
    // One drawer for the whole run: its lists keep their capacity from frame to frame.
    static platform::ui::CanvasDrawer drawer;
    drawer.Draw(renderer);
}

}  // namespace app
