#pragma once
// Inside of the physics layer: the Bullet objects behind bodies, colliders and the world.
// Only src/platform/physics includes this.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

namespace platform::detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

// The Bullet shape a collider builds; empty when its fields describe no shape.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
};

// User pointer on every Bullet collision object: the collider it stands for (a body's own
// object points at no collider: contacts resolve the child through the compound index).
struct ObjectTag {
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
};

// Where a collider lives in Bullet: a child of its body's compound shape, or its own
// static (or trigger) collision object.
struct ColliderLink {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    ObjectTag ownTag;
    RigidBody* body = nullptr;                        ///< owning body, or nullptr when static
    std::unique_ptr<btCollisionObject> staticObject;  ///< when there is no body
    int childIndex = -1;                              ///< index in the body's compound
    ObjectTag* tag = nullptr;                         ///< on the static or trigger object
    std::uint64_t writtenPoseVersion = ~0ull;         ///< static object's transform when placed
};

struct BodyState {
    RigidBody* owner = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> emptyShape;  ///< stands in while the body has no collider
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> colliders;  ///< colliders merged into the compound
    std::vector<Collider*> triggers;   ///< trigger colliders of this body (own objects, follow the body)
    ObjectTag tag;                     ///< on the Bullet body
    bool dirty = true;                 ///< shape or mass needs rebuilding before the next step
    bool inWorld = false;
    std::uint64_t writtenPoseVersion = ~0ull;  ///< transform version after our last write
    bool writtenAsleep = false;                ///< the body slept when its pose was last written
    bool sleepPending = false;                 ///< RigidBody::Sleep() was asked for, not yet done
    Vector3 accumulatedForce{0.0f};
    Vector3 accumulatedTorque{0.0f};
    Vector3 previousPosition{0.0f}, currentPosition{0.0f};
    Quaternion previousRotation{1, 0, 0, 0}, currentRotation{1, 0, 0, 0};
};

struct WorldState {
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    btDbvtBroadphase* dbvt = nullptr;  ///< the broadphase, by its type (its tree's leaves are read)
    // Grows before each pass over the step hooks. Nothing moves a collider in the broadphase
    // during a pass (the hooks only push bodies), so an answer of the broadphase kept within
    // one pass is still true.
    std::uint64_t hookPass = 0;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::vector<RigidBody*> bodies;
    // Static colliders in address order (the order their moves reach the broadphase), with
    // what the per-step look for a moved one reads kept side by side: a map has thousands.
    // A removed one is only marked, and the marked are dropped in one pass once they are half
    // the list, so a scene's teardown stays linear.
    struct StaticEntry {
        Collider* collider;
        const Transform* transform;
        std::uint64_t writtenPoseVersion;  ///< its transform's version when last placed
        bool live;
        std::uint64_t settledStamp =
            0;  ///< its transform's settled world stamp when last found unmoved; 0: none
        bool operator<(const Collider* c) const { return std::less<const Collider*>{}(collider, c); }
    };
    std::vector<StaticEntry> staticColliders;
    std::size_t removedStatics = 0;  ///< marked entries in staticColliders
    // Transform::watchedChanges() after the last pass over the static colliders, which leaves
    // every listed transform read.
    std::uint64_t staticsCheckedAt = 0;
    bool staticsListed = true;  ///< a static collider was listed since that pass

    // Contact pairs of the last step, keyed by (this collider, other collider).
    struct PairKey {
        Collider* a;
        Collider* b;
        bool operator<(const PairKey& o) const { return std::pair(a, b) < std::pair(o.a, o.b); }
        bool operator==(const PairKey& o) const = default;
    };
    struct PairInfo {
        PairKey key;
        Ref<Collider> a, b;
        bool trigger = false;
    };
    std::vector<PairInfo> previousPairs;  ///< sorted by key

    // The contact dispatch's working lists, kept across steps so that a scene whose contacts
    // do not change allocates nothing per step.
    // Touching points found one after another in one manifold for one pair: the points
    // first to last of the manifold that touch and belong to the pair.
    struct PointRun {
        PairKey key;
        int manifold, first, last;  ///< where the points sit in the dispatcher
        std::uint32_t order;        ///< the order the first was found in (runs keep it within a pair)
        bool trigger;
        bool resting;  ///< neither side is a body awake
    };
    struct StepPair {
        PairKey key;
        bool trigger = false;
        bool resting = false;
        bool known = false;        ///< touched in the last step as well
        std::size_t previous = 0;  ///< when known: its entry in the last step's pairs
        Collision forA;            ///< what a's side is told (about b)
        Collision forB;
    };
    std::vector<PointRun> stepRuns;
    std::vector<StepPair> stepPairs;  ///< the first stepPairCount are this step's
    std::size_t stepPairCount = 0;
    std::vector<PairInfo> dispatchPrevious, dispatchNext;
};

}  // namespace platform::detail
