/*
 * Turns boxes, roofs, prisms, cones and discs into flat polygons and gathers their triangles in
 * arrays shared by the whole batch. Each shape works out its corners and a rough outward direction
 * and passes them to AddFace, the one place that appends to the arrays, so positions, normals and
 * colours stay equal in length. Shapes can be added in any order, and Build then copies the result
 * into a new Mesh.
 */
#include "world/mesh_batch.h"

#include <cmath>

#include "platform/math/mathf.h"

using namespace platform;

namespace world {

// Leaves y alone, so heights survive the turn. At yaw 90, (0, 0, 1) becomes (1, 0, 0) and (1, 0,
// 0) becomes (0, 0, -1).
Vector3 RotateYaw(const Vector3& p, float yaw) {
    const float a = yaw * kDeg2Rad;
    const float c = std::cos(a), s = std::sin(a);
    return {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
}

void MeshBatch::AddFace(const std::vector<Vector3>& corners, const Vector3& outward, const Color& color) {
    if (corners.size() < 3) return;
    // A front face's normal is cross(b − a, c − a); reverse the corners when that points inward.
    Vector3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // Only the sign of the dot product counts, so `outward` may be approximate and of any length.
    const bool reversed = glm::dot(normal, outward) < 0.0f;
    const float length = glm::length(normal);
    // When the first three corners lie on one line the cross product is zero and gives no
    // direction, so `outward` supplies the normal and must then be non-zero.
    normal = length > 0.0f ? (reversed ? -normal : normal) / length : glm::normalize(outward);
    // Taken before the corners are pushed, since the indices below count from the face's first
    // vertex in the whole batch.
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    for (const Vector3& c : corners) {
        vertices_.push_back(c);
        normals_.push_back(normal);
        colors_.push_back(color);
    }
    const auto n = static_cast<std::uint32_t>(corners.size());
    // A fan from the first corner gives n - 2 triangles, which covers the polygon properly only if
    // it is convex. A quad starting at vertex 8 yields 8, 9, 10 and 8, 10, 11, or 8, 10, 9 and 8,
    // 11, 10 when reversed.
    for (std::uint32_t k = 1; k + 1 < n; ++k) {
        if (reversed) {
            indices_.insert(indices_.end(), {first, first + k + 1, first + k});
        } else {
            indices_.insert(indices_.end(), {first, first + k, first + k + 1});
        }
    }
}

void MeshBatch::AddBox(const Vector3& base, const Vector3& size, float yaw, const Color& color) {
    // Height is not halved because `base` is at the bottom. The underside gets no face, so a
    // raised box is open from below.
    const Vector3 h{size.x * 0.5f, size.y, size.z * 0.5f};
    auto at = [&](float x, float y, float z) { return base + RotateYaw({x, y, z}, yaw); };
    auto dir = [&](float x, float y, float z) { return RotateYaw({x, y, z}, yaw); };
    AddFace({at(-h.x, h.y, -h.z), at(h.x, h.y, -h.z), at(h.x, h.y, h.z), at(-h.x, h.y, h.z)}, dir(0, 1, 0),
            color);
    AddFace({at(h.x, 0, -h.z), at(h.x, h.y, -h.z), at(h.x, h.y, h.z), at(h.x, 0, h.z)}, dir(1, 0, 0), color);
    AddFace({at(-h.x, 0, -h.z), at(-h.x, h.y, -h.z), at(-h.x, h.y, h.z), at(-h.x, 0, h.z)}, dir(-1, 0, 0),
            color);
    AddFace({at(-h.x, 0, h.z), at(-h.x, h.y, h.z), at(h.x, h.y, h.z), at(h.x, 0, h.z)}, dir(0, 0, 1), color);
    AddFace({at(-h.x, 0, -h.z), at(-h.x, h.y, -h.z), at(h.x, h.y, -h.z), at(h.x, 0, -h.z)}, dir(0, 0, -1),
            color);
}

void MeshBatch::AddGableRoof(const Vector3& base, float width, float length, float height, float overhang,
                             float yaw, const Color& color) {
    const float hx = width * 0.5f + overhang, hz = length * 0.5f + overhang;
    auto at = [&](float x, float y, float z) { return base + RotateYaw({x, y, z}, yaw); };
    const Vector3 ridge0 = at(0, height, -hz), ridge1 = at(0, height, hz);
    // Perpendicular to the slope's cross-section, which runs from (hx, 0) to (0, height). With hx
    // 3 and height 4 this is (0.8, 0.6).
    const Vector3 slope = glm::normalize(Vector3(height, hx, 0.0f));
    AddFace({at(hx, 0, -hz), ridge0, ridge1, at(hx, 0, hz)}, RotateYaw({slope.x, slope.y, 0}, yaw), color);
    AddFace({at(-hx, 0, -hz), ridge0, ridge1, at(-hx, 0, hz)}, RotateYaw({-slope.x, slope.y, 0}, yaw), color);
    // The gable ends stop at the wall line so the walls' colour would show; give them the roof's.
    AddFace({at(-hx, 0, hz), ridge1, at(hx, 0, hz)}, RotateYaw({0, 0, 1}, yaw), color);
    AddFace({at(-hx, 0, -hz), ridge0, at(hx, 0, -hz)}, RotateYaw({0, 0, -1}, yaw), color);
    AddFace({at(-hx, 0, -hz), at(hx, 0, -hz), at(hx, 0, hz), at(-hx, 0, hz)}, {0, -1, 0}, color);
}

void MeshBatch::AddPrism(const Vector3& base, float radius, float height, int sides, const Color& color) {
    for (int k = 0; k < sides; ++k) {
        const float a0 = 2.0f * kPi * static_cast<float>(k) / sides,
                    a1 = 2.0f * kPi * static_cast<float>(k + 1) / sides;
        const Vector3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)},
            p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
        const Vector3 up{0, height, 0};
        // The midpoint of the two base corners points straight out from the axis through the
        // middle of this side.
        AddFace({base + p0, base + p0 + up, base + p1 + up, base + p1}, (p0 + p1) * 0.5f, color);
    }
}

