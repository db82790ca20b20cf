/*
 * Builds the test track as child objects: flat quads for the ground, two wedge ramps, a ring of
 * markers, edge walls and tagged spawn points. Awake turns the header's dimensions into
 * coordinates local to this object and hands them to the Build methods, and Spawn places the start
 * points. BuildEdge has to run before anything that spawns, because it sets `guard_`, through
 * which Spawn files recovery points; a point spawned earlier would not be among them.
 */
#include "world/proving_ground.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "world/map_objects.h"
#include "world/world_bounds.h"

using namespace platform;

namespace {

// Spawn points sit this far above the surface so the wheels drop onto it (m).
constexpr float kSpawnHeight = 0.6f;
// The outfield lies this far below the track so the two never fight over a contact (m).
constexpr float kOutfieldDrop = 0.05f;
// One post every 360 / 36 = 10 degrees.
constexpr int kSkidpadPosts = 36;
// A body this far below the outfield has fallen out of the world (m).
constexpr float kFloorBelowGround = 30.0f;
// The walls stand this high above the outfield (m), over the top of either ramp.
constexpr float kWallHeight = 60.0f;

// "Surfaces/Grass" becomes "grass". Without a slash find_last_of gives npos, and npos + 1 wraps to
// 0, so the whole string is kept. The lambda takes unsigned char because std::tolower is undefined
// for negative values.
std::string LaneName(const std::string& surface) {
    std::string name = surface.substr(surface.find_last_of('/') + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

// Leaves half a ramp width free left of the first ramp and between the two. With the defaults the
// centres are -100 + 20 = -80 and -100 + 50 = -50, so the ramps cover x -90 to -70 and -60 to -40.
float ProvingGround::RampCenterX(int ramp) const {
    return -apronWidth * 0.5f + rampWidth * (1.0f + 1.5f * static_cast<float>(ramp));
}

// Clamping makes the height 0 before the foot and constant past the slope's end. The default 60 m
// run climbs about 10.6 m at 10 degrees and 21.8 m at 20.
float ProvingGround::RampHeight(int ramp, float along) const {
    const float angle = ramp == 0 ? ramp1Angle : ramp2Angle;
    return std::clamp(along, 0.0f, rampLength) * std::tan(angle * kDeg2Rad);
}

void ProvingGround::Awake() {
    BuildEdge();
    const float half = apronWidth * 0.5f;
    BuildQuad("Apron", -half, half, -apronMargin, apronLength - apronMargin, 0.0f, apronSurface);
    BuildQuad("Outfield", -outfieldSize * 0.5f, outfieldSize * 0.5f, -outfieldSize * 0.5f,
              outfieldSize * 0.5f, -kOutfieldDrop, outfieldSurface);
    for (std::size_t i = 0; i < laneSurfaces.size(); ++i) {
        // Lanes continue from the apron's right edge without a gap: by default lane 0 covers x 100
        // to 120 and lane 1 covers 120 to 140.
        const float x0 = half + laneWidth * static_cast<float>(i);
        const std::string name = LaneName(laneSurfaces[i]);
        BuildQuad("Lane " + name, x0, x0 + laneWidth, 0.0f, laneLength, 0.0f, laneSurfaces[i]);
        // The first lane's point is also the first recovery point, the one WorldBounds falls back
        // on when a car's position is not finite.
        Spawn(name, {x0 + laneWidth * 0.5f, kSpawnHeight, 5.0f}, kQuaternionIdentity);
    }
    BuildRamp(0);
    BuildRamp(1);
    BuildSkidpad();
    Spawn("start", {0.0f, kSpawnHeight, 0.0f}, kQuaternionIdentity);
}

void ProvingGround::BuildQuad(const std::string& name, float x0, float x1, float z0, float z1, float y,
                              const std::string& surface) {
    SceneObject* o = scene().CreateObject(name, &transform());
    o->SetActive(false);  // configure before the collider builds its shape
    auto* mesh = o->AddComponent<MeshCollider>();
    mesh->vertices = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    // This winding makes each triangle's normal, (b - a) × (c - a), point up as long as x0 < x1
    // and z0 < z1.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    mesh->sharedMaterial = Resources::Load<PhysicsMaterial>(surface);
    o->SetActive(true);
}

void ProvingGround::BuildRamp(int ramp) {
    const float angle = ramp == 0 ? ramp1Angle : ramp2Angle;
    const float cx = RampCenterX(ramp);
    const float x0 = cx - rampWidth * 0.5f, x1 = cx + rampWidth * 0.5f;
    const float z0 = rampStart, z1 = rampStart + rampLength, z2 = z1 + rampTop;
    const float h = RampHeight(ramp, rampLength);
    // Slope, flat top, the drop at the back, and the two sides: a closed wedge.
    SceneObject* o = scene().CreateObject("Ramp " + std::to_string(static_cast<int>(angle)), &transform());
    o->SetActive(false);
    auto* mesh = o->AddComponent<MeshCollider>();
    mesh->vertices = {{x0, 0, z0}, {x1, 0, z0}, {x1, h, z1}, {x0, h, z1}, {x1, h, z2},
                      {x0, h, z2}, {x1, 0, z2}, {x0, 0, z2}, {x1, 0, z1}, {x0, 0, z1}};
    mesh->indices = {0, 2, 1, 0, 3, 2,   // slope
                     3, 4, 2, 3, 5, 4,   // top
                     5, 6, 4, 5, 7, 6,   // back
                     1, 2, 4, 1, 4, 6,   // right side
                     0, 5, 3, 0, 7, 5};  // left side
    mesh->sharedMaterial = Resources::Load<PhysicsMaterial>(apronSurface);
    o->SetActive(true);
    // On the slope half way up, facing uphill (a negative pitch lifts the nose).
    const float along = rampLength * 0.5f;
    const Quaternion uphill = Euler(-angle, 0.0f, 0.0f);
    const Vector3 surface{cx, RampHeight(ramp, along), z0 + along};
    // The offset is turned with the car, so it lies along the slope's normal and front and rear
    // wheels get the same clearance. The name drops any fraction of the angle: 12.5 gives
    // "ramp12". Passing false keeps the slope out of the recovery points.
    Spawn("ramp" + std::to_string(static_cast<int>(angle)), surface + uphill * Vector3(0, kSpawnHeight, 0),
          uphill, false);
}

void ProvingGround::BuildSkidpad() {
    const float cx = SkidpadCenterX();
    SceneObject* pad = scene().CreateObject("Skidpad", &transform());
    pad->transform().SetLocalPosition({cx, 0.0f, skidpadCenterZ});
    for (int i = 0; i < kSkidpadPosts; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / kSkidpadPosts;
        SceneObject* post = scene().CreateObject("Marker", &pad->transform());
        // Local to the pad, so the ring follows its centre; post 0 stands at the right-most point.
        post->transform().SetLocalPosition({skidpadRadius * std::cos(a), 0.0f, skidpadRadius * std::sin(a)});
    }
    // On the circle's right-most point, facing along it (anticlockwise seen from above).
    Spawn("skidpad", {cx + skidpadRadius, kSpawnHeight, skidpadCenterZ}, kQuaternionIdentity);
}

void ProvingGround::BuildEdge() {
    SceneObject* edge = scene().CreateObject("World Edge", &transform());
    // The clamp keeps the walls at least a quarter of the outfield's size from the centre, however
    // large the inset. By default they stand at 2500 - 50 = 2450 m.
    const float half = outfieldSize * 0.5f - std::clamp(edgeInset, 0.0f, outfieldSize * 0.25f);
    world::AddEdgeWalls(edge->transform(), half, half, kWallHeight);
    guard_ = edge->AddComponent<WorldBounds>();
    guard_->halfSizeX = guard_->halfSizeZ = half + world::kEdgeWallThickness * 0.5f;
    // A world height, unlike the half sizes, which count from the edge object's position; hence
    // this object's own y is added. At y = 0 it is -30.05.
    guard_->floorHeight = transform().position().y - kOutfieldDrop - kFloorBelowGround;
}

void ProvingGround::Spawn(const std::string& name, const Vector3& position, const Quaternion& rotation,
                          bool recovery) {
    SceneObject* point = scene().CreateObject(name, &transform());
    point->tag = "Respawn";
    point->transform().SetLocalPosition(position);
    point->transform().SetLocalRotation(rotation);
    if (recovery && guard_) {
        // Read back from the transform because the guard compares world positions, while
        // `position` and `rotation` are local to the track.
        guard_->recoveryPoints.push_back({point->transform().position(), point->transform().rotation()});
    }
}

KAVO_REGISTER_COMPONENT(ProvingGround) {
    KAVO_FIELD(apronWidth);
    KAVO_FIELD(apronLength);
    KAVO_FIELD(apronMargin);
    KAVO_FIELD(ramp1Angle);
    KAVO_FIELD(ramp2Angle);
    KAVO_FIELD(rampLength);
    KAVO_FIELD(rampWidth);
    KAVO_FIELD(rampTop);
    KAVO_FIELD(rampStart);
    KAVO_FIELD(skidpadRadius);
    KAVO_FIELD(skidpadCenterZ);
    KAVO_FIELD(laneLength);
    KAVO_FIELD(laneWidth);
    KAVO_FIELD(outfieldSize);
    // The upper bound depends on outfieldSize, so BuildEdge applies it.
    KAVO_FIELD_RANGE(edgeInset, 0, kNoLimit);
    KAVO_FIELD(apronSurface);
    KAVO_FIELD(outfieldSurface);
    KAVO_FIELD(laneSurfaces);
}
