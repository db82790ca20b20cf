/*
 * Collects positions, normals, colours and triangle indices in four shared arrays until Build
 * moves them into a mesh. Patch, Quad and Block all end in Add and Triangle: Add appends a corner
 * with a zero normal, and Triangle sums face normals into it. Normals are therefore unfinished
 * until Build normalises them. The static helpers keep no state; they prepare the surfaces and
 * parameter lines that Patch samples.
 */
#include "world/car_mesh_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/math/rotation.h"

using namespace platform;

namespace {

// Parameter lines closer than this are one line (parameter units).
constexpr float kSameLine = 1e-4f;
// Step of the finite differences that find a surface's normal (parameter units).
constexpr float kNormalStep = 1e-3f;

// Returns zero for a vector too short to have a direction, where dividing would give NaN or
// infinity; callers must handle that zero.
Vector3 SafeNormalize(const Vector3& v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vector3(0.0f);
}

}  // namespace

// Grows the three vertex arrays together, since one index addresses all of them.
std::uint32_t CarMeshBuilder::Add(const Vector3& p, const Color& color) {
    vertices_.push_back(p);
    normals_.push_back(Vector3(0.0f));
    colors_.push_back(color);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void CarMeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool flip) {
    // Swapped before the cross product is taken, so the normal always agrees with the stored
    // winding.
    if (flip) std::swap(b, c);
    indices_.insert(indices_.end(), {a, b, c});
    // Area-weighted face normal into each corner: smooth within the patch that shares them.
    const Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
}

void CarMeshBuilder::Patch(const Surface& surface, const std::vector<float>& as, const std::vector<float>& bs,
                           const Color& color, const Vector3& inside, const std::vector<Hole>& holes) {
    const int na = static_cast<int>(as.size()), nb = static_cast<int>(bs.size());
    // A single line encloses no cell, so the call adds nothing.
    if (na < 2 || nb < 2) return;
    std::vector<Vector3> grid(static_cast<std::size_t>(na * nb));
    for (int i = 0; i < na; ++i) {
        for (int j = 0; j < nb; ++j) grid[static_cast<std::size_t>(i * nb + j)] = surface(as[i], bs[j]);
    }
    const auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(i * nb + j)]; };
    // One winding for the whole patch: the one whose faces look away from `inside` overall.
    float facing = 0.0f;
    for (int i = 0; i + 1 < na; ++i) {
        for (int j = 0; j + 1 < nb; ++j) {
            const Vector3 n = glm::cross(at(i + 1, j) - at(i, j), at(i, j + 1) - at(i, j));
            // Each cell votes with its area-weighted normal against the direction from `inside` to
            // its middle, so large cells count for more. Cells under holes vote too.
            facing += glm::dot(n, (at(i, j) + at(i + 1, j + 1)) * 0.5f - inside);
        }
    }
    const bool flip = facing < 0.0f;
    const auto inHole = [&](float a, float b) {
        return std::any_of(holes.begin(), holes.end(),
                           [&](const Hole& h) { return a > h.a0 && a < h.a1 && b > h.b0 && b < h.b1; });
    };
    // Taken before the grid is added: indices must skip the vertices of earlier patches.
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (const Vector3& p : grid) Add(p, color);
    const auto index = [&](int i, int j) { return base + static_cast<std::uint32_t>(i * nb + j); };
    for (int i = 0; i + 1 < na; ++i) {
        for (int j = 0; j + 1 < nb; ++j) {
            // A cell is kept or dropped whole, by its centre. Vertices inside a hole stay in the
            // arrays unused, with a zero normal.
            if (inHole((as[i] + as[i + 1]) * 0.5f, (bs[j] + bs[j + 1]) * 0.5f)) continue;
            Triangle(index(i, j), index(i + 1, j), index(i + 1, j + 1), flip);
            Triangle(index(i, j), index(i + 1, j + 1), index(i, j + 1), flip);
        }
    }
}

