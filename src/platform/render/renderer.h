#pragma once
// Renderer: draws a scene's cameras with OpenGL, forward, one pass per camera.
//
// A frame: the sun's shadow map (fitted to the first camera that draws to the screen), then
// every enabled camera in depth order (sky or clear, then the visible meshes and terrain
// chunks after layer, distance and frustum culling), drawn at the resolution scale of the
// quality level and copied to the window or offscreen picture. Rigid bodies with
// interpolation on are drawn between their last two physics steps, and everything below
// them in the hierarchy (meshes, lamps, cameras) moves with them.
//
// Plugging in: the renderer belongs to one GraphicsContext (destroy it first) and outlasts
// the scenes it draws, so shaders and uploaded meshes carry over when a zone changes. AttachTo adds a scene
// system that renders after every LateUpdate; the app then draws its UI and calls
// GraphicsContext::Present once the frame loop's Tick returns. Render can also be called
// by hand (tests, the screenshot mode).

#include <array>
#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/graphics_context.h"
#include "platform/render/overlay.h"

namespace platform {

class FrameLoop;

// What one quality level changes. Indexed by QualitySettings' level.
struct RenderQuality {
    bool shadows = true;           ///< draw the sun's shadow map
    int shadowResolution = 2048;   ///< texels along each side of the shadow map
    float shadowDistance = 60.0f;  ///< m from the camera that shadows reach
    float resolutionScale = 1.0f;  ///< (0, 1]: fraction of the output size the scene is drawn at
    float drawDistance = 700.0f;   ///< m: meshes further from the camera are not drawn (terrain always is)
    int maxLocalLights = 16;       ///< point and spot lights per camera, [0, 16]
    int maxVertexLights = 8;       ///< ForceVertex lights per camera, [0, 8]
};

// Very Low, Low, Medium, High, Very High, Ultra.
std::array<RenderQuality, 6> DefaultQualityLevels();

// Counts of the last frame.
struct RenderStats {
    int drawCalls = 0;        ///< every draw call: shadow map, sky, meshes, terrain chunks
    int triangles = 0;        ///< triangles in those draw calls
    int shadowDrawCalls = 0;  ///< of drawCalls, into the shadow map
    int shadowTriangles = 0;
    int camerasRendered = 0;
    int objectsDrawn =
        0;  ///< meshes and terrain chunks drawn by cameras (a mesh seen by two cameras counts twice)
    int objectsCulled = 0;  ///< skipped by a camera's layer mask, draw distance or frustum
    int localLights = 0;    ///< point and spot lights the last camera lit per pixel
    int vertexLights = 0;   ///< ForceVertex lights the last camera lit per vertex
    int renderWidth = 0;    ///< size the scene was drawn at (pixels)
    int renderHeight = 0;
    double prepareMicroseconds = 0;  ///< gathering, culling and sorting: the renderer's own work
    double cpuMicroseconds = 0;      ///< the whole of Render (wall clock), the driver's share included
    int overlayDrawCalls = 0;        ///< of the last DrawOverlay (not in drawCalls)
    double overlayMicroseconds = 0;  ///< the whole of the last DrawOverlay (wall clock)
};

class Renderer;

struct RendererResult {
    std::unique_ptr<Renderer> renderer;
    std::string error;  ///< a shader that would not build
    explicit operator bool() const { return renderer != nullptr; }
};

class Renderer {
public:
    static RendererResult Create(GraphicsContext& context);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws every enabled camera of the scene. interpolationAlpha in [0, 1]: how far between
    // their last two physics steps interpolated bodies are drawn.
    void Render(Scene& scene, float interpolationAlpha = 1.0f);

    // Adds the system that renders the scene after every LateUpdate, interpolating bodies by
    // the loop's leftover time (nullptr: last step's poses).
    void AttachTo(Scene& scene, const FrameLoop* loop);

    // Draws screen-space quads (the UI) over what the output holds now, with alpha blending
    // and no depth test, at the output's full size.
    void DrawOverlay(const OverlayDrawList& list);

    const RenderStats& stats() const { return stats_; }
    std::array<RenderQuality, 6> qualityLevels = DefaultQualityLevels();
    RenderQuality currentQuality() const;
    GraphicsContext& context() const { return context_; }
    double buildMilliseconds() const { return buildMilliseconds_; }  ///< compiling the shaders at creation

    struct State;  ///< inside of the renderer (GL objects)

private:
    explicit Renderer(GraphicsContext& context);

    GraphicsContext& context_;
    std::unique_ptr<State> state_;
    RenderStats stats_;
    double buildMilliseconds_ = 0.0;
};

// The scene system AttachTo adds.
class RenderSystem final : public SceneSystem {
public:
    RenderSystem(Renderer& renderer, Scene& scene, const FrameLoop* loop);
    void FrameEnd() override;
    // The loop's leftover time as a fraction of a physics step, [0, 1]; 1 without a loop.
    float interpolationAlpha() const;

private:
    Renderer& renderer_;
    Scene& scene_;
    const FrameLoop* loop_;
};

}  // namespace platform
