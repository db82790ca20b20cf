/*
 * Keeps a mesh renderer in the shared enabled list while it is enabled and works out its box in
 * world space.
 */
#include "platform/render/mesh_renderer.h"

#include "detail/render_registry.h"
#include "platform/core/type_registry.h"

namespace platform {

// Removing here too means the list keeps no pointer to a renderer destroyed without a prior
// OnDisable.
MeshRenderer::~MeshRenderer() { detail::EnabledMeshRenderers().Remove(this); }

void MeshRenderer::OnEnable() { detail::EnabledMeshRenderers().Add(this); }

void MeshRenderer::OnDisable() { detail::EnabledMeshRenderers().Remove(this); }

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), Vector3(0.0f)};
    return TransformBounds(mesh->bounds(), transform().localToWorldMatrix());
}

KAVO_REGISTER_COMPONENT_NAMED(MeshRenderer, "MeshRenderer") {
    KAVO_FIELD(mesh);
    KAVO_FIELD(material);
    KAVO_FIELD(castShadows);
    KAVO_FIELD(receiveShadows);
}

}  // namespace platform
