#pragma once
// WorldMap: the game's open map, built from a few numbers when its scene loads.
//
// A square terrain of gentle grassy hills, flat wherever a road or an area lies, carries:
//   - the highway: a closed loop of `lanesPerDirection` lanes each way around the origin, a
//     rounded rectangle `highwaySizeX` × `highwaySizeZ` whose corners are quarter circles of
//     `highwayCornerRadius`, with painted lanes, shoulders, guard rails round the outside
//     of its bends and a service area (fuel, repair);
//   - the drift zone: an asphalt pad east of the loop with light cones a car knocks aside,
//     ringed by sand, and an unpaved oval inside the loop painted as dirt;
//   - the village: a grid of streets west of the loop with houses, trees, street lamps and
//     a fuel station.
// Side roads join both zones to the highway. The terrain's layers are 0 grass, 1 dirt and
// 2 sand; its collider carries the terrain surface, so the wheels read the painted layer.
//
// Children: the spawn points "highway", "drift" and "village"; the trigger volumes tagged
// "benzin" (fuel), "tamir" (repair), "para", "para500" and "para1000" (money); the
// teleporter; the "World Edge" (walls round the map and the guard that puts a car back on
// the highway when it gets out anyway); "SpeedLimitZone" on the north straight and "SpikeStrip" across a
// village street.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace platform {
class TerrainData;
}
namespace world {
struct MapLayout;
struct Station;
}  // namespace world

class WorldMap final : public platform::Behaviour {
public:
    float terrainSize = 4096.0f;   ///< m, square, centred on the origin
    int terrainResolution = 257;   ///< height samples along each side
    int alphamapResolution = 512;  ///< layer texels along each side
    float hillHeight = 30.0f;      ///< m, highest of the inner hills
    float rimHeight = 70.0f;       ///< m, hills rising toward the terrain's edge
    std::uint32_t seed = 7;        ///< of the hills and the scattered trees
    float edgeInset = 48.0f;       ///< m from the terrain's edge in to the walls round the map

    float highwaySizeX = 1600.0f;        ///< m, centre line, east–west
    float highwaySizeZ = 1200.0f;        ///< m, centre line, north–south
    float highwayCornerRadius = 300.0f;  ///< m, of the centre line
    int lanesPerDirection = 2;
    float laneWidth = 3.5f;          ///< m
    float shoulderWidth = 2.5f;      ///< m, each side
    float sideRoadWidth = 9.0f;      ///< m, connectors and village streets
    float connectorLength = 190.0f;  ///< m, highway edge to a zone

    float driftPadSize = 250.0f;  ///< m, square
    int driftCones = 48;

    float villageBlock = 100.0f;  ///< m between street centres
    int villageBlocks = 4;        ///< along the main street
    int treeCount = 2600;         ///< scattered over the hills

    std::string roadSurface = "Surfaces/Asphalt";
    std::string terrainSurface = "Surfaces/Terrain";

    void Awake() override;

    // The highway's centre line, closed (the last point joins the first).
    std::vector<platform::Vector3> HighwayCentreLine() const;
    float HighwayLength() const;  ///< m, along the centre line
    float HighwayWidth() const {
        return 2.0f * (static_cast<float>(lanesPerDirection) * laneWidth + shoulderWidth);
    }
    // Terrain height below a ground point (m, world y), as drawn and collided with.
    float GroundHeight(float x, float z) const;

private:
    void SetLook() const;
    void BuildTerrain(const world::MapLayout& layout);
    void BuildRoads(const world::MapLayout& layout);
    void BuildGuardRails(const std::vector<world::Station>& stations, float offset);
    void BuildVillage(const world::MapLayout& layout);
    void BuildNature(const world::MapLayout& layout);
    void BuildDriftZone(const world::MapLayout& layout);
    void BuildServices(const world::MapLayout& layout);
    void BuildPickups(const world::MapLayout& layout);
    void BuildSpawns(const world::MapLayout& layout);
    void BuildEdge(const world::MapLayout& layout);

    std::shared_ptr<platform::TerrainData> terrainData_;
    platform::Vector3 terrainOrigin_{0.0f};
};
