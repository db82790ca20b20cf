// The sun's shadow map: one orthographic depth map fitted around the near part of a camera's
// view, drawn from the sun's side.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "detail/renderer_state.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"

namespace platform::detail {

namespace {

// How far beyond the fitted sphere, toward the sun, casters still throw shadows into it (m):
// a hill or a building outside the view can shade the road in it.
constexpr float kCasterReachM = 100.0f;
// Receivers are pushed this many shadow-map texels along their normal before the lookup;
// together with the depth offset below it keeps lit faces free of self-shadowing stripes.
constexpr float kNormalOffsetTexels = 1.5f;
constexpr float kDepthOffsetFactor = 1.5f;
constexpr float kDepthOffsetUnits = 4.0f;

// Corners of the camera's view between its near plane and `reach`, in world space.
std::array<Vector3, 8> ViewSliceCorners(const Camera& camera, const ViewSetup& view, float reach) {
    std::array<Vector3, 8> corners{};
    const float distances[2] = {std::max(1e-3f, camera.nearClipPlane), reach};
    const float aspect = camera.aspect();
    int n = 0;
    for (const float d : distances) {
        const float halfH = camera.orthographic
                                ? camera.orthographicSize
                                : d * std::tan(glm::radians(camera.verticalFieldOfView()) * 0.5f);
        const float halfW = halfH * aspect;
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                corners[static_cast<std::size_t>(n++)] =
                    view.position + view.rotation * Vector3(sx * halfW, sy * halfH, d);
            }
        }
    }
    return corners;
}

}  // namespace

ShadowSetup FitShadow(const Camera& camera, const ViewSetup& view, const Vector3& lightForward,
                      const RenderQuality& quality) {
    ShadowSetup sh;
    const int texels = std::max(16, quality.shadowResolution);
    sh.distance = std::min(quality.shadowDistance, camera.farClipPlane);
    if (sh.distance <= 0.0f) return sh;

    // A sphere around the slice does not change size as the camera turns; snapping its
    // centre to whole texels keeps shadow edges from crawling as the camera moves.
    const std::array<Vector3, 8> corners = ViewSliceCorners(camera, view, sh.distance);
    Vector3 centre{0.0f};
    for (const Vector3& c : corners) centre += c / 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const float texel = 2.0f * radius / static_cast<float>(texels);

    const Vector3 up = std::abs(lightForward.y) > 0.99f ? kVectorForward : kVectorUp;
    const Quaternion rotation = LookRotation(lightForward, up);
    Vector3 local = glm::conjugate(rotation) * centre;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    const Vector3 eye = rotation * (local - Vector3(0.0f, 0.0f, radius + kCasterReachM));

    sh.viewProjection = OrthographicProjection(radius, radius, 0.0f, 2.0f * radius + kCasterReachM) *
                        ViewMatrix(eye, rotation);
    // Clip space [-1, 1] to texture coordinates and depth [0, 1].
    const Matrix4 toTexture = glm::scale(glm::translate(Matrix4(1.0f), Vector3(0.5f)), Vector3(0.5f));
    sh.shadowMatrix = toTexture * sh.viewProjection;
    sh.texelUv = 1.0f / static_cast<float>(texels);
    sh.normalOffset = kNormalOffsetTexels * texel;
    sh.casterMask = camera.cullingMask;
    sh.active = true;
    return sh;
}

void DrawShadowMap(Renderer::State& s, RenderStats& stats) {
    const ShadowSetup& sh = s.shadow;
    const Frustum lightVolume = Frustum::FromMatrix(sh.viewProjection);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowMap.fbo);
    glViewport(0, 0, s.shadowMap.size, s.shadowMap.size);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both faces: single-sided ground and thin parts still cast.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kDepthOffsetFactor, kDepthOffsetUnits);
    const Program& p = s.depth;
    glUseProgram(p.id());
    glUniformMatrix4fv(p[Uniform::ViewProj], 1, GL_FALSE, glm::value_ptr(sh.viewProjection));
    for (const DrawItem& item : s.items) {
        if (!item.castShadows || (sh.casterMask & (1u << (item.layer & 31))) == 0) continue;
        if (!lightVolume.Intersects(item.bounds)) continue;
        glUniformMatrix4fv(p[Uniform::Model], 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(item.gpu->vao);
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
        stats.triangles += item.triangles;
        stats.shadowTriangles += item.triangles;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
}

}  // namespace platform::detail
