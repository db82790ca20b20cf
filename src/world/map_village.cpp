// The village (houses along its streets, yard trees, street lamps, its fuel station) and the
// trees scattered over the hills. Every area's props are merged into a few meshes.

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/render/light.h"
#include "world/map_layout.h"
#include "world/map_objects.h"
#include "world/world_map.h"

using namespace platform;
using namespace world;

namespace {

const Color kWalls[] = {{0.93f, 0.89f, 0.80f, 1}, {0.90f, 0.78f, 0.60f, 1}, {0.80f, 0.86f, 0.88f, 1},
                        {0.95f, 0.95f, 0.93f, 1}, {0.86f, 0.70f, 0.62f, 1}, {0.78f, 0.84f, 0.70f, 1}};
const Color kRoofs[] = {
    {0.66f, 0.27f, 0.17f, 1}, {0.55f, 0.22f, 0.15f, 1}, {0.36f, 0.36f, 0.40f, 1}, {0.45f, 0.30f, 0.22f, 1}};
const Color kWindow{0.22f, 0.30f, 0.38f, 1.0f};
const Color kDoor{0.40f, 0.26f, 0.16f, 1.0f};

// Houses stand back this far from a street's edge (m).
constexpr float kSetback = 4.0f;
constexpr float kHouseSpacing = 22.0f;  ///< m along a street
constexpr float kHouseFooting = 1.5f;   ///< m a house's collider reaches below its floor
constexpr float kLampSpacing = 40.0f;   ///< m along a street
constexpr int kVillageLights = 3;       ///< lamps that also light their surroundings
// Scattered trees keep this far from any road or area (m); village trees from houses.
constexpr float kTreeClearance = 14.0f;
constexpr float kChunkSize = 512.0f;  ///< m, one tree mesh per square this size

struct Footprint {
    Vector3 centre;
    float radius;
};

bool Clear(const std::vector<Footprint>& taken, const Vector3& p, float radius) {
    return std::none_of(taken.begin(), taken.end(), [&](const Footprint& f) {
        return glm::length(Vector2(f.centre.x - p.x, f.centre.z - p.z)) < f.radius + radius;
    });
}

// Distance from a ground point to the nearest asphalt edge (m), leaving out one road.
float NearestRoad(const MapLayout& l, float x, float z, const RoadPath* except = nullptr) {
    float best = DistanceToPath(l.highway, x, z) - l.highway.width * 0.5f;
    for (const RoadPath& r : l.roads) {
        if (&r != except) best = std::min(best, DistanceToPath(r, x, z) - r.width * 0.5f);
    }
    for (const Area& a : l.pads) best = std::min(best, a.Distance(x, z));
    return best;
}

// One house: walls, a gable roof, a door and windows on its street side (local +z).
void AddHouse(MeshBatch& batch, const Vector3& base, float width, float depth, float height, float yaw,
              int style) {
    batch.AddBox(base, {width, height, depth}, yaw, kWalls[style % 6]);
    batch.AddGableRoof(base + Vector3(0, height, 0), depth, width,
                       2.2f + 0.1f * static_cast<float>(style % 3), 0.4f, yaw + 90.0f, kRoofs[style % 4]);
    auto at = [&](float x, float y, float z) { return base + RotateYaw({x, y, z}, yaw); };
    const Vector3 front = RotateYaw({0, 0, 1}, yaw);
    const float face = depth * 0.5f + 0.02f;
    auto pane = [&](float x, float y, float w, float h, const Color& c) {
        batch.AddFace({at(x - w * 0.5f, y, face), at(x + w * 0.5f, y, face), at(x + w * 0.5f, y + h, face),
                       at(x - w * 0.5f, y + h, face)},
                      front, c);
    };
    pane(0.0f, 0.0f, 1.1f, 2.1f, kDoor);
    for (float x : {-width * 0.3f, width * 0.3f}) {
        pane(x, 1.0f, 1.3f, 1.2f, kWindow);
        if (height > 5.0f) pane(x, 3.8f, 1.3f, 1.2f, kWindow);
    }
}

}  // namespace

