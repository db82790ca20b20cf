/*
 * Keeps a mesh's version and cached box in step with its public arrays. Direct edits go unnoticed
 * until MarkChanged; the next bounds call then rebuilds the box. RecalculateNormals calls
 * MarkChanged itself.
 */
#include "platform/render/mesh.h"

#include <atomic>

#include "platform/core/type_registry.h"

namespace platform {

namespace {
// Atomic, so meshes made on different threads still get different ids.
std::atomic<std::uint64_t> gNextMeshId{1};
}  // namespace

Mesh::Mesh() : id_(gNextMeshId++) {}

void Mesh::MarkChanged() {
    ++version_;
    boundsValid_ = false;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Triangles with an out-of-range index are skipped, and the loop ignores leftovers: 7
        // indices give two triangles.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Twice the triangle's area along its outward normal: larger faces weigh more.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        const float len = glm::length(n);
        // A zero sum (a vertex in no triangle, say) cannot be normalised, so it points up.
        n = len > 0.0f ? n / len : kVectorUp;
    }
    MarkChanged();
}

const Bounds& Mesh::bounds() const {
    if (!boundsValid_) {
        Vector3 lo(0.0f), hi(0.0f);
        if (!vertices.empty()) lo = hi = vertices.front();
        for (const Vector3& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        // Centre and half-size: x from 2 to 6 gives 4 and 2.
        bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        boundsValid_ = true;
    }
    return bounds_;
}

bool Mesh::Valid() const {
    const std::size_t n = vertices.size();
    const auto fits = [n](std::size_t count) { return count == 0 || count == n; };
    if (!fits(normals.size()) || !fits(uv.size()) || !fits(colors.size())) return false;
    if (indices.size() % 3 != 0) return false;
    for (const std::uint32_t i : indices) {
        // Without vertices any index fails, so an empty mesh passes only without indices.
        if (i >= n) return false;
    }
    return true;
}

KAVO_REGISTER_ASSET_NAMED(Mesh, "Mesh") {
    KAVO_FIELD(vertices);
    KAVO_FIELD(normals);
    KAVO_FIELD(uv);
    KAVO_FIELD(colors);
    KAVO_FIELD(indices);
    KAVO_FIELD(dynamic);
}

}  // namespace platform
