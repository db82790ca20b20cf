#include "world/world_map.h"

#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "platform/render/render_settings.h"
#include "world/map_layout.h"

using namespace platform;
using namespace world;

namespace {

// Spawn points sit this far above the road so the wheels drop onto it (m).
constexpr float kSpawnHeight = 0.6f;
// Highway centre-line points are at most this far apart (m).
constexpr float kCentreLineStep = 10.0f;

}  // namespace

std::vector<Vector3> WorldMap::HighwayCentreLine() const {
    return RoundedLoop(highwaySizeX, highwaySizeZ, highwayCornerRadius, kCentreLineStep);
}

float WorldMap::HighwayLength() const { return PathLength(HighwayCentreLine(), true); }

void WorldMap::Awake() {
    const MapLayout layout = PlanMap(*this);
    SetLook();
    BuildTerrain(layout);
    BuildRoads(layout);
    BuildVillage(layout);
    BuildNature(layout);
    BuildDriftZone(layout);
    BuildServices(layout);
    BuildPickups(layout);
    BuildSpawns(layout);
    BuildEdge(layout);
}

// A clear summer day: deep blue overhead, a hazy horizon the fog fades the far hills into.
void WorldMap::SetLook() const {
    RenderSettings& s = RenderSettings::current();
    s.skyZenithColor = {0.22f, 0.44f, 0.80f, 1.0f};
    s.skyHorizonColor = {0.74f, 0.84f, 0.94f, 1.0f};
    s.skyGroundColor = {0.45f, 0.50f, 0.40f, 1.0f};
    s.skyExponent = 0.55f;
    s.sunDisc = true;
    s.ambientSkyColor = {0.60f, 0.68f, 0.80f, 1.0f};
    s.ambientGroundColor = {0.36f, 0.34f, 0.27f, 1.0f};
    s.ambientIntensity = 1.0f;
    s.fog = true;
    s.fogMode = FogMode::Linear;
    s.fogColor = s.skyHorizonColor;
    s.fogStartDistance = 350.0f;
    s.fogEndDistance = 2400.0f;
}

void WorldMap::BuildSpawns(const MapLayout& layout) {
    auto spawn = [&](const std::string& name, const Vector3& at, const Vector3& heading) {
        SceneObject* point = scene().CreateObject(name, &transform());
        point->tag = "Respawn";
        point->transform().SetLocalPosition(at + Vector3(0.0f, kSpawnHeight, 0.0f));
        point->transform().SetLocalRotation(LookRotation(heading));
    };
    // The highway's south straight heading east, in the outer (slow) lane on the right.
    const float outerLane = laneWidth * (static_cast<float>(lanesPerDirection) - 0.5f);
    const float straightStart = -(highwaySizeX * 0.5f - highwayCornerRadius);
    spawn("highway", {straightStart + 50.0f, 0.0f, -highwaySizeZ * 0.5f - outerLane}, {1, 0, 0});
    // Just inside the drift pad, beside its road's line (the slalom's cones stand on that
    // line), facing the open asphalt along the pad.
    spawn("drift", {layout.driftPad.x0 + 25.0f, 0.0f, -20.0f}, {1, 0, 0});
    // On the village's main street past its first crossing, heading away from the highway,
    // in the right-hand lane.
    spawn("village", {layout.villageStreetsX.front() - 40.0f, 0.0f, sideRoadWidth * 0.25f}, {-1, 0, 0});
}

KAVO_REGISTER_COMPONENT(WorldMap) {
    KAVO_FIELD(terrainSize);
    KAVO_FIELD(terrainResolution);
    KAVO_FIELD(alphamapResolution);
    KAVO_FIELD(hillHeight);
    KAVO_FIELD(rimHeight);
    KAVO_FIELD(seed);
    KAVO_FIELD_RANGE(edgeInset, 0, kNoLimit);
    KAVO_FIELD(highwaySizeX);
    KAVO_FIELD(highwaySizeZ);
    KAVO_FIELD(highwayCornerRadius);
    KAVO_FIELD(lanesPerDirection);
    KAVO_FIELD(laneWidth);
    KAVO_FIELD(shoulderWidth);
    KAVO_FIELD(sideRoadWidth);
    KAVO_FIELD(connectorLength);
    KAVO_FIELD(driftPadSize);
    KAVO_FIELD(driftCones);
    KAVO_FIELD(villageBlock);
    KAVO_FIELD(villageBlocks);
    KAVO_FIELD(treeCount);
    KAVO_FIELD(roadSurface);
    KAVO_FIELD(terrainSurface);
}
