#pragma once
// Bounding boxes, view frustums and projections for the renderer and the cameras.
//
// View space is the engine frame seen from the camera: x right, y up, z forward (the camera
// looks along +z), left-handed like the world. GL's clip space expects a right-handed view
// space looking along -z, so the projections below start by negating z. That is the one place
// the frame is converted; nothing else flips an axis. Because x and y keep their sense, a
// triangle keeps its winding on screen: front faces are the clockwise ones (see mesh.h).

#include <array>

#include "platform/math/types.h"
#include "platform/physics/collider.h"

namespace platform {

// Boxes are the physics layer's Bounds (centre and half-extents, m).
// The box around `box` carried through the matrix (rotation, scale, translation).
Bounds TransformBounds(const Bounds& box, const Matrix4& matrix);
// Distance (m) from a point to the box; 0 inside it.
float DistanceToBounds(const Bounds& box, const Vector3& point);

// The six planes of a view volume, each stored as (normal, d) with the normal pointing into
// the volume: a point p is inside a plane when dot(normal, p) + d >= 0.
class Frustum {
public:
    // The volume that the given view-projection matrix maps into GL's clip cube.
    static Frustum FromMatrix(const Matrix4& viewProjection);

    // False only when the box lies wholly outside one plane (a conservative test).
    bool Intersects(const Bounds& box) const;
    bool IntersectsSphere(const Vector3& center, float radius) const;

    const std::array<Vector4, 6>& planes() const { return planes_; }

private:
    std::array<Vector4, 6> planes_{};
};

// Perspective projection for an engine view space: vertical field of view (degrees),
// width / height, clip distances (m, 0 < nearClip < farClip).
Matrix4 PerspectiveProjection(float verticalFovDegrees, float aspect, float nearClip, float farClip);

// Orthographic projection for an engine view space: half-extents of the box on x and y (m)
// and the clip distances along +z (m).
Matrix4 OrthographicProjection(float halfWidth, float halfHeight, float nearClip, float farClip);

// World-to-view matrix of an eye at `position` turned by `rotation` (the camera's pose).
Matrix4 ViewMatrix(const Vector3& position, const Quaternion& rotation);

}  // namespace platform