void CarMeshBuilder::Quad(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                          const Color& color, const Vector3& outward) {
    // Summing both triangles' normals still gives a direction when one of them has no area.
    const bool flip = glm::dot(glm::cross(p1 - p0, p2 - p0) + glm::cross(p2 - p0, p3 - p0), outward) < 0.0f;
    const std::uint32_t a = Add(p0, color), b = Add(p1, color), c = Add(p2, color), d = Add(p3, color);
    Triangle(a, b, c, flip);
    Triangle(a, c, d, flip);
}

void CarMeshBuilder::Block(const Vector3& centre, const Vector3& half, const Quaternion& rotation,
                           const Color& color) {
    const auto corner = [&](float x, float y, float z) {
        return centre + rotation * (Vector3(x, y, z) * half);
    };
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            Vector3 p[4];
            // k walks round the face as (-,-), (+,-), (+,+), (-,+), the same way for both sides,
            // so Quad has to flip the one on the negative side. Six faces with four corners of
            // their own make 24 vertices, which keeps the edges sharp.
            for (int k = 0; k < 4; ++k) {
                Vector3 local(0.0f);
                local[axis] = side;
                local[(axis + 1) % 3] = (k == 1 || k == 2) ? 1.0f : -1.0f;
                local[(axis + 2) % 3] = (k >= 2) ? 1.0f : -1.0f;
                p[k] = corner(local.x, local.y, local.z);
            }
            Vector3 out(0.0f);
            out[axis] = side;
            Quad(p[0], p[1], p[2], p[3], color, rotation * out);
        }
    }
}

std::shared_ptr<Mesh> CarMeshBuilder::Build() {
    auto mesh = std::make_shared<Mesh>();
    for (Vector3& n : normals_) {
        const Vector3 unit = SafeNormalize(n);
        // Unused hole vertices and corners of faces without area would otherwise keep a zero
        // normal.
        n = unit == Vector3(0.0f) ? kVectorUp : unit;
    }
    mesh->vertices = std::move(vertices_);
    mesh->normals = std::move(normals_);
    mesh->colors = std::move(colors_);
    mesh->indices = std::move(indices_);
    mesh->MarkChanged();
    // A moved-from vector is valid but its contents are unspecified; clearing makes the builder
    // reusable.
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    indices_.clear();
    return mesh;
}

CarMeshBuilder::Surface CarMeshBuilder::Lifted(Surface surface, float distance, const Vector3& inside) {
    // The lambda owns its copy of the surface, but anything that surface holds by reference must
    // outlive it. Normals come from samples 0.001 to either side, so the surface must accept
    // parameters slightly past its edges. Where no normal can be found, the point stays unmoved.
    return [surface = std::move(surface), distance, inside](float a, float b) {
        const Vector3 p = surface(a, b);
        const Vector3 da = surface(a + kNormalStep, b) - surface(a - kNormalStep, b);
        const Vector3 db = surface(a, b + kNormalStep) - surface(a, b - kNormalStep);
        Vector3 n = SafeNormalize(glm::cross(da, db));
        if (glm::dot(n, p - inside) < 0.0f) n = -n;
        return p + n * distance;
    };
}

std::vector<float> CarMeshBuilder::Lines(float a, float b, int count) {
    // At least one interval, so Patch always gets two lines. Lines(0.3, 0.97, 3) gives 0.3, 0.523,
    // 0.747 and 0.97.
    count = std::max(1, count);
    std::vector<float> lines;
    for (int i = 0; i <= count; ++i)
        lines.push_back(a + (b - a) * static_cast<float>(i) / static_cast<float>(count));
    return lines;
}

std::vector<float> CarMeshBuilder::Within(const std::vector<float>& all, float a, float b) {
    // Lines almost on an end are dropped, as they would make sliver cells. With {0, 0.1, 0.2,
    // 0.3}, a = 0.1 and b = 0.25, the result is {0.1, 0.2, 0.25}. `all` must be ascending for the
    // result to be.
    std::vector<float> lines{a};
    for (float v : all) {
        if (v > a + kSameLine && v < b - kSameLine) lines.push_back(v);
    }
    lines.push_back(b);
    return lines;
}
