#pragma once
// MeshBatch: many small static shapes of one area merged into one mesh, so a whole village
// or a field of cones is a single draw call per material.
//
// Shapes are flat-shaded (each face has its own vertices) and carry their colour as vertex
// colours, so one white material serves houses of several colours. Every face is given with
// the direction it faces; the builder orders its corners to match the mesh winding, so no
// caller has to get the winding right by hand.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/mesh.h"

namespace world {

class MeshBatch {
public:
    // A convex planar polygon (corners in order around it) facing `outward`.
    void AddFace(const std::vector<platform::Vector3>& corners, const platform::Vector3& outward,
                 const platform::Color& color);
    // A box standing on `base` (the centre of its bottom face), turned `yaw` degrees about y.
    void AddBox(const platform::Vector3& base, const platform::Vector3& size, float yaw,
                const platform::Color& color);
    // A gable roof over a box footprint: ridge along the box's length (its local z).
    void AddGableRoof(const platform::Vector3& base, float width, float length, float height, float overhang,
                      float yaw, const platform::Color& color);
    // An open-ended prism of `sides` around y from `base` up by `height` (tree trunks, poles).
    void AddPrism(const platform::Vector3& base, float radius, float height, int sides,
                  const platform::Color& color);
    // A cone of `sides` around y from `base` (radius `radius`) to its tip `height` above (below
    // when negative), without its base.
    void AddCone(const platform::Vector3& base, float radius, float height, int sides,
                 const platform::Color& color);
    // A closed ring of quads lying flat (a coin's rim and faces), centre `centre`, axis along `axis`.
    void AddDisc(const platform::Vector3& centre, const platform::Vector3& axis, float radius,
                 float thickness, int sides, const platform::Color& color);

    bool empty() const { return vertices_.empty(); }
    int triangleCount() const { return static_cast<int>(indices_.size() / 3); }
    // The merged mesh (nullptr when nothing was added).
    std::shared_ptr<platform::Mesh> Build() const;

private:
    std::vector<platform::Vector3> vertices_;
    std::vector<platform::Vector3> normals_;
    std::vector<platform::Color> colors_;
    std::vector<std::uint32_t> indices_;
};

// Rotates a point about the y axis by `yaw` degrees (a positive yaw turns +z toward +x).
platform::Vector3 RotateYaw(const platform::Vector3& p, float yaw);

}  // namespace world
