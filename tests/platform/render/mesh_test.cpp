// The mesh generators: sizes, winding and normals that the renderer's culling relies on.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/mesh.h"

namespace {

using namespace platform;

struct Generated {
    std::string name;
    std::shared_ptr<Mesh> mesh;
    Vector3 extents;  ///< expected half size
};

std::vector<Generated> AllGenerators() {
    return {
        {"box", Mesh::Box({2.0f, 1.0f, 4.0f}), {1.0f, 0.5f, 2.0f}},
        {"plane", Mesh::Plane(6.0f, 3.0f, 4, 2), {3.0f, 0.0f, 1.5f}},
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 16), {0.5f, 1.0f, 0.5f}},
        {"wheel", Mesh::Wheel(0.35f, 0.25f, 20), {0.125f, 0.35f, 0.35f}},
        {"sphere", Mesh::Sphere(1.5f, 10, 20), {1.5f, 1.5f, 1.5f}},
    };
}

Vector3 FaceNormal(const Mesh& m, std::size_t t) {
    const Vector3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                  c = m.vertices[m.indices[t + 2]];
    return glm::cross(b - a, c - a);  // outward for clockwise-from-the-front triangles
}

TEST(RenderMesh, GeneratorsFillTheirBoundsWithValidData) {
    for (const Generated& g : AllGenerators()) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(g.mesh->Valid());
        EXPECT_EQ(g.mesh->normals.size(), g.mesh->vertices.size());
        EXPECT_EQ(g.mesh->uv.size(), g.mesh->vertices.size());
        const Bounds& b = g.mesh->bounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.center[axis], 0.0f, 1e-5f);
            // Round shapes reach their radius only where a vertex sits on the axis.
            EXPECT_NEAR(b.extents[axis], g.extents[axis], g.extents[axis] * 0.02f + 1e-5f);
        }
    }
    EXPECT_EQ(Mesh::Box()->triangleCount(), 12);
    EXPECT_EQ(Mesh::Plane(1, 1, 4, 2)->triangleCount(), 16);
}

TEST(RenderMesh, TrianglesWindClockwiseSeenFromOutside) {
    // Culling keeps clockwise faces: every triangle's winding normal must agree with its
    // vertex normals, and on closed shapes point away from the centre.
    for (const Generated& g : AllGenerators()) {
        SCOPED_TRACE(g.name);
        const Mesh& m = *g.mesh;
        const bool closed = g.name != "plane";
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vector3 n = FaceNormal(m, t);
            ASSERT_GT(glm::length(n), 0.0f) << "degenerate triangle " << t / 3;
            for (std::size_t k = 0; k < 3; ++k) {
                ASSERT_GT(glm::dot(n, m.normals[m.indices[t + k]]), 0.0f) << "triangle " << t / 3;
            }
            const Vector3 centroid =
                (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) /
                3.0f;
            if (closed) {
                ASSERT_GT(glm::dot(n, centroid), 0.0f) << "triangle " << t / 3;
            }
        }
    }
    // A plane faces up.
    EXPECT_GT(FaceNormal(*Mesh::Plane(1, 1), 0).y, 0.0f);
}

TEST(RenderMesh, RecalculatedNormalsPointOutAndChangeTheVersion) {
    auto box = Mesh::Box();
    const std::uint64_t version = box->version();
    box->normals.clear();
    box->RecalculateNormals();
    EXPECT_GT(box->version(), version);
    for (std::size_t i = 0; i < box->vertices.size(); ++i) {
        // Box faces have their own vertices, so each normal is its face's axis.
        const Vector3 n = box->normals[i];
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1.0f, 1e-5f);
        EXPECT_GT(glm::dot(n, box->vertices[i]), 0.0f);
    }
}

TEST(RenderMesh, BoundsFollowChangesAndBadIndicesAreInvalid) {
    auto m = Mesh::Plane(2.0f, 2.0f);
    m->vertices.push_back({0.0f, 5.0f, 0.0f});
    m->normals.push_back(kVectorUp);
    m->uv.emplace_back(0.0f);
    m->MarkChanged();
    EXPECT_NEAR(m->bounds().max().y, 5.0f, 1e-6f);
    EXPECT_TRUE(m->Valid());
    m->indices.push_back(99);
    m->indices.push_back(0);
    m->indices.push_back(1);
    EXPECT_FALSE(m->Valid());
    m->indices.resize(m->indices.size() - 3);
    m->colors.resize(2);  // neither empty nor one per vertex
    EXPECT_FALSE(m->Valid());
    EXPECT_NE(Mesh::Box()->id(), Mesh::Box()->id());
}

}  // namespace
