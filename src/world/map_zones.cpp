// The drift zone (cones, floodlights, the teleporter), the highway services with the
// speed-limit zone, the money pickups and the village's spike strip.

#include <cmath>

#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/light.h"
#include "vehicle/teleporter.h"
#include "world/map_layout.h"
#include "world/map_objects.h"
#include "world/world_map.h"

using namespace platform;
using namespace world;

namespace {

const Color kConeOrange{0.98f, 0.42f, 0.08f, 1.0f};
const Color kWhite{0.95f, 0.95f, 0.95f, 1.0f};
const Color kDark{0.12f, 0.12f, 0.13f, 1.0f};
const Color kSignRed{0.85f, 0.10f, 0.10f, 1.0f};
const Color kPoleGrey{0.45f, 0.46f, 0.48f, 1.0f};

// Traffic cones are light bodies a car knocks aside. Their weight sits low in the base, as a
// real cone's does, so one stands steady and comes to rest where it falls.
constexpr float kConeMass = 3.5f;                    // kg, a weighted road cone
const Vector3 kConeSize{0.4f, 0.7f, 0.4f};           // m, the collider's box
const Vector3 kConeCentreOfMass{0.0f, 0.12f, 0.0f};  // m above the base

constexpr int kHighwayLamps = 12;             // street lamps along the south straight
constexpr float kHighwayLampSpacing = 50.0f;  // m between them

std::shared_ptr<Mesh> ConeMesh() {
    MeshBatch cone;
    cone.AddBox({0, 0, 0}, {0.45f, 0.04f, 0.45f}, 0.0f, kConeOrange);
    cone.AddCone({0, 0.04f, 0}, 0.2f, 0.7f, 8, kConeOrange);
    cone.AddPrism({0, 0.32f, 0}, 0.125f, 0.1f, 8, kWhite);
    return cone.Build();
}

void AddCone(Transform& parent, const std::shared_ptr<Mesh>& look, const Vector3& at) {
    SceneObject* o = parent.gameObject().scene().CreateObject("Cone", &parent);
    o->transform().SetLocalPosition(at);
    // Out of the wheels' ground query: a wheel standing on a 3.5 kg body would press the
    // car's weight through it into the pad, and the solver would fire it out at hundreds of
    // m/s. The car's body still knocks it aside; a tyre just rolls through.
    o->layer = kIgnoreRaycastLayer;
    o->SetActive(false);  // the body takes its mass from the collider when enabled
    auto* box = o->AddComponent<BoxCollider>();
    box->size = kConeSize;
    box->center = {0.0f, kConeSize.y * 0.5f, 0.0f};
    auto* body = o->AddComponent<RigidBody>();
    body->SetMass(kConeMass);
    body->SetCenterOfMass(kConeCentreOfMass);
    o->SetActive(true);
    body->Sleep();  // set down at rest: it costs nothing until the car knocks it
    AddDrawn(o->transform(), "Look", look, MapMaterials::Get().props);
}

// A round sign on a pole beside the road, its face toward `facing` (the oncoming traffic).
void AddSign(MeshBatch& batch, const Vector3& base, const Vector3& facing) {
    batch.AddPrism(base, 0.06f, 2.6f, 6, kPoleGrey);
    const Vector3 centre = base + Vector3(0, 2.6f, 0);
    batch.AddDisc(centre, facing, 0.45f, 0.04f, 14, kSignRed);
    batch.AddDisc(centre + facing * 0.025f, facing, 0.33f, 0.02f, 14, kWhite);
    batch.AddBox(centre + facing * 0.04f + Vector3(0, -0.14f, 0), {0.32f, 0.28f, 0.02f},
                 std::atan2(facing.x, facing.z) * 57.2957795f, kDark);
}

// A painted ring lying on the asphalt.
void AddRing(MeshBatch& paint, const Vector3& centre, float radius, float width, int segments) {
    const Vector3 lift{0.0f, 0.02f, 0.0f};
    for (int k = 0; k < segments; ++k) {
        const float a0 = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
        const float a1 = 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(segments);
        const Vector3 d0{std::cos(a0), 0.0f, std::sin(a0)}, d1{std::cos(a1), 0.0f, std::sin(a1)};
        const float in = radius - width * 0.5f, out = radius + width * 0.5f;
        paint.AddFace({centre + d0 * in + lift, centre + d0 * out + lift, centre + d1 * out + lift,
                       centre + d1 * in + lift},
                      {0, 1, 0}, {1, 1, 1, 1});
    }
}

// A painted straight line on the asphalt from `a` to `b`.
void AddPaintLine(MeshBatch& paint, const Vector3& a, const Vector3& b, float width) {
    const Vector3 f = glm::normalize(b - a);
    const Vector3 side = Vector3(f.z, 0.0f, -f.x) * (width * 0.5f);
    const Vector3 lift{0.0f, 0.02f, 0.0f};
    paint.AddFace({a - side + lift, b - side + lift, b + side + lift, a + side + lift}, {0, 1, 0},
                  {1, 1, 1, 1});
}

std::shared_ptr<Mesh> CoinMesh(float radius) {
    MeshBatch coin;
    coin.AddDisc({0, 0, 0}, {1, 0, 0}, radius, radius * 0.2f, 16, {1, 1, 1, 1});
    return coin.Build();
}

}  // namespace

