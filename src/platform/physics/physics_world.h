#pragma once
// PhysicsWorld: the scene's rigid-body simulation (Bullet), one world step per physics step.
//
// A physics step runs these stages in order, each timed into `profile`:
//   1. sync      transforms moved by code (teleports, kinematic bodies) reach their bodies
//   2. wheels    wheel colliders cast their suspensions and apply tyre and spring forces
//   3. damping   drag and angular drag, the angular-speed limit
//   4. world     exactly one Bullet step of the fixed step length (no hidden sub-steps)
//   5. poses     bodies write their poses back to their transforms
//   6. contacts  collision and trigger enter/stay/exit reach the behaviours
// The wheels run before the world step so their forces act within the same step.
//
// A touching pair whose sides both rest (static geometry or a sleeping body) keeps its last
// contacts and is sent no stay while it rests; it is reported again once one of its bodies
// wakes, and an exit arrives when they part. A pair that starts touching is always sent an
// enter.

#include <array>
#include <memory>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/physics_types.h"

namespace platform {

class Collider;
class RigidBody;

namespace detail {
struct WorldState;
}

// Something stepped with the world before (and after) it integrates: the wheel colliders.
class PhysicsStepHook {
public:
    virtual ~PhysicsStepHook() = default;
    virtual void BeforeWorldStep(float /*dt*/) {}
    virtual void AfterWorldStep(float /*dt*/) {}

    // Memory the hook's next BeforeWorldStep reads, which the world asks the processor to
    // fetch while the hook before it runs: with a fleet of cars that is not in the caches
    // any more from one step to the next. Unused entries are null.
    struct Reads {
        const void* at = nullptr;
        std::size_t bytes = 0;
    };
    std::array<Reads, 8> stepReads{};

private:
    friend class PhysicsWorld;
    std::size_t hookSlot_ = 0;  ///< its place in the world's list of hooks, while listed
};

struct PhysicsProfile {
    double syncUs = 0, wheelsUs = 0, dampingUs = 0, worldUs = 0, posesUs = 0, contactsUs = 0;
    long long steps = 0;
    void Reset() { *this = PhysicsProfile{}; }
};

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of a scene, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    Vector3 gravity{0.0f, -9.81f, 0.0f};  ///< m/s²
    bool profiling = false;
    PhysicsProfile profile;

    void PhysicsStep(float dt) override;

    // Layer collision matrix: whether colliders on layers a and b touch (symmetric).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    // Queries over every collider whose layer is in the mask. Triggers count only with
    // QueryTriggerInteraction::Collide. `ignore`: a body whose colliders are skipped.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                 const RigidBody* ignore = nullptr) const;
    std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance,
        LayerMask mask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, LayerMask mask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore,
                    const RigidBody* ignore = nullptr) const;
    std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, LayerMask mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;
    std::vector<Collider*> OverlapBox(
        const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
        LayerMask mask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) const;

    void AddHook(PhysicsStepHook* hook);
    void RemoveHook(PhysicsStepHook* hook);

    // For the physics layer's own components.
    detail::WorldState& state() { return *state_; }

private:
    std::unique_ptr<detail::WorldState> state_;
    std::array<LayerMask, 32> layerMasks_{};
    std::vector<PhysicsStepHook*> hooks_;
    bool hookHoles_ = false;  ///< hooks_ holds nullptr left by RemoveHook
    void CloseHookHoles();
};

// Queries on the active scene's world.
struct Physics {
    static PhysicsWorld& World();
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = 1e6f, LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore) {
        return World().Raycast(origin, direction, hit, maxDistance, mask, triggers);
    }
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e6f,
                        LayerMask mask = kDefaultRaycastLayers) {
        RaycastHit hit;
        return World().Raycast(origin, direction, hit, maxDistance, mask);
    }
    static bool Linecast(const Vector3& from, const Vector3& to, RaycastHit& hit,
                         LayerMask mask = kDefaultRaycastLayers);
};

}  // namespace platform
