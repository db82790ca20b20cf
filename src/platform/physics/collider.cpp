/*
 * Turns collider fields and the object's world scale into Bullet shapes, and registers those
 * fields with the component system. Enabling a collider hands it to its scene's PhysicsWorld,
 * disabling takes it out, and Rebuild does both in turn. The ColliderLink made in the constructor
 * is the state shared with the physics layer: the queries here read the body and the built shape
 * from it. When the fields describe no shape, CreateShape returns an empty BuiltShape, which
 * bounds() copes with.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include "detail/world_internal.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {

using namespace detail;

namespace {

// Signs are dropped so a mirrored scale counts by its size: (-2, 1, 1) gives 2, not 1.
float MaxAxis(const Vector3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

// A triangle mesh that owns the arrays Bullet reads from.
class OwnedMeshShape final : public btBvhTriangleMeshShape {
public:
    // The base is initialised before the members, so it takes the raw pointer while the parameter
    // still owns the mesh. The true asks Bullet for quantized bounds in its tree.
    OwnedMeshShape(std::unique_ptr<btTriangleIndexVertexArray> mesh, std::vector<int> indices,
                   std::vector<float> vertices)
        : btBvhTriangleMeshShape(mesh.get(), true),
          mesh_(std::move(mesh)),
          indices_(std::move(indices)),
          vertices_(std::move(vertices)) {
        // Without this, bodies sliding or resting across the seam of two triangles get
        // kicked by the seam's edge normals.
        btGenerateInternalEdgeInfo(this, &edges_);
    }

private:
    // Bullet holds plain pointers to this object, which in turn points into the two vectors below;
    // neither vector may be resized while the shape lives.
    std::unique_ptr<btTriangleIndexVertexArray> mesh_;
    // The base shape keeps a pointer to this table, so it has to live as long as the shape.
    btTriangleInfoMap edges_;
    std::vector<int> indices_;
    std::vector<float> vertices_;
};

}  // namespace

Collider::Collider() : link_(std::make_unique<ColliderLink>()) { link_->collider = this; }

// Defined here because destroying link_ needs the complete ColliderLink, which the header only
// declares.
Collider::~Collider() = default;

void Collider::OnEnable() { AddCollider(PhysicsWorld::Of(scene()), *this); }

void Collider::OnDisable() { RemoveCollider(PhysicsWorld::Of(scene()), *this); }

void Collider::Rebuild() {
    // A collider that is not active gets its turn through OnEnable instead.
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& world = PhysicsWorld::Of(scene());
    RemoveCollider(world, *this);
    AddCollider(world, *this);
}

RigidBody* Collider::attachedRigidbody() const { return link_->body; }

Bounds Collider::bounds() const {
    if (!link_->shape) return Bounds{transform().position(), Vector3(0.0f)};
    const Transform& t = transform();
    btVector3 lo, hi;
    // The centre goes through the full transform, but the shape gets only position and rotation,
    // since its scale was built in. A unit cube turned 45° about y gives extents of about (0.707,
    // 0.5, 0.707).
    link_->shape->getAabb(ToBt(t.TransformPoint(ShapeCenter()), t.rotation()), lo, hi);
    return Bounds{FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)};
}

Vector3 Collider::ClosestPoint(const Vector3& worldPoint) const {
    const Bounds b = bounds();
    return glm::clamp(worldPoint, b.min(), b.max());
}

BuiltShape BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 half = glm::abs(size * scale) * 0.5f;
    // Written as a negated test so that NaN is refused along with zero.
    if (!(half.x > 0.0f && half.y > 0.0f && half.z > 0.0f)) {
        Log::Error("BoxCollider of '", name(), "' needs a positive size");
        return {};
    }
    return {std::make_unique<btBoxShape>(ToBt(half))};
}

BuiltShape SphereCollider::CreateShape(const Vector3& scale) const {
    const float r = radius * MaxAxis(scale);
    if (!(r > 0.0f)) {
        Log::Error("SphereCollider of '", name(), "' needs a positive radius");
        return {};
    }
    return {std::make_unique<btSphereShape>(r)};
}

BuiltShape CapsuleCollider::CreateShape(const Vector3& scale) const {
    // Keeps the index into scale valid whatever the public field holds.
    const int axis = std::clamp(direction, 0, 2);
    const float along = std::abs(scale[axis]);
    const float across = std::max(std::abs(scale[(axis + 1) % 3]), std::abs(scale[(axis + 2) % 3]));
    const float r = radius * across;
    // Bullet wants the length between the cap centres, not the total. With radius 0.5, height 2,
    // direction 1 and scale (1, 2, 3), r is 1.5 and the cylinder 4 - 3 = 1. A height shorter than
    // both caps gives 0, a plain sphere.
    const float cylinder = std::max(0.0f, height * along - 2.0f * r);
    if (!(r > 0.0f)) {
        Log::Error("CapsuleCollider of '", name(), "' needs a positive radius");
        return {};
    }
    if (axis == 0) return {std::make_unique<btCapsuleShapeX>(r, cylinder)};
    if (axis == 2) return {std::make_unique<btCapsuleShapeZ>(r, cylinder)};
    return {std::make_unique<btCapsuleShape>(r, cylinder)};
}

BuiltShape MeshCollider::CreateShape(const Vector3& scale) const {
    if (vertices.empty() && indices.empty()) return {};  // no mesh yet: nothing to collide with
    if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0) {
        Log::Error("MeshCollider of '", name(), "' needs vertices and whole triangles");
        return {};
    }
    // Bullet does not check indices when it reads the vertices, so a bad one must be stopped here.
    for (std::uint32_t i : indices) {
        if (i >= vertices.size()) {
            Log::Error("MeshCollider of '", name(), "' has an index past its vertices");
            return {};
        }
    }
    const bool moving = GetComponentInParent<RigidBody>() != nullptr;
    if (convex || moving) {
        if (!convex)
            Log::Warning("MeshCollider of '", name(), "' is on a moving body; using its convex hull");
        auto hull = std::make_unique<btConvexHullShape>();
        // The false puts off updating the hull's bounds at each point; recalcLocalAabb then does
        // it once for all, and must follow the last point.
        for (const Vector3& v : vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return {std::move(hull)};
    }
    std::vector<float> scaled;
    scaled.reserve(vertices.size() * 3);
    for (const Vector3& v : vertices) {
        const Vector3 s = v * scale;
        scaled.insert(scaled.end(), {s.x, s.y, s.z});
    }
    std::vector<int> idx(indices.begin(), indices.end());
    // Both strides are in bytes. A quad of 4 vertices and 6 indices is passed as 2 triangles.
    auto mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(idx.size() / 3), idx.data(), 3 * static_cast<int>(sizeof(int)),
        static_cast<int>(vertices.size()), scaled.data(), 3 * static_cast<int>(sizeof(float)));
    // The vectors move into the shape; their heap buffers (what Bullet points at) stay put.
    return {std::make_unique<OwnedMeshShape>(std::move(mesh), std::move(idx), std::move(scaled))};
}

KAVO_REGISTER_COMPONENT_NAMED(Collider, "Collider") {
    KAVO_FIELD(isTrigger);
    KAVO_FIELD(sharedMaterial);
}
KAVO_REGISTER_COMPONENT_NAMED(BoxCollider, "BoxCollider") {
    builder.Base<Collider>();
    KAVO_FIELD(center);
    KAVO_FIELD_RANGE(size, 0, kNoLimit);
}
KAVO_REGISTER_COMPONENT_NAMED(SphereCollider, "SphereCollider") {
    builder.Base<Collider>();
    KAVO_FIELD(center);
    KAVO_FIELD_ABOVE(radius, 0, kNoLimit);
}
KAVO_REGISTER_COMPONENT_NAMED(CapsuleCollider, "CapsuleCollider") {
    builder.Base<Collider>();
    KAVO_FIELD(center);
    KAVO_FIELD_ABOVE(radius, 0, kNoLimit);
    // A height of 0 still yields a shape, because CreateShape floors the cylinder at 0.
    KAVO_FIELD_RANGE(height, 0, kNoLimit);
    KAVO_FIELD_RANGE(direction, 0, 2);
}
KAVO_REGISTER_COMPONENT_NAMED(MeshCollider, "MeshCollider") {
    builder.Base<Collider>();
    // Whether vertices and indices agree is checked in CreateShape, where both are at hand.
    KAVO_FIELD(vertices);
    KAVO_FIELD(indices);
    KAVO_FIELD(convex);
}
KAVO_REGISTER_ASSET_NAMED(PhysicsMaterial, "PhysicsMaterial") {
    KAVO_FIELD_RANGE(dynamicFriction, 0, kNoLimit);
    KAVO_FIELD_RANGE(staticFriction, 0, kNoLimit);
    KAVO_FIELD_RANGE(bounciness, 0, 1);
    KAVO_FIELD_RANGE(frictionCombine, 0, 3);
    KAVO_FIELD_RANGE(bounceCombine, 0, 3);
}

}  // namespace platform
