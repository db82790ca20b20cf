#pragma once
// Inside of the render layer: what the renderer keeps between and within frames.
// Only src/platform/render includes this.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "detail/gl_program.h"
#include "detail/gl_resources.h"
#include "detail/overlay_gl.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_math.h"
#include "platform/render/renderer.h"

namespace platform {

class Camera;
class Light;
class Material;
class TerrainRenderer;
class Transform;

namespace detail {

// One mesh (or terrain chunk) to draw this frame, in world space.
struct DrawItem {
    GpuMesh* gpu = nullptr;
    const Material* material = nullptr;        ///< null for terrain chunks
    const TerrainRenderer* terrain = nullptr;  ///< set for terrain chunks
    Matrix4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Bounds bounds;
    int layer = 0;
    int triangles = 0;
    bool castShadows = true;
    bool receiveShadows = true;
};

// A point or spot light where it is drawn this frame.
struct LightItem {
    const Light* light = nullptr;
    Vector3 position{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  ///< the way it shines
};

// Where a camera sits this frame (after interpolation) and what it sees.
struct ViewSetup {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Matrix4 viewProjection{1.0f};
    Frustum frustum;
};

struct ShadowSetup {
    bool active = false;
    Matrix4 viewProjection{1.0f};  ///< world to the shadow map's clip space
    Matrix4 shadowMatrix{1.0f};    ///< world to shadow-map texture coordinates and depth [0, 1]
    float texelUv = 0.0f;          ///< one texel in texture coordinates
    float normalOffset = 0.0f;     ///< m receivers are pushed along their normal before the lookup
    float distance = 0.0f;         ///< m from the camera the shadow reaches
    float strength = 1.0f;
    LayerMask casterMask = kAllLayers;
};

}  // namespace detail

struct Renderer::State {
    bool es = false;
    detail::Program standard, terrain, depth, sky;
    detail::Program overlayProgram;  ///< DrawOverlay's
    detail::OverlayGl overlay;
    detail::GpuCache cache;
    detail::FrameTarget frame;
    detail::ShadowTarget shadowMap;
    GLuint emptyVao = 0;  ///< the sky's triangle needs no vertex data, but core GL needs a VAO bound

    // This frame.
    std::unordered_map<const Transform*, Matrix4>
        corrections;  ///< interpolated bodies: drawn pose × last-step pose⁻¹
    std::vector<detail::DrawItem> items;
    std::vector<std::uint32_t> visible;
    std::vector<detail::LightItem> lights;
    std::vector<const detail::LightItem*> passLights;        ///< this camera's per-pixel lights
    std::vector<const detail::LightItem*> passVertexLights;  ///< and its per-vertex ones
    const Light* sun = nullptr;
    Vector3 sunDirection{0.0f, 1.0f, 0.0f};  ///< toward the sun
    Vector3 sunColor{0.0f};                  ///< linear, times intensity
    detail::ShadowSetup shadow;

    unsigned passSerial = 0;
    unsigned frameNumber = 0;
    int glErrorsReported = 0;
    bool warnedNoCamera = false;

    ~State();
};

namespace detail {

// An sRGB colour as the linear light the shaders work in.
inline Vector3 ToLinear(const Color& c) {
    return glm::pow(glm::max(Vector3(c), Vector3(0.0f)), Vector3(2.2f));
}

// Where a transform is drawn: its world matrix, moved with the interpolated body above it.
Matrix4 DrawnMatrix(const Renderer::State& s, const Transform& t);
ViewSetup CameraView(const Renderer::State& s, const Camera& camera);

// renderer_collect.cpp
void CollectBodies(Renderer::State& s, Scene& scene, float alpha);
void CollectItems(Renderer::State& s, Scene& scene);
void CollectLights(Renderer::State& s, Scene& scene);

// renderer_shadows.cpp
ShadowSetup FitShadow(const Camera& camera, const ViewSetup& view, const Vector3& lightForward,
                      const RenderQuality& quality);
void DrawShadowMap(Renderer::State& s, RenderStats& stats);

// renderer_camera.cpp
struct TargetView {
    GLuint fbo = 0;
    int width = 0, height = 0;
};
void DrawCamera(Renderer::State& s, const Camera& camera, const TargetView& target,
                const RenderQuality& quality, RenderStats& stats);

}  // namespace detail

}  // namespace platform
