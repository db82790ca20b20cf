#pragma once
// CarMeshBuilder: gathers the triangles of one car part from parametric patches, quads and
// blocks, then hands them over as a platform::Mesh.
//
// A patch is a grid over two parameters (a, b): the surface is sampled at every pair of the
// given parameter lines, so neighbouring patches that share a line meet without cracks, and
// a panel gets as many vertices as its lines give it (dents need them). Holes are rectangles
// in parameter space whose cells are left out (window openings); put their edges on the lines.
// Faces are turned to look away from an `inside` point, so the caller never thinks about
// winding; normals are smoothed within a patch and creased between patches.

#include <functional>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/mesh.h"

class CarMeshBuilder {
public:
    using Surface = std::function<platform::Vector3(float a, float b)>;

    struct Hole {
        float a0, a1, b0, b1;  ///< parameter rectangle left open
    };

    // A grid over the parameter lines `as` × `bs` (each sorted, at least two).
    void Patch(const Surface& surface, const std::vector<float>& as, const std::vector<float>& bs,
               const platform::Color& color, const platform::Vector3& inside,
               const std::vector<Hole>& holes = {});
    // One flat quad, corners in order around it, turned so its normal has a positive share
    // along `outward`.
    void Quad(const platform::Vector3& p0, const platform::Vector3& p1, const platform::Vector3& p2,
              const platform::Vector3& p3, const platform::Color& color, const platform::Vector3& outward);
    // A box of half extents `half` turned by `rotation` about its centre, each face flat.
    void Block(const platform::Vector3& centre, const platform::Vector3& half,
               const platform::Quaternion& rotation, const platform::Color& color);

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    // The gathered triangles as a mesh; the builder is left empty.
    std::shared_ptr<platform::Mesh> Build();

    // The surface moved `distance` along its normal, away from `inside` (lamp lenses on a panel).
    static Surface Lifted(Surface surface, float distance, const platform::Vector3& inside);
    // `count` + 1 evenly spaced lines from a to b.
    static std::vector<float> Lines(float a, float b, int count);
    // The lines of `all` that lie within [a, b], with a and b themselves.
    static std::vector<float> Within(const std::vector<float>& all, float a, float b);

private:
    std::uint32_t Add(const platform::Vector3& p, const platform::Color& color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, bool flip);

    std::vector<platform::Vector3> vertices_;
    std::vector<platform::Vector3> normals_;
    std::vector<platform::Color> colors_;
    std::vector<std::uint32_t> indices_;
};
