#pragma once
// MeshRenderer: draws a shared mesh with a material at its object's transform.
//
// Nothing is drawn while the mesh or the material is missing. The object's layer decides
// which cameras see it (Camera::cullingMask).

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform {

class MeshRenderer final : public Behaviour {
public:
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool castShadows = true;     ///< drawn into the sun's shadow map
    bool receiveShadows = true;  ///< darkened where the sun's shadow falls

    // The mesh's box carried to world space (m); empty box at the object when no mesh.
    Bounds worldBounds() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