void WorldMap::BuildVillage(const MapLayout& layout) {
    SceneObject* village = scene().CreateObject("Village", &transform());
    Transform& here = village->transform();
    SceneObject* solids = scene().CreateObject("Colliders", &here);
    MeshBatch houses, props, glow;
    std::mt19937 rng(seed + 11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);

    std::vector<Footprint> taken;
    const Area& station = layout.villageStation;
    taken.push_back({{station.CentreX(), 0, station.CentreZ()}, 24.0f});
    // Houses on both sides of every village street, facing it.
    for (const RoadPath& road : layout.roads) {
        const Vector3 a = road.points.front(), b = road.points.back();
        if (layout.village.Distance(a.x, a.z) > 0.0f || layout.village.Distance(b.x, b.z) > 0.0f) continue;
        const Vector3 along = glm::normalize(b - a);
        const Vector3 right{along.z, 0.0f, -along.x};
        const float length = glm::length(b - a);
        for (float s = kHouseSpacing * 0.5f; s < length; s += kHouseSpacing) {
            for (float side : {-1.0f, 1.0f}) {
                const float width = 8.0f + 4.0f * unit(rng), depth = 7.0f + 3.0f * unit(rng);
                const float height = unit(rng) < 0.35f ? 5.8f : 3.2f;
                const Vector3 out = right * side;
                const Vector3 centre = a + along * s + out * (road.width * 0.5f + kSetback + depth * 0.5f);
                const float radius = 0.5f * std::hypot(width, depth);
                // Clear of every other street and of the houses already placed.
                if (NearestRoad(layout, centre.x, centre.z, &road) < radius + 1.0f) continue;
                if (!Clear(taken, centre, radius)) continue;
                if (layout.village.Distance(centre.x, centre.z) > 0.0f) continue;
                taken.push_back({centre, radius});
                const float yaw = std::atan2(-out.x, -out.z) * kRad2Deg;  // front toward the street
                const int style = static_cast<int>(unit(rng) * 24.0f);
                AddHouse(houses, centre, width, depth, height, yaw, style);
                // The collider reaches below the ground, so that where the terrain falls away
                // under a wall there is no box edge standing clear of it for a wheel to climb.
                AddBox(solids->transform(), "House", centre - Vector3(0.0f, kHouseFooting, 0.0f),
                       {width, height + 2.0f + kHouseFooting, depth}, yaw);
            }
        }
    }
    // Yard trees between the houses.
    for (int k = 0; k < 160; ++k) {
        const Vector3 p{Lerp(layout.village.x0, layout.village.x1, unit(rng)), 0.0f,
                        Lerp(layout.village.z0, layout.village.z1, unit(rng))};
        if (NearestRoad(layout, p.x, p.z) < 4.0f || !Clear(taken, p, 3.0f)) continue;
        taken.push_back({p, 3.0f});
        AddTree(props, solids->transform(), p - Vector3(0, 0.1f, 0), unit(rng) < 0.4f ? 0 : 1,
                0.8f + 0.4f * unit(rng), true);
    }
    // Lamps along the streets, on alternate sides; the first few also cast light.
    int lights = 0;
    for (const RoadPath& road : layout.roads) {
        const Vector3 a = road.points.front(), b = road.points.back();
        if (layout.village.Distance(a.x, a.z) > 0.0f || layout.village.Distance(b.x, b.z) > 0.0f) continue;
        const Vector3 along = glm::normalize(b - a);
        const Vector3 right{along.z, 0.0f, -along.x};
        int count = 0;
        for (float s = kLampSpacing * 0.5f; s < glm::length(b - a); s += kLampSpacing, ++count) {
            const float side = count % 2 == 0 ? 1.0f : -1.0f;
            const Vector3 base = a + along * s + right * (side * (road.width * 0.5f + 0.8f));
            if (NearestRoad(layout, base.x, base.z) < 0.5f) continue;
            AddStreetLamp(props, glow, solids->transform(), base, -right * side);
            if (lights < kVillageLights && std::abs(a.z - b.z) < 1.0f && std::abs(a.z) < 1.0f) {
                SceneObject* lamp = scene().CreateObject("Lamp Light", &here);
                lamp->transform().SetLocalPosition(base - right * side * 1.4f + Vector3(0, 6.0f, 0));
                auto* light = lamp->AddComponent<Light>();
                light->type = LightType::Point;
                light->color = {1.0f, 0.9f, 0.7f, 1.0f};
                light->range = 16.0f;
                light->intensity = 1.2f;
                ++lights;
            }
        }
    }
    AddFuelStation(props, here, "Village Fuel Station", {station.CentreX(), 0.0f, station.CentreZ() + 3.0f},
                   180.0f);

    const MapMaterials& look = MapMaterials::Get();
    AddBatch(here, "Houses", houses, look.props);
    AddBatch(here, "Props", props, look.props);
    AddBatch(here, "Lamp Heads", glow, look.lampGlow, false);
}