void WorldMap::BuildDriftZone(const MapLayout& layout) {
    SceneObject* zone = scene().CreateObject("Drift Zone", &transform());
    Transform& here = zone->transform();
    SceneObject* solids = scene().CreateObject("Colliders", &here);
    MeshBatch props, glow;
    const Area& pad = layout.driftPad;
    // A slalom along the entry line, a circle to drift round, and a box of cones.
    const int slalom = driftCones / 4, circle = driftCones / 2, square = driftCones - slalom - circle;
    SceneObject* cones = scene().CreateObject("Cones", &here);
    const std::shared_ptr<Mesh> cone = ConeMesh();
    for (int k = 0; k < slalom; ++k) {
        AddCone(cones->transform(), cone, {pad.x0 + 60.0f + 14.0f * static_cast<float>(k), 0.0f, 0.0f});
    }
    const Vector3 ring{pad.CentreX() - 50.0f, 0.0f, pad.z1 - 60.0f};
    for (int k = 0; k < circle; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(circle);
        AddCone(cones->transform(), cone, ring + Vector3(std::cos(a), 0.0f, std::sin(a)) * 22.0f);
    }
    const Vector3 box{pad.CentreX() + 40.0f, 0.0f, pad.z0 + 55.0f};
    for (int k = 0; k < square; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(square) * 4.0f;
        const int side = static_cast<int>(t);
        const float f = (t - static_cast<float>(side)) * 30.0f - 15.0f;
        const Vector3 offsets[] = {{f, 0, -15}, {15, 0, f}, {-f, 0, 15}, {-15, 0, -f}};
        AddCone(cones->transform(), cone, box + offsets[side]);
    }
    // Paint: a border, a ring round the cone circle, a second ring to make a figure of
    // eight with it, and a start line where the road comes in.
    MeshBatch paint;
    const float in = 3.0f;
    const Vector3 c0{pad.x0 + in, 0, pad.z0 + in}, c1{pad.x1 - in, 0, pad.z0 + in},
        c2{pad.x1 - in, 0, pad.z1 - in}, c3{pad.x0 + in, 0, pad.z1 - in};
    for (const auto& [a, b] : {std::pair{c0, c1}, std::pair{c1, c2}, std::pair{c2, c3}, std::pair{c3, c0}}) {
        AddPaintLine(paint, a, b, 0.3f);
    }
    AddRing(paint, ring, 32.0f, 0.35f, 64);
    AddRing(paint, ring + Vector3(64.0f, 0.0f, 0.0f), 32.0f, 0.35f, 64);
    AddPaintLine(paint, {pad.x0 + 12.0f, 0, -8.0f}, {pad.x0 + 12.0f, 0, 8.0f}, 0.5f);

    // Floodlight poles at the corners, leaning in.
    for (float x : {pad.x0 + 2.0f, pad.x1 - 2.0f}) {
        for (float z : {pad.z0 + 2.0f, pad.z1 - 2.0f}) {
            const Vector3 in = glm::normalize(Vector3(pad.CentreX() - x, 0.0f, pad.CentreZ() - z));
            AddStreetLamp(props, glow, solids->transform(), {x, 0.0f, z}, in);
        }
    }

    // The teleporter: a glowing gate near the pad's far corner that sends a car to the
    // highway services.
    const Vector3 gate{pad.x1 - 30.0f, 0.0f, pad.z0 + 30.0f};
    for (float x : {-3.4f, 3.4f}) {
        props.AddBox(gate + Vector3(x, 0, 0), {0.6f, 5.0f, 0.6f}, 0.0f, {0.25f, 0.28f, 0.35f, 1.0f});
        AddBox(solids->transform(), "Gate Post", gate + Vector3(x, 0, 0), {0.6f, 5.0f, 0.6f});
    }
    props.AddBox(gate + Vector3(0, 5.0f, 0), {7.4f, 0.6f, 0.6f}, 0.0f, {0.25f, 0.28f, 0.35f, 1.0f});
    glow.AddFace({gate + Vector3(-3.1f, 0.05f, 0), gate + Vector3(3.1f, 0.05f, 0),
                  gate + Vector3(3.1f, 5.0f, 0), gate + Vector3(-3.1f, 5.0f, 0)},
                 {0, 0, -1}, {0.3f, 0.7f, 1.0f, 1.0f});
    SceneObject* exit = scene().CreateObject("Teleporter Exit", &transform());
    // East of the repair garage, facing south across the open pad toward the highway.
    exit->transform().SetLocalPosition(
        {layout.highwayServices.x1 - 15.0f, 0.6f, layout.highwayServices.z1 - 10.0f});
    exit->transform().SetLocalRotation(LookRotation({0, 0, -1}));
    SceneObject* portal = AddTrigger(transform(), "Teleporter", "Untagged", gate, {6.0f, 4.5f, 2.0f});
    portal->AddComponent<Kavo_Teleporter>()->spawnPoint = &exit->transform();

    const MapMaterials& look = MapMaterials::Get();
    AddBatch(here, "Props", props, look.props);
    AddBatch(here, "Glow", glow, look.portal, false);
    AddBatch(here, "Paint", paint, look.markings, false);
}

