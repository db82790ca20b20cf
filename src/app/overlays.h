#pragma once
// What is drawn over the scene once it has rendered: the place the UI canvas draws itself into
// the picture, before the window shows the frame or the screenshot is read.

namespace platform {
class GraphicsContext;
class Scene;
}  // namespace platform

namespace app {

// Called after the scene has rendered the frame and before it is shown or saved. Nothing is
// drawn over the scene yet.
void DrawOverlays(platform::GraphicsContext& context, platform::Scene& scene);

}  // namespace app
