// The map's edge: walls round its usable area, standing on the rim hills where the terrain
// still holds a car, and the guard that puts back a car that gets past them anyway.

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "world/map_layout.h"
#include "world/map_objects.h"
#include "world/world_bounds.h"
#include "world/world_map.h"

using namespace platform;
using namespace world;

namespace {

// A car put back is dropped this far above the road (m), as at a spawn point.
constexpr float kRecoveryHeight = 0.6f;
// A body this far below the lowest ground has fallen out of the world (m).
constexpr float kFloorBelowGround = 30.0f;

}  // namespace

void WorldMap::BuildEdge(const MapLayout& layout) {
    SceneObject* edge = scene().CreateObject("World Edge", &transform());
    const float half = terrainSize * 0.5f - std::clamp(edgeInset, 0.0f, terrainSize * 0.25f);
    AddEdgeWalls(edge->transform(), half, half, hillHeight + rimHeight + 50.0f);

    // The guard's bounds run through the walls' middles: a body past them has got through.
    auto* guard = edge->AddComponent<WorldBounds>();
    guard->halfSizeX = guard->halfSizeZ = half + kEdgeWallThickness * 0.5f;
    guard->floorHeight = GroundHeight(0.0f, 0.0f) - kFloorBelowGround;
    // Recovery points: the centre of the highway's outer lane all round the loop, facing the
    // way the traffic in it drives (anticlockwise seen from above, on the right).
    const std::vector<Vector3>& line = layout.highway.points;
    const float outerLane = laneWidth * (static_cast<float>(lanesPerDirection) - 0.5f);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 f = glm::normalize(line[(i + 1) % line.size()] - line[i]);
        const Vector3 right{f.z, 0.0f, -f.x};
        const Vector3 local = line[i] + right * outerLane + Vector3(0.0f, kRecoveryHeight, 0.0f);
        guard->recoveryPoints.push_back(
            {transform().TransformPoint(local), transform().rotation() * LookRotation(f)});
    }
}
