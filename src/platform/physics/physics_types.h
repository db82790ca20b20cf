#pragma once
// Shared physics records: force modes, ray hits, contacts and collisions.
//
// Units: metres, kilograms, seconds, newtons; angles at the API in degrees, angular
// velocities in radians per second.

#include <cstdint>
#include <vector>

#include "platform/math/types.h"

namespace platform {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

enum class ForceMode {
    Force,           ///< N, applied over the step: Δv = F / m × dt
    Acceleration,    ///< m/s², mass ignored: Δv = a × dt
    Impulse,         ///< N·s, at once: Δv = J / m
    VelocityChange,  ///< m/s, at once, mass ignored
};

enum class QueryTriggerInteraction { Ignore, Collide };

// Bit k set: layer k takes part. kAllLayers takes every layer.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;  ///< objects on this layer are skipped by kDefaultRaycastLayers
inline constexpr LayerMask kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
    Vector3 point{0.0f};    ///< world contact point (m)
    Vector3 normal{0.0f};   ///< world surface normal, unit length, facing the caster
    float distance = 0.0f;  ///< from the cast origin along the direction (m)
    Collider* collider = nullptr;
    RigidBody* rigidbody() const;  ///< the body the collider belongs to, or nullptr
    Transform* transform() const;  ///< the collider's transform
};

struct ContactPoint {
    Vector3 point{0.0f};      ///< world position (m)
    Vector3 normal{0.0f};     ///< world normal pointing from the other collider to this one
    float separation = 0.0f;  ///< negative when penetrating (m)
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a behaviour receives in OnCollisionEnter/Stay/Exit: the other side of the contact.
class Collision {
public:
    Collider* collider = nullptr;       ///< the other collider
    RigidBody* rigidbody = nullptr;     ///< the other collider's body, or nullptr for static geometry
    SceneObject* gameObject = nullptr;  ///< the other collider's object
    std::vector<ContactPoint> contacts;
    Vector3 impulse{0.0f};  ///< total impulse of this step's contacts (N·s)
    Vector3 relativeVelocity{
        0.0f};  ///< velocity of the other side relative to this one at first contact (m/s)

    int contactCount() const { return static_cast<int>(contacts.size()); }
    Transform* transform() const;
};

}  // namespace platform
