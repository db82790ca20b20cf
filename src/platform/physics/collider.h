#pragma once
// Colliders: the shapes bodies collide with. A collider joins the nearest RigidBody on its
// own object or an ancestor (active ones); with none it is static scene geometry. A trigger
// collider reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything.
//
// Shapes take the object's world scale when they are built; changing a shape's fields or
// the scale after that needs Rebuild().

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/physics_material.h"
#include "platform/physics/physics_types.h"

namespace platform {

class PhysicsWorld;

namespace detail {
struct ColliderLink;
struct BuiltShape;  ///< the shape a collider builds for the physics layer (detail/bullet_state.h)
}  // namespace detail

struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  ///< half size along each world axis (m)
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
};

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    std::shared_ptr<PhysicsMaterial> sharedMaterial;  ///< surface; nullptr: the default surface

    Collider();
    ~Collider() override;

    RigidBody* attachedRigidbody() const;
    Bounds bounds() const;  ///< world-axis box around the shape as last built

    // Closest point on this collider to a world point (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& worldPoint) const;

    // Builds the shape again from the current fields and scale.
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    // For the physics layer: the shape in the collider's own frame, scaled by `scale`; an
    // empty one when the fields describe no shape.
    virtual detail::BuiltShape CreateShape(const Vector3& scale) const = 0;
    // Offset of the shape's origin in the collider's own frame (before scale).
    virtual Vector3 ShapeCenter() const { return Vector3(0.0f); }
    detail::ColliderLink* link() const { return link_.get(); }

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    std::unique_ptr<detail::ColliderLink> link_;
};

class BoxCollider final : public Collider {
public:
    Vector3 center{0.0f};  ///< in the object's frame (m)
    Vector3 size{1.0f};    ///< full edge lengths before scale (m)
    detail::BuiltShape CreateShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center; }
};

class SphereCollider final : public Collider {
public:
    Vector3 center{0.0f};  ///< m
    float radius = 0.5f;   ///< m, scaled by the largest scale axis
    detail::BuiltShape CreateShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center; }
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center{0.0f};  ///< m
    float radius = 0.5f;   ///< m
    float height = 2.0f;   ///< total length including both caps (m)
    int direction = 1;     ///< axis: 0 x, 1 y, 2 z
    detail::BuiltShape CreateShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override { return center; }
};

// A triangle mesh. Static geometry (no body) uses the exact triangles; on a moving body a
// mesh must be convex and uses the hull of its vertices.
class MeshCollider final : public Collider {
public:
    std::vector<Vector3> vertices;       ///< object frame (m)
    std::vector<std::uint32_t> indices;  ///< three per triangle
    bool convex = false;
    detail::BuiltShape CreateShape(const Vector3& scale) const override;
};

}  // namespace platform
