#pragma once
// Mesh: triangles with per-vertex positions, normals, texture coordinates and colours.
//
// Meshes are shared (std::shared_ptr) between renderers and built in code; the generators
// below make the primitives the game is drawn from. Winding: a triangle's front face is the
// side from which its corners run clockwise, so its outward normal is cross(b - a, c - a) in
// this left-handed frame. The collider meshes of the physics layer use the same rule, so one
// index list serves both.
//
// After changing the arrays of a mesh already drawn, call MarkChanged: the bounds are
// recomputed and the renderer uploads the new data before its next draw.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/types.h"
#include "platform/render/render_math.h"

namespace platform {

class Mesh : public Asset {
public:
    Mesh();

    std::vector<Vector3> vertices;       ///< positions in the object's frame (m)
    std::vector<Vector3> normals;        ///< unit, one per vertex; empty: straight up
    std::vector<Vector2> uv;             ///< texture coordinates, one per vertex; empty: (0, 0)
    std::vector<Color> colors;           ///< sRGB [0, 1], multiplies the material colour; empty: white
    std::vector<std::uint32_t> indices;  ///< three per triangle, clockwise seen from the front
    bool dynamic = false;                ///< hint: the arrays change often (skid marks, dents)

    // Bumps the version (the renderer re-uploads) and drops the cached bounds.
    void MarkChanged();
    // Smooth normals: each vertex gets the area-weighted sum of its triangles' normals.
    void RecalculateNormals();

    const Bounds& bounds() const;  ///< box around the vertices in the object's frame
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Indices in range, a whole number of triangles, attribute arrays empty or one per vertex.
    bool Valid() const;

    std::uint64_t id() const { return id_; }            ///< unique for the process's lifetime
    std::uint64_t version() const { return version_; }  ///< grows with every MarkChanged

    // Generators. All are centred on the origin unless said otherwise; texture coordinates
    // run [0, 1] across each face.
    // A box of the given size (m), 24 vertices so each face has its own normals.
    static std::shared_ptr<Mesh> Box(const Vector3& size = kVectorOne);
    // A flat rectangle in the xz plane facing +y, divided into segments (a grid).
    static std::shared_ptr<Mesh> Plane(float width, float length, int segmentsX = 1, int segmentsZ = 1);
    // A capped cylinder whose axis is y; height along y (m).
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    // A wheel: a capped cylinder whose axis is x (the axle), width along x (m).
    static std::shared_ptr<Mesh> Wheel(float radius, float width, int segments = 24);
    // A UV sphere: rings from pole to pole, segments around y.
    static std::shared_ptr<Mesh> Sphere(float radius, int rings = 12, int segments = 24);

private:
    std::uint64_t id_;
    std::uint64_t version_ = 0;
    mutable Bounds bounds_;
    mutable bool boundsValid_ = false;
};

}  // namespace platform
