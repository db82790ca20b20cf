// The mesh generators: boxes, planes, cylinders, wheels and spheres built in code.
//
// Every surface is laid out the same way: seen from its front, `across` points to the right
// and `down` points down, so corners taken left-to-right then top-to-bottom are clockwise
// and texture coordinates start at the top-left like an image.

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/render/mesh.h"

namespace platform {

namespace {

std::uint32_t AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// The quad a-b-c-d in clockwise order seen from the front, as two triangles.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A flat grid whose top-left corner is `origin`, spanning `across` and `down` (m), facing
// along `normal` (which must equal normalize(cross(across, down))).
void AddGrid(Mesh& m, const Vector3& origin, const Vector3& across, const Vector3& down,
             const Vector3& normal, int cellsAcross, int cellsDown) {
    const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
    const std::uint32_t row = static_cast<std::uint32_t>(cellsAcross + 1);
    for (int j = 0; j <= cellsDown; ++j) {
        for (int i = 0; i <= cellsAcross; ++i) {
            const Vector2 uv(static_cast<float>(i) / cellsAcross, static_cast<float>(j) / cellsDown);
            AddVertex(m, origin + across * uv.x + down * uv.y, normal, uv);
        }
    }
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cellsDown); ++j) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cellsAcross); ++i) {
            const std::uint32_t tl = first + j * row + i;
            AddQuad(m, tl, tl + 1, tl + row + 1, tl + row);
        }
    }
}

// A disc at height y facing up (+y) or down, as a fan around its centre.
void AddCap(Mesh& m, float radius, float y, bool facingUp, int segments) {
    const Vector3 normal = facingUp ? kVectorUp : -kVectorUp;
    const std::uint32_t centre = AddVertex(m, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    for (int k = 0; k <= segments; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / segments;
        AddVertex(m, {radius * std::cos(a), y, radius * std::sin(a)}, normal,
                  {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int k = 0; k < segments; ++k) {
        const std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(k);
        // Seen from above, increasing angle runs counter-clockwise (x toward z).
        if (facingUp) {
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
}

std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
    m->MarkChanged();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(const Vector3& size) {
    auto m = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    struct Face {
        Vector3 normal, across, down;
    };
    // Right and down as seen from outside each face.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Face& f : faces) {
        const Vector3 origin = (f.normal - f.across - f.down) * h;
        AddGrid(*m, origin, f.across * size, f.down * size, f.normal, 1, 1);
    }
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float length, int segmentsX, int segmentsZ) {
    auto m = std::make_shared<Mesh>();
    segmentsX = std::max(1, segmentsX);
    segmentsZ = std::max(1, segmentsZ);
    // Seen from above the far edge (+z) is at the top.
    AddGrid(*m, {-width * 0.5f, 0.0f, length * 0.5f}, {width, 0.0f, 0.0f}, {0.0f, 0.0f, -length}, kVectorUp,
            segmentsX, segmentsZ);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    const float top = height * 0.5f;
    const std::uint32_t first = static_cast<std::uint32_t>(m->vertices.size());
    for (int k = 0; k <= segments; ++k) {
        const float u = static_cast<float>(k) / segments;
        const float a = 2.0f * kPi * u;
        const Vector3 n(std::cos(a), 0.0f, std::sin(a));
        AddVertex(*m, n * radius + Vector3(0.0f, top, 0.0f), n, {u, 0.0f});
        AddVertex(*m, n * radius - Vector3(0.0f, top, 0.0f), n, {u, 1.0f});
    }
    // Seen from outside, increasing angle runs to the right.
    for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(segments); ++k) {
        const std::uint32_t t0 = first + 2 * k, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        AddQuad(*m, t0, t1, b1, b0);
    }
    AddCap(*m, radius, top, true, segments);
    AddCap(*m, radius, -top, false, segments);
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Wheel(float radius, float width, int segments) {
    std::shared_ptr<Mesh> m = Cylinder(radius, width, segments);
    // A quarter turn about forward takes the cylinder's y axis onto x (the axle); a rotation
    // keeps every triangle's winding.
    const Quaternion turn = glm::angleAxis(-0.5f * kPi, kVectorForward);
    for (Vector3& v : m->vertices) v = turn * v;
    for (Vector3& n : m->normals) n = turn * n;
    return Finish(m);
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
    auto m = std::make_shared<Mesh>();
    rings = std::max(2, rings);
    segments = std::max(3, segments);
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int i = 0; i <= rings; ++i) {
        const float v = static_cast<float>(i) / rings;
        const float theta = kPi * v;  // 0 at the top pole
        for (int j = 0; j <= segments; ++j) {
            const float u = static_cast<float>(j) / segments;
            const float phi = 2.0f * kPi * u;
            const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                            std::sin(theta) * std::sin(phi));
            AddVertex(*m, n * radius, n, {u, v});
        }
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(rings); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t tl = i * row + j, tr = tl + 1, bl = tl + row, br = bl + 1;
            // The pole rows collapse to a point: keep only their non-degenerate halves.
            if (i != 0) m->indices.insert(m->indices.end(), {tl, tr, br});
            if (i + 1 != static_cast<std::uint32_t>(rings)) m->indices.insert(m->indices.end(), {tl, br, bl});
        }
    }
    return Finish(m);
}

}  // namespace platform
