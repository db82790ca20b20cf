#pragma once
// WorldBounds: the guard at the world's edge. Every fixed step it looks at each vehicle the
// scene registry knows; one whose body is below `floorHeight`, outside the rectangle of
// `halfSizeX` × `halfSizeZ` round this object, or no longer at a finite position is put
// back, upright and at rest, on the nearest of its recovery points (a point on a road,
// facing along it).
//
// The walls at the world's edge keep a car in; this catches what gets past them anyway (a
// car thrown over a wall, pushed through the ground, or moved there by code). Recovery
// points are set by the scene's builder; with none, a vehicle is put back where it was
// when it was last inside.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

class Kavo_CarController;

class WorldBounds final : public platform::Behaviour {
public:
    float floorHeight = -30.0f;  ///< m, world y; a body below it has left the world
    float halfSizeX = 2000.0f;   ///< m, from this object's position along x to the edge
    float halfSizeZ = 2000.0f;   ///< m, from this object's position along z to the edge

    // A place to put a vehicle back: a road point and the way along the road.
    struct RecoveryPoint {
        platform::Vector3 position{0.0f};  ///< m, world; a little above the road
        platform::Quaternion rotation = platform::kQuaternionIdentity;
    };
    std::vector<RecoveryPoint> recoveryPoints;

    // Whether a body at `position` has left the world (a non-finite position has).
    bool IsOutside(const platform::Vector3& position) const;
    // The recovery point nearest `position` on the ground (ignoring height); nullptr with none.
    const RecoveryPoint* Nearest(const platform::Vector3& position) const;
    // How many times a vehicle has been put back since the scene loaded.
    int recoveries() const { return recoveries_; }

    void FixedUpdate() override;

private:
    void PutBack(Kavo_CarController& vehicle, const platform::Vector3& position);
    int recoveries_ = 0;
};
