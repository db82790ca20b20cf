#pragma once
// What is drawn over the scene once it has rendered: the UI canvases of the active scene,
// drawn into the picture before the window shows the frame or the screenshot is read.

namespace platform {
class Renderer;
}  // namespace platform

namespace app {

// Called after the scene has rendered the frame and before it is shown or saved.
void DrawOverlays(platform::Renderer& renderer);

}  // namespace app