void WorldMap::BuildNature(const MapLayout& layout) {
    SceneObject* nature = scene().CreateObject("Nature", &transform());
    SceneObject* solids = scene().CreateObject("Colliders", &nature->transform());
    std::mt19937 rng(seed + 23);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::map<std::pair<int, int>, MeshBatch> chunks;
    const float reach = terrainSize * 0.47f;
    int placed = 0;
    for (int attempt = 0; attempt < treeCount * 8 && placed < treeCount; ++attempt) {
        const float x = (unit(rng) * 2.0f - 1.0f) * reach, z = (unit(rng) * 2.0f - 1.0f) * reach;
        // Groves: trees thin out where a slow wave across the map is low.
        const float grove = 0.5f + 0.5f * std::sin(x * 0.006f + 1.3f) * std::cos(z * 0.005f - 0.4f);
        if (unit(rng) > grove * grove + 0.08f) continue;
        if (NearestRoad(layout, x, z) < kTreeClearance) continue;
        if (layout.village.Distance(x, z) < kTreeClearance) continue;
        if (DistanceToPath(layout.dirtTrack, x, z) < layout.dirtTrack.width * 0.5f + kTreeClearance) continue;
        if (std::any_of(layout.sand.begin(), layout.sand.end(),
                        [&](const Area& a) { return a.Distance(x, z) < 8.0f; }))
            continue;
        const Vector3 base{x, GroundHeight(x, z) - 0.3f, z};
        const std::pair<int, int> key{static_cast<int>(std::floor(x / kChunkSize)),
                                      static_cast<int>(std::floor(z / kChunkSize))};
        AddTree(chunks[key], solids->transform(), base, unit(rng) < 0.55f ? 0 : 1, 0.8f + 0.6f * unit(rng),
                true);
        ++placed;
    }
    // Clumps of trees along the highway, back from its edge.
    const std::vector<Vector3>& line = layout.highway.points;
    for (std::size_t i = 0; i < line.size(); i += 3) {
        if (unit(rng) > 0.45f) continue;
        const Vector3 f = glm::normalize(line[(i + 1) % line.size()] - line[i]);
        const Vector3 right{f.z, 0.0f, -f.x};
        const float side = unit(rng) < 0.5f ? -1.0f : 1.0f;
        for (int k = 0; k < 3; ++k) {
            const Vector3 p =
                line[i] + f * (8.0f * unit(rng)) +
                right * (side * (layout.highway.width * 0.5f + kTreeClearance + 4.0f + 30.0f * unit(rng)));
            if (NearestRoad(layout, p.x, p.z) < kTreeClearance ||
                layout.village.Distance(p.x, p.z) < kTreeClearance ||
                DistanceToPath(layout.dirtTrack, p.x, p.z) < layout.dirtTrack.width * 0.5f + kTreeClearance) {
                continue;
            }
            const std::pair<int, int> key{static_cast<int>(std::floor(p.x / kChunkSize)),
                                          static_cast<int>(std::floor(p.z / kChunkSize))};
            AddTree(chunks[key], solids->transform(), {p.x, GroundHeight(p.x, p.z) - 0.3f, p.z},
                    unit(rng) < 0.5f ? 0 : 1, 0.8f + 0.6f * unit(rng), true);
        }
    }
    for (const auto& [key, batch] : chunks) {
        AddBatch(nature->transform(), "Trees " + std::to_string(key.first) + "," + std::to_string(key.second),
                 batch, MapMaterials::Get().props);
    }
}