void WorldMap::BuildServices(const MapLayout& layout) {
    SceneObject* services = scene().CreateObject("Highway Services", &transform());
    Transform& here = services->transform();
    SceneObject* solids = scene().CreateObject("Colliders", &here);
    MeshBatch props, glow;
    const Area& pad = layout.highwayServices;
    AddFuelStation(props, here, "Highway Fuel Station", {pad.CentreX() - 30.0f, 0.0f, pad.z0 + 20.0f},
                   180.0f);
    AddRepairPoint(props, here, "Highway Repair", {pad.CentreX() + 35.0f, 0.0f, pad.z0 + 25.0f}, 180.0f);
    for (float x : {pad.x0 + 4.0f, pad.CentreX(), pad.x1 - 4.0f}) {
        AddStreetLamp(props, glow, solids->transform(), {x, 0.0f, pad.z1 - 1.0f}, {0, 0, -1});
    }
    // Lamps along the south straight from the highway's start onwards, outside the loop with
    // their arms over the slow lanes.
    const float south = -highwaySizeZ * 0.5f - HighwayWidth() * 0.5f - 1.2f;
    const float straightStart = -(highwaySizeX * 0.5f - highwayCornerRadius);
    for (int i = 0; i < kHighwayLamps; ++i) {
        const float x = straightStart + 20.0f + kHighwayLampSpacing * static_cast<float>(i);
        AddStreetLamp(props, glow, solids->transform(), {x, 0.0f, south}, {0, 0, 1});
    }
    SceneObject* lamp = scene().CreateObject("Lamp Light", &here);
    lamp->transform().SetLocalPosition({pad.CentreX(), 6.0f, pad.z1 - 2.4f});
    auto* light = lamp->AddComponent<Light>();
    light->type = LightType::Point;
    light->color = {1.0f, 0.9f, 0.7f, 1.0f};
    light->range = 18.0f;
    light->intensity = 1.2f;

    // A stretch of the north straight either side of the services where speed is limited,
    // with a sign for each direction where it begins.
    const float north = highwaySizeZ * 0.5f, edge = HighwayWidth() * 0.5f;
    const float half = 250.0f;
    AddTrigger(transform(), "SpeedLimitZone", "Untagged", {0.0f, 0.0f, north},
               {2.0f * half, 4.0f, HighwayWidth()});
    AddSign(props, {half + 6.0f, 0.0f, north + edge + 1.2f}, {1, 0, 0});
    AddSign(props, {-half - 6.0f, 0.0f, north - edge - 1.2f}, {-1, 0, 0});

    const MapMaterials& look = MapMaterials::Get();
    AddBatch(here, "Props", props, look.props);
    AddBatch(here, "Lamp Heads", glow, look.lampGlow, false);
}

