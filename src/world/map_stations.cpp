// Buildings and street furniture the map places in several spots: fuel stations, the repair
// garage, street lamps and trees. Geometry goes into the caller's batch; colliders and
// trigger volumes become child objects.

#include <cmath>

#include "platform/math/rotation.h"
#include "platform/render/light.h"
#include "world/map_objects.h"
#include "world/night_look.h"

using namespace platform;

namespace world {

namespace {

const Color kWhite{0.93f, 0.93f, 0.90f, 1.0f};
const Color kConcrete{0.62f, 0.62f, 0.60f, 1.0f};
const Color kStationRed{0.80f, 0.12f, 0.10f, 1.0f};
const Color kPumpGrey{0.30f, 0.32f, 0.35f, 1.0f};
const Color kGarageBlue{0.22f, 0.36f, 0.58f, 1.0f};
const Color kOrange{0.95f, 0.55f, 0.10f, 1.0f};
const Color kBark{0.36f, 0.25f, 0.16f, 1.0f};
const Color kPine{0.16f, 0.36f, 0.18f, 1.0f};
const Color kLeaf{0.28f, 0.50f, 0.20f, 1.0f};
const Color kLampGrey{0.35f, 0.36f, 0.38f, 1.0f};

// Where a point given in a station's own frame lies in the map.
struct Frame {
    Vector3 centre;
    float yaw;
    // Turns the offset by `yaw` first and then adds `centre`; with a yaw of 180, (0, 0, -12) lands
    // 12 m on the +z side of the centre. It moves positions only, so each box also needs `yaw`
    // passed to turn its own sides.
    Vector3 operator()(float x, float y, float z) const { return centre + RotateYaw({x, y, z}, yaw); }
};

}  // namespace

void AddFuelStation(MeshBatch& props, Transform& parent, const std::string& name, const Vector3& centre,
                    float yaw) {
    const Frame at{centre, yaw};
    SceneObject* root = parent.gameObject().scene().CreateObject(name, &parent);
    // The root keeps its default transform because `at` already includes centre and yaw; placing
    // the root at `centre` too would shift the colliders away from the drawn boxes.
    Transform& here = root->transform();
    // Canopy on four pillars over the pumps.
    constexpr float kCanopyHeight = 5.0f;
    for (float x : {-7.0f, 7.0f}) {
        for (float z : {-4.0f, 4.0f}) {
            props.AddBox(at(x, 0, z), {0.4f, kCanopyHeight, 0.4f}, yaw, kWhite);
            AddBox(here, "Pillar", at(x, 0, z), {0.4f, kCanopyHeight, 0.4f}, yaw);
        }
    }
    props.AddBox(at(0, kCanopyHeight, 0), {17.0f, 0.5f, 10.0f}, yaw, kWhite);
    props.AddBox(at(0, kCanopyHeight + 0.5f, 0), {17.2f, 0.6f, 10.2f}, yaw, kStationRed);
    // Two pump islands, two pumps each.
    for (float x : {-3.5f, 3.5f}) {
        // Islands and pumps are drawn without colliders; in this station the pillars and the shop
        // are the solid parts.
        props.AddBox(at(x, 0, 0), {1.4f, 0.2f, 5.0f}, yaw, kConcrete);
        for (float z : {-1.3f, 1.3f}) {
            props.AddBox(at(x, 0.2f, z), {0.8f, 1.7f, 0.6f}, yaw, kPumpGrey);
            // 4 cm wider than the pump, so the band stands 2 cm proud on each side instead of
            // sharing its faces.
            props.AddBox(at(x, 1.2f, z), {0.84f, 0.4f, 0.64f}, yaw, kStationRed);
        }
    }
    // The shop behind, and a sign at the front corner.
    props.AddBox(at(0, 0, -12.0f), {12.0f, 3.6f, 6.0f}, yaw, kWhite);
    props.AddBox(at(0, 3.6f, -12.0f), {12.4f, 0.5f, 6.4f}, yaw, kStationRed);
    // The shop's front wall lies at z = -12 + 3 = -9; this 0.1 m pane spans -9.01 to -8.91, sunk
    // just enough to leave no gap.
    props.AddBox(at(0, 0.9f, -8.96f), {8.0f, 1.8f, 0.1f}, yaw, {0.25f, 0.35f, 0.45f, 1.0f});
    // One collider covers wall and roof height, 3.6 + 0.5 = 4.1 m, but keeps the walls' footprint
    // without the roof's overhang.
    AddBox(here, "Shop", at(0, 0, -12.0f), {12.0f, 4.1f, 6.0f}, yaw);
    props.AddBox(at(10.0f, 0, 6.0f), {0.3f, 6.0f, 0.3f}, yaw, kLampGrey);
    props.AddBox(at(10.0f, 6.0f, 6.0f), {2.4f, 2.0f, 0.3f}, yaw, kStationRed);
    props.AddBox(at(10.0f, 6.6f, 6.0f), {1.6f, 0.6f, 0.34f}, yaw, kWhite);
    AddTrigger(here, "Fuel", "benzin", at(0, 0, 0), {14.0f, 4.0f, 8.0f}, yaw);
}

void AddRepairPoint(MeshBatch& props, Transform& parent, const std::string& name, const Vector3& centre,
                    float yaw) {
    const Frame at{centre, yaw};
    SceneObject* root = parent.gameObject().scene().CreateObject(name, &parent);
    Transform& here = root->transform();
    // A workshop open toward +z: back wall, two side walls and a roof.
    constexpr float kWidth = 12.0f, kDepth = 10.0f, kHeight = 5.5f;
    props.AddBox(at(0, 0, -kDepth * 0.5f), {kWidth, kHeight, 0.4f}, yaw, kGarageBlue);
    AddBox(here, "Wall", at(0, 0, -kDepth * 0.5f), {kWidth, kHeight, 0.4f}, yaw);
    for (float x : {-kWidth * 0.5f, kWidth * 0.5f}) {
        props.AddBox(at(x, 0, 0), {0.4f, kHeight, kDepth}, yaw, kGarageBlue);
        AddBox(here, "Wall", at(x, 0, 0), {0.4f, kHeight, kDepth}, yaw);
    }
    props.AddBox(at(0, kHeight, 0), {kWidth + 0.6f, 0.4f, kDepth + 0.6f}, yaw, kConcrete);
    // The beam hangs from 4.3 m up to the roof at 5.5 m and has no collider, nor does the roof.
    props.AddBox(at(0, kHeight - 1.2f, kDepth * 0.5f), {kWidth, 1.2f, 0.3f}, yaw, kOrange);
    props.AddBox(at(0, 0, 0), {kWidth - 0.4f, 0.02f, kDepth}, yaw, {0.30f, 0.30f, 0.30f, 1.0f});
    // Spans z from -3.5 to 4.5 and x to ±3.5, so it lies within the bay's walls.
    AddTrigger(here, "Repair", "tamir", at(0, 0, 0.5f), {7.0f, 3.5f, 8.0f}, yaw);
}

void AddStreetLamp(MeshBatch& props, MeshBatch& glow, Transform& parent, const Vector3& base,
                   const Vector3& toward) {
    constexpr float kPole = 6.5f, kArm = 1.4f;
    // Yaw that turns local +z onto `toward`: (1, 0, 0) gives 90 degrees, so the boxes' z lengths
    // run along the arm.
    const float yaw = std::atan2(toward.x, toward.z) * 57.2957795f;
    props.AddPrism(base, 0.09f, kPole, 6, kLampGrey);
    // Centred half an arm out, so it reaches from the pole's axis to the head; this relies on
    // `toward` having unit length.
    props.AddBox(base + toward * (kArm * 0.5f) + Vector3(0, kPole - 0.1f, 0), {0.08f, 0.1f, kArm}, yaw,
                 kLampGrey);
    const Vector3 head = base + toward * kArm + Vector3(0, kPole - 0.25f, 0);
    props.AddBox(head + Vector3(0, 0.12f, 0), {0.40f, 0.10f, 0.65f}, yaw, kLampGrey);
    // Goes into its own batch so the caller can draw it with a different material; the housing
    // above starts at 6.37 m, exactly where this box ends.
    glow.AddBox(head, {0.34f, 0.12f, 0.58f}, yaw, kWhite);
    AddBox(parent, "Lamp", base, {0.25f, kPole, 0.25f}, yaw);
    // Its light, off by day: the night look switches it on.
    SceneObject* light = parent.gameObject().scene().CreateObject(kStreetLampLight, &parent);
    // At 6.1 m, below the head's underside at 6.25 m, so the lamp's own geometry is not in the
    // beam's way.
    light->transform().SetLocalPosition(head - Vector3(0.0f, 0.15f, 0.0f));
    // Aims straight down. `toward` serves as the up hint because it is horizontal; a vertical one
    // would be parallel to the aim and leave the roll undefined.
    light->transform().SetLocalRotation(LookRotation({0.0f, -1.0f, 0.0f}, toward));
    auto* lamp = light->AddComponent<Light>();
    lamp->type = LightType::Spot;
    lamp->color = {1.0f, 0.85f, 0.6f, 1.0f};
    lamp->range = 16.0f;
    lamp->spotAngle = 130.0f;
    lamp->innerSpotAngle = 70.0f;
    // Both this and `enabled` have to change before the lamp gives light.
    lamp->intensity = 0.0f;
    lamp->enabled = false;
}

void AddTree(MeshBatch& batch, Transform& parent, const Vector3& base, int kind, float scale, bool collide) {
    const float s = scale;
    if (kind == 0) {
        batch.AddPrism(base, 0.22f * s, 2.2f * s, 5, kBark);
        // The cones overlap the trunk and each other: at scale 1 the trunk ends at 2.2 m, the
        // lower cone runs from 1.6 to 5.6 m and the upper from 3.8 to 7.1 m.
        batch.AddCone(base + Vector3(0, 1.6f * s, 0), 2.0f * s, 4.0f * s, 7, kPine);
        batch.AddCone(base + Vector3(0, 3.8f * s, 0), 1.4f * s, 3.3f * s, 7, kPine * 1.12f);
    } else {
        batch.AddPrism(base, 0.26f * s, 2.8f * s, 5, kBark);
        const Vector3 middle = base + Vector3(0, 4.3f * s, 0);
        batch.AddCone(middle, 2.7f * s, 2.6f * s, 7, kLeaf * 1.08f);
        // The negative height points this cone downward from the same rim, closing the crown from
        // below; its tip at 2.2 m swallows the trunk's top at 2.8 m.
        batch.AddCone(middle, 2.7f * s, -2.1f * s, 7, kLeaf * 0.88f);
    }
    // Covers roughly the trunk, so cars can pass under the crown's rim; it grows with `scale`, and
    // at 0.8 is 0.4 m wide and 2.4 m tall.
    if (collide) AddBox(parent, "Tree", base, {0.5f * s, 3.0f * s, 0.5f * s});
}

}  // namespace world
