#pragma once
// MapLayout: where the map's roads and areas lie, worked out from the map's numbers before
// anything is built. The terrain, the road meshes and the props all read this one plan, so
// the ground is flat exactly where a road or an area needs it.
//
// Frame: x east, z north, y up (m); the highway loop is centred on the origin. Roads and
// pads lie at y = 0; the ground under and beside them a little lower.

#include <vector>

#include "platform/math/types.h"

class WorldMap;

namespace world {

// A road's centre line and its full width.
struct RoadPath {
    std::vector<platform::Vector3> points;
    float width = 8.0f;   ///< m, kerb to kerb
    bool closed = false;  ///< the last point joins the first
    bool marked = true;   ///< painted centre and edge lines
};

// A point along a road with the unit vector to its right (mitred at bends).
struct Station {
    platform::Vector3 point;
    platform::Vector3 right;
};

// An axis-aligned rectangle on the ground (m).
struct Area {
    float x0 = 0.0f, z0 = 0.0f, x1 = 0.0f, z1 = 0.0f;
    float CentreX() const { return (x0 + x1) * 0.5f; }
    float CentreZ() const { return (z0 + z1) * 0.5f; }
    // Distance from a point on the ground to the rectangle, 0 inside (m).
    float Distance(float x, float z) const;
};

struct MapLayout {
    RoadPath highway;             ///< the closed loop
    std::vector<RoadPath> roads;  ///< connectors and village streets (asphalt)
    std::vector<Area> pads;       ///< flat asphalt areas: the drift pad, service pads
    Area driftPad;
    Area highwayServices;                ///< the service pad beside the highway
    Area villageStation;                 ///< the village's fuel-station pad
    Area village;                        ///< the village's whole extent
    std::vector<float> villageStreetsX;  ///< x of the north–south streets
    std::vector<float> villageStreetsZ;  ///< z of the east–west streets
    RoadPath dirtTrack;                  ///< an unpaved loop beside the drift pad (terrain, dirt layer)
    std::vector<Area> sand;              ///< sandy ground (terrain, sand layer)
};

MapLayout PlanMap(const WorldMap& map);

// The rounded rectangle of the highway: straights joined by quarter circles of
// `cornerRadius`, run anticlockwise seen from above, starting at the west end of the south
// straight heading east. Points are at most `step` metres apart.
std::vector<platform::Vector3> RoundedLoop(float sizeX, float sizeZ, float cornerRadius, float step);
// Length of a polyline (m), closing it back to the first point when `closed`.
float PathLength(const std::vector<platform::Vector3>& points, bool closed);
// Distance from a ground point to the nearest point of a polyline (m).
float DistanceToPath(const RoadPath& path, float x, float z);

}  // namespace world