void WorldMap::BuildPickups(const MapLayout& layout) {
    SceneObject* money = scene().CreateObject("Money", &transform());
    const std::shared_ptr<Mesh> coins[] = {CoinMesh(0.45f), CoinMesh(0.6f), CoinMesh(0.75f)};
    int count = 0;
    auto pickup = [&](const char* tag, int size, const Vector3& at) {
        SceneObject* o =
            scene().CreateObject(std::string("Pickup ") + std::to_string(++count), &money->transform());
        o->tag = tag;
        o->transform().SetLocalPosition(at + Vector3(0.0f, 1.0f, 0.0f));
        o->SetActive(false);
        auto* trigger = o->AddComponent<SphereCollider>();
        trigger->radius = 1.2f;
        trigger->isTrigger = true;
        o->SetActive(true);
        AddDrawn(o->transform(), "Coin", coins[size], MapMaterials::Get().coin);
    };
    // Along the highway every so often, in alternating lanes of both directions.
    const std::vector<Vector3>& line = layout.highway.points;
    constexpr int kHighwayCoins = 10;
    for (int k = 0; k < kHighwayCoins; ++k) {
        const std::size_t i = line.size() * static_cast<std::size_t>(k) / kHighwayCoins + line.size() / 20;
        const Vector3& p = line[i % line.size()];
        const Vector3 f = glm::normalize(line[(i + 1) % line.size()] - p);
        const Vector3 right{f.z, 0.0f, -f.x};
        const float lane = laneWidth * (k % 2 == 0 ? 0.5f : 1.5f) * (k % 4 < 2 ? 1.0f : -1.0f);
        pickup("para", 0, p + right * lane);
    }
    // On the side roads, in the village and on the drift pad.
    const Area& drift = layout.driftPad;
    pickup("para", 0, {drift.x0 - 60.0f, 0.0f, -2.0f});
    pickup("para", 0, {-highwaySizeX * 0.5f - 100.0f, 0.0f, 2.0f});
    for (std::size_t k = 0; k < layout.villageStreetsX.size(); k += 1) {
        pickup("para500", 1, {layout.villageStreetsX[k], 0.0f, k % 2 == 0 ? 90.0f : -110.0f});
    }
    pickup("para1000", 2, {drift.CentreX(), 0.0f, drift.CentreZ() + 20.0f});
    const Vector3& track = layout.dirtTrack.points[layout.dirtTrack.points.size() / 4];
    pickup("para1000", 2, {track.x, GroundHeight(track.x, track.z) + 0.15f, track.z});

    // The spike strip across the second cross street, between the main and back streets.
    const float x =
        layout.villageStreetsX.size() > 1 ? layout.villageStreetsX[1] : layout.villageStreetsX.front();
    SceneObject* strip = AddTrigger(transform(), "SpikeStrip", "Untagged", {x, 0.0f, -villageBlock * 0.75f},
                                    {sideRoadWidth, 1.0f, 0.8f});
    MeshBatch spikes;
    spikes.AddBox({0, 0, 0}, {sideRoadWidth - 0.6f, 0.05f, 0.5f}, 0.0f, kDark);
    for (float s = -sideRoadWidth * 0.5f + 0.6f; s < sideRoadWidth * 0.5f - 0.5f; s += 0.5f) {
        for (float z : {-0.12f, 0.12f})
            spikes.AddCone({s, 0.05f, z}, 0.05f, 0.09f, 4, {0.7f, 0.7f, 0.72f, 1.0f});
    }
    AddBatch(strip->transform(), "Strip", spikes, MapMaterials::Get().props, false);
}
