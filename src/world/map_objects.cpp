/*
 * Creates the map's shared materials and the scene objects built from them or from box colliders.
 * Drawn objects, batches included, all go through AddDrawn; solid boxes and triggers share
 * BoxObject, which keeps the object inactive while its collider is filled in. Each object becomes
 * a child of the transform passed in, and box positions are local to that parent.
 */
#include "world/map_objects.h"

#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

using namespace platform;

namespace world {

// The set is built on the first call and kept for the rest of the run, so every caller gets the
// same materials.
const MapMaterials& MapMaterials::Get() {
    static const MapMaterials materials = [] {
        MapMaterials m;
        m.props = Material::Lit({1.0f, 1.0f, 1.0f, 1.0f});
        m.props->smoothness = 0.1f;
        m.asphalt = Material::Lit({0.24f, 0.24f, 0.26f, 1.0f});
        m.asphalt->smoothness = 0.15f;
        m.markings = Material::Lit({0.92f, 0.92f, 0.88f, 1.0f});
        m.lampGlow = Material::Emissive({1.0f, 0.93f, 0.75f, 1.0f}, 1.5f);
        m.coin = Material::Lit({1.0f, 0.78f, 0.15f, 1.0f});
        m.coin->smoothness = 0.8f;
        m.coin->emissionColor = {0.35f, 0.25f, 0.0f, 1.0f};
        m.portal = Material::Emissive({0.3f, 0.7f, 1.0f, 1.0f}, 1.2f);
        m.portal->doubleSided = true;
        return m;
    }();
    return materials;
}

// A null mesh creates no object and returns nullptr, so callers must check the result before using
// it. AddBatch passes this on.
SceneObject* AddDrawn(Transform& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, bool castShadows) {
    if (!mesh) return nullptr;
    SceneObject* o = parent.gameObject().scene().CreateObject(name, &parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    r->castShadows = castShadows;
    return o;
}

SceneObject* AddBatch(Transform& parent, const std::string& name, const MeshBatch& batch,
                      std::shared_ptr<Material> material, bool castShadows) {
    return AddDrawn(parent, name, batch.Build(), std::move(material), castShadows);
}

namespace {

// base is the middle of the box's underside, not its centre, and yaw turns the box about the
// vertical through that point.
SceneObject* BoxObject(Transform& parent, const std::string& name, const Vector3& base, const Vector3& size,
                       float yaw, bool trigger) {
    SceneObject* o = parent.gameObject().scene().CreateObject(name, &parent);
    o->transform().SetLocalPosition(base);
    o->transform().SetLocalRotation(Euler(0.0f, yaw, 0.0f));
    o->SetActive(false);  // the shape is built when the collider is enabled
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    // Raised by half the height so the box stands on base: a height of 4 puts the centre at 2 and
    // the box between 0 and 4.
    box->center = {0.0f, size.y * 0.5f, 0.0f};
    box->isTrigger = trigger;
    // Size, centre and trigger flag must all be set before this, as activating the object builds
    // the shape from them.
    o->SetActive(true);
    return o;
}

}  // namespace

SceneObject* AddBox(Transform& parent, const std::string& name, const Vector3& base, const Vector3& size,
                    float yaw) {
    return BoxObject(parent, name, base, size, yaw, false);
}

SceneObject* AddTrigger(Transform& parent, const std::string& name, const std::string& tag,
                        const Vector3& base, const Vector3& size, float yaw) {
    SceneObject* o = BoxObject(parent, name, base, size, yaw, true);
    o->tag = tag;
    return o;
}

namespace {

// The walls reach from below the lowest ground a scene has (m).
constexpr float kWallFoot = -20.0f;

}  // namespace

// The inner faces lie at halfX and halfZ and the thickness goes outward; WorldMap::BuildEdge sets
// its guard half a thickness out on that basis. With halfX at 100 and a thickness of 2, the east
// wall is centred at 101 and spanX is 204, so the walls overlap at the corners and leave no gap.
// top must lie above kWallFoot for a positive height.
void AddEdgeWalls(Transform& parent, float halfX, float halfZ, float top) {
    const float height = top - kWallFoot;
    const float t = kEdgeWallThickness;
    const float spanX = 2.0f * (halfX + t), spanZ = 2.0f * (halfZ + t);
    AddBox(parent, "Wall East", {halfX + t * 0.5f, kWallFoot, 0.0f}, {t, height, spanZ});
    AddBox(parent, "Wall West", {-halfX - t * 0.5f, kWallFoot, 0.0f}, {t, height, spanZ});
    AddBox(parent, "Wall North", {0.0f, kWallFoot, halfZ + t * 0.5f}, {spanX, height, t});
    AddBox(parent, "Wall South", {0.0f, kWallFoot, -halfZ - t * 0.5f}, {spanX, height, t});
}

}  // namespace world
