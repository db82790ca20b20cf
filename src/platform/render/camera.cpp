/*
 * Turns a camera's fields and transform into view and projection matrices and converts points
 * between world, viewport and screen. The conversions rest on pixelRect, which gives both the
 * aspect that shapes the projection and the rectangle screen points are measured in. Nothing is
 * cached, so a changed field or target size counts from the next call. Cameras join a shared list
 * while enabled, which the static lookups filter by active scene.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "detail/render_registry.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/render/render_math.h"
#include "platform/render/screen.h"

namespace platform {

namespace {

// Clip distances the projection can work with whatever the fields hold.
void SafeClip(const Camera& c, float& nearClip, float& farClip) {
    nearClip = std::max(1e-4f, c.nearClipPlane);
    // Keeps the depth range from being empty: near 0.3 with far 0.1 gives 0.3 and about 0.3003.
    farClip = std::max(nearClip * 1.001f, c.farClipPlane);
}

}  // namespace

// Removing an absent camera does nothing, so this may follow OnDisable; it keeps a destroyed
// camera's pointer out of the list.
Camera::~Camera() { detail::EnabledCameras().Remove(this); }

void Camera::OnEnable() { detail::EnabledCameras().Add(this); }

void Camera::OnDisable() { detail::EnabledCameras().Remove(this); }

void SortCamerasByDepth(std::vector<Camera*>& cameras) {
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> found;
    const Scene* active = Scene::Active();
    for (Camera* c : detail::EnabledCameras().items()) {
        if (&c->scene() == active) found.push_back(c);
    }
    SortCamerasByDepth(found);
    return found;
}

Camera* Camera::main() {
    const Scene* active = Scene::Active();
    for (Camera* c : detail::EnabledCameras().items()) {
        // Enabling order decides between several tagged cameras, not depth; re-enabling one moves
        // it to the back.
        if (&c->scene() == active && c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

Vector4 Camera::pixelRect() const {
    const float w = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width);
    const float h = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height);
    const float x0 = Clamp01(rect.x), y0 = Clamp01(rect.y);
    // Clamping the edges, not the size, keeps just the part inside the target: x −0.25 with width
    // 0.5 spans 0 to 0.25, or 200 of 800 pixels.
    const float x1 = Clamp01(rect.x + rect.z), y1 = Clamp01(rect.y + rect.w);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
    const Vector4 r = pixelRect();
    // An empty viewport counts as square, so nothing divides by zero.
    return r.z > 0.0f && r.w > 0.0f ? r.z / r.w : 1.0f;
}

float Camera::verticalFieldOfView() const {
    const float fov = std::clamp(fieldOfView, 1e-3f, 179.9f);
    const float a = aspect();
    if (!portraitKeepsWidth || a >= 1.0f) return fov;
    // The tangent of the half angle scales with width, so dividing by the aspect gives the
    // vertical one: 60° at aspect 0.5 becomes about 98.2°.
    const float halfHeight = std::tan(0.5f * kDeg2Rad * fov) / a;
    return std::clamp(2.0f * std::atan(halfHeight) / kDeg2Rad, 1e-3f, 179.9f);
}

Matrix4 Camera::worldToCameraMatrix() const {
    return ViewMatrix(transform().position(), transform().rotation());
}

Matrix4 Camera::projectionMatrix() const {
    float nearClip = 0.0f, farClip = 0.0f;
    SafeClip(*this, nearClip, farClip);
    if (orthographic) {
        const float half = std::max(1e-4f, orthographicSize);
        return OrthographicProjection(half * aspect(), half, nearClip, farClip);
    }
    return PerspectiveProjection(verticalFieldOfView(), aspect(), nearClip, farClip);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector4 view = worldToCameraMatrix() * Vector4(worldPoint, 1.0f);
    const Vector4 clip = projectionMatrix() * view;
    // Avoids dividing by zero for a point level with a perspective camera. Negative w stays, so
    // points behind it come out mirrored; check z before using x and y.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    const Vector3 v = WorldToViewportPoint(worldPoint);
    const Vector4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    const Vector4 r = pixelRect();
    // Maps the viewport to −1 to 1: pixel 600 of 800 gives 0.5. An empty viewport gives its
    // centre.
    const float nx = r.z > 0.0f ? 2.0f * (screenPoint.x - r.x) / r.z - 1.0f : 0.0f;
    const float ny = r.w > 0.0f ? 2.0f * (screenPoint.y - r.y) / r.w - 1.0f : 0.0f;
    // Half the view's height at that distance: fixed for orthographic, growing with distance
    // for perspective.
    const float halfHeight =
        orthographic ? orthographicSize : screenPoint.z * std::tan(0.5f * kDeg2Rad * verticalFieldOfView());
    const Vector3 local(nx * halfHeight * aspect(), ny * halfHeight, screenPoint.z);
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    float nearClip = 0.0f, farClip = 0.0f;
    SafeClip(*this, nearClip, farClip);
    // Two depths under one pixel serve both projections: perspective rays fan out, orthographic
    // ones run parallel. SafeClip keeps the depths apart, so the difference has a length to
    // normalise.
    const Vector3 a = ScreenToWorldPoint({screenPoint.x, screenPoint.y, nearClip});
    const Vector3 b = ScreenToWorldPoint({screenPoint.x, screenPoint.y, farClip});
    return {a, glm::normalize(b - a)};
}

// Of Camera's own data fields, targetTexture alone is not registered here.
KAVO_REGISTER_COMPONENT_NAMED(Camera, "Camera") {
    KAVO_FIELD(fieldOfView);
    KAVO_FIELD(portraitKeepsWidth);
    KAVO_FIELD(nearClipPlane);
    KAVO_FIELD(farClipPlane);
    KAVO_FIELD(orthographic);
    KAVO_FIELD(orthographicSize);
    KAVO_FIELD(clearFlags);
    KAVO_FIELD(backgroundColor);
    KAVO_FIELD(cullingMask);
    KAVO_FIELD(rect);
    KAVO_FIELD(depth);
}

}  // namespace platform
