#include "platform/render/render_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

namespace {

// Negates view-space z: an engine view space (looking along +z) becomes the right-handed one
// (looking along -z) that GL's projection formulas are written for.
const Matrix4 kEngineToGlView = glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f));

}  // namespace

Bounds TransformBounds(const Bounds& box, const Matrix4& m) {
    // The centre moves with the matrix; each new half-extent sums the absolute contributions
    // of the old ones, which bounds every rotated corner.
    Vector3 half{0.0f};
    for (int axis = 0; axis < 3; ++axis) half += glm::abs(Vector3(m[axis])) * box.extents[axis];
    return {Vector3(m * Vector4(box.center, 1.0f)), half};
}

float DistanceToBounds(const Bounds& box, const Vector3& point) {
    const Vector3 nearest = glm::clamp(point, box.min(), box.max());
    return glm::length(point - nearest);
}

Frustum Frustum::FromMatrix(const Matrix4& vp) {
    // Each clip-cube face is a sum or difference of the matrix's rows (w ± x, w ± y, w ± z).
    const auto row = [&](int i) { return Vector4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vector4& p : f.planes_) {
        const float len = glm::length(Vector3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& p : planes_) {
        // The box's reach along the plane's normal decides.
        const Vector3 n(p);
        const float reach = glm::dot(glm::abs(n), box.extents);
        if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const Vector3& center, float radius) const {
    return std::all_of(planes_.begin(), planes_.end(),
                       [&](const Vector4& p) { return glm::dot(Vector3(p), center) + p.w >= -radius; });
}

Matrix4 PerspectiveProjection(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
    return glm::perspectiveRH_NO(glm::radians(verticalFovDegrees), aspect, nearClip, farClip) *
           kEngineToGlView;
}

Matrix4 OrthographicProjection(float halfWidth, float halfHeight, float nearClip, float farClip) {
    return glm::orthoRH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClip, farClip) *
           kEngineToGlView;
}

Matrix4 ViewMatrix(const Vector3& position, const Quaternion& rotation) {
    return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) *
           glm::translate(Matrix4(1.0f), -position);
}

}  // namespace platform
