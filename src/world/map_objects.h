#pragma once
// Small helpers the map's builders share: drawn meshes, static and trigger boxes, and the
// few materials the whole map is painted with.

#include <memory>
#include <string>

#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "world/mesh_batch.h"

namespace world {

// Shared materials, made once per process: every batch of vertex-coloured props uses
// `Props`, so a village is one draw call however many colours its houses have.
struct MapMaterials {
    std::shared_ptr<platform::Material> props;  ///< lit white, vertex colours
    std::shared_ptr<platform::Material> asphalt;
    std::shared_ptr<platform::Material> markings;  ///< lane paint
    std::shared_ptr<platform::Material> lampGlow;  ///< street-lamp heads
    std::shared_ptr<platform::Material> coin;
    std::shared_ptr<platform::Material> portal;  ///< the teleporter's field
    static const MapMaterials& Get();
};

// A child object drawing `mesh` with `material` (nothing when the mesh is null).
platform::SceneObject* AddDrawn(platform::Transform& parent, const std::string& name,
                                std::shared_ptr<platform::Mesh> mesh,
                                std::shared_ptr<platform::Material> material, bool castShadows = true);
// The batch drawn as one child object.
platform::SceneObject* AddBatch(platform::Transform& parent, const std::string& name, const MeshBatch& batch,
                                std::shared_ptr<platform::Material> material, bool castShadows = true);
// A child object with a box collider standing on `base`, turned `yaw` degrees about y.
platform::SceneObject* AddBox(platform::Transform& parent, const std::string& name,
                              const platform::Vector3& base, const platform::Vector3& size, float yaw = 0.0f);
// The same as a trigger volume with a tag.
platform::SceneObject* AddTrigger(platform::Transform& parent, const std::string& name,
                                  const std::string& tag, const platform::Vector3& base,
                                  const platform::Vector3& size, float yaw = 0.0f);

// Walls round the rectangle ±`halfX` × ±`halfZ` about the parent's origin, from below the
// ground up to `top` (m, parent's y): invisible boxes, so they cost no draw call, with their
// inner faces on the rectangle. Thick enough that no car crosses one within a physics step
// at any speed it can reach.
constexpr float kEdgeWallThickness = 10.0f;  ///< m
void AddEdgeWalls(platform::Transform& parent, float halfX, float halfZ, float top);

// A fuel station on a pad centred at `centre` whose front (where cars drive in) faces
// `yaw` degrees: a canopy on pillars over two pump islands and a small shop, drawn into
// `props`, with its "benzin" trigger volume under the canopy and the shop's box collider as
// children of `parent`.
void AddFuelStation(MeshBatch& props, platform::Transform& parent, const std::string& name,
                    const platform::Vector3& centre, float yaw);
// A repair garage: a workshop with an open bay and a "tamir" trigger volume in front of it.
void AddRepairPoint(MeshBatch& props, platform::Transform& parent, const std::string& name,
                    const platform::Vector3& centre, float yaw);
// A street lamp standing at `base` with its arm reaching toward `toward` (unit, on the
// ground): the pole into `props`, the glowing head into `glow`, and a pole collider.
void AddStreetLamp(MeshBatch& props, MeshBatch& glow, platform::Transform& parent,
                   const platform::Vector3& base, const platform::Vector3& toward);
// A tree (trunk and crown) standing at `base`; `kind` picks a pine or a broadleaf and
// `scale` its size. With `collide` its trunk gets a collider.
void AddTree(MeshBatch& batch, platform::Transform& parent, const platform::Vector3& base, int kind,
             float scale, bool collide);

}  // namespace world