void MeshBatch::AddCone(const Vector3& base, float radius, float height, int sides, const Color& color) {
    const Vector3 tip = base + Vector3(0, height, 0);
    for (int k = 0; k < sides; ++k) {
        const float a0 = 2.0f * kPi * static_cast<float>(k) / sides,
                    a1 = 2.0f * kPi * static_cast<float>(k + 1) / sides;
        const Vector3 p0{radius * std::cos(a0), 0, radius * std::sin(a0)},
            p1{radius * std::cos(a1), 0, radius * std::sin(a1)};
        const Vector3 mid = (p0 + p1) * 0.5f;
        // Apex above (height > 0) or below: the faces lean out and toward the apex's side.
        const float h = std::abs(height);
        // Picks the side only; AddFace computes the exact normal from the corners.
        const Vector3 outward{mid.x * h, height > 0.0f ? radius * radius : -radius * radius, mid.z * h};
        AddFace({base + p0, tip, base + p1}, outward, color);
    }
}

void MeshBatch::AddDisc(const Vector3& centre, const Vector3& axis, float radius, float thickness, int sides,
                        const Color& color) {
    const Vector3 n = glm::normalize(axis);
    // Crossing with a parallel vector gives zero, which cannot be normalised, so an axis close to
    // vertical is crossed with x instead of y.
    const Vector3 u = glm::normalize(std::abs(n.y) < 0.9f ? glm::cross(n, Vector3(0, 1, 0))
                                                          : glm::cross(n, Vector3(1, 0, 0)));
    const Vector3 v = glm::cross(n, u);
    const Vector3 half = n * (thickness * 0.5f);
    std::vector<Vector3> front, back;
    for (int k = 0; k < sides; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / sides;
        const Vector3 r = (u * std::cos(a) + v * std::sin(a)) * radius;
        front.push_back(centre + half + r);
        back.push_back(centre - half + r);
    }
    AddFace(front, n, color);
    AddFace(back, -n, color);
    for (int k = 0; k < sides; ++k) {
        const int j = (k + 1) % sides;
        // Both front corners include `centre + half`, so subtracting it leaves the radial
        // direction of this rim quad.
        AddFace({front[k], front[j], back[j], back[k]}, (front[k] + front[j]) * 0.5f - centre - half, color);
    }
}

std::shared_ptr<Mesh> MeshBatch::Build() const {
    // Callers must handle a null result for an empty batch. Otherwise the batch keeps its
    // contents, and later additions do not alter a mesh already built.
    if (vertices_.empty()) return nullptr;
    auto m = std::make_shared<Mesh>();
    m->vertices = vertices_;
    m->normals = normals_;
    m->colors = colors_;
    m->indices = indices_;
    m->MarkChanged();
    return m;
}

}  // namespace world
