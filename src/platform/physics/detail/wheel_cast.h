#pragma once
// The wheel collider's ground probe: a disc of the wheel's radius in the wheel's plane, swept
// along the suspension axis.
//
// Against triangles (terrain height fields and static meshes) the disc is solved exactly per
// triangle: the triangle is cut by the wheel's plane and the first touch of the circle with
// the cut segment is found in closed form. That costs about what one ray does, and unlike a
// ray it rests on a kerb's edge or bridges a gap narrower than the wheel. Convex colliders
// (boxes, other bodies) get a thin cylinder sweep, only when their bounds reach the wheel.

#include "platform/math/types.h"
#include "platform/physics/physics_types.h"

#include <cstdint>

class btCollisionObject;
struct btDbvtNode;

namespace platform {

class PhysicsWorld;
class Collider;
class RigidBody;

namespace detail {

// What one wheel learnt about the ground around it: a region of one static object that is
// a single plane (or is known not to be). While the wheel's sweep stays inside a planar
// region and nothing else comes near, the disc is solved against the plane in closed form,
// with no triangle query at all. Moving the object or leaving the region drops it.
struct WheelCastCache {
    const btCollisionObject* object = nullptr;
    const void* shape = nullptr;  ///< the object's shape when looked at (a rebuilt collider has a new one)
    Vector3 poseOrigin{0.0f};
    Quaternion poseRotation{1, 0, 0, 0};
    float poseBasis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  ///< the rotation as the object holds it, rows
    Vector3 regionMin{0.0f}, regionMax{0.0f};          ///< world
    bool planar = false;
    Vector3 normal{0.0f};  ///< world, facing up the sweep
    float offset = 0.0f;   ///< normal · x on the plane
    Collider* collider = nullptr;
};

// What the broadphase holds in a region around all the wheels of one body, asked once per
// pass over the step hooks and shared by those wheels: each takes the objects whose tree
// leaves reach its own bounds, which are the objects, in the order, that a query of its own
// bounds gives. A wheel whose bounds leave the region asks again for a region around itself.
struct WheelCandidates {
    static constexpr int kCapacity = 64;
    std::uint64_t pass = 0;  ///< the hook pass it was asked in; 0: never
    float grow = 1.0f;       ///< how far the region reaches past the bounds of the wheel that asks (m)
    Vector3 regionMin{0.0f}, regionMax{0.0f};  ///< world
    bool complete = false;                     ///< everything in the region fitted
    int count = 0;
    btCollisionObject* objects[kCapacity];
    const btDbvtNode* leaves[kCapacity];
};

struct WheelCastQuery {
    Vector3 origin{0.0f};   ///< disc centre where the sweep starts (world, m)
    Vector3 forward{0.0f};  ///< unit, in the disc's plane, across the sweep
    Vector3 down{0.0f};     ///< unit sweep direction, in the disc's plane
    Vector3 axle{0.0f};     ///< unit normal of the disc's plane
    float radius = 0.5f;    ///< m
    float length = 1.0f;    ///< sweep distance (m)
    LayerMask mask = kDefaultRaycastLayers;
    const RigidBody* ignore = nullptr;  ///< the wheel's own body
    WheelCastCache* cache = nullptr;    ///< optional, kept by the wheel between steps
    float cacheMargin = 1.0f;           ///< how far around the sweep a new cache looks (m)
    WheelCandidates* shared = nullptr;  ///< optional, kept by the wheels of one body
};

struct WheelCastHit {
    float distance = 0.0f;  ///< how far the disc centre travels before touching (m), ≥ 0
    Vector3 point{0.0f};    ///< world contact point
    Vector3 normal{
        0.0f};  ///< unit, facing the wheel: the surface's for a face, toward the centre for an edge
    Collider* collider = nullptr;
    RigidBody* body = nullptr;  ///< the touched collider's body, or nullptr for static geometry
    bool edge = false;          ///< the disc rests on an edge or a corner, not on a face
};

bool CastWheel(PhysicsWorld& world, const WheelCastQuery& query, WheelCastHit& hit);

}  // namespace detail
}  // namespace platform
