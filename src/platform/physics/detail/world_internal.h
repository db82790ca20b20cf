#pragma once
// The physics world's stages and bookkeeping, split over physics_bodies.cpp,
// physics_contacts.cpp and physics_queries.cpp.

#include "detail/bullet_state.h"
#include "platform/physics/physics_world.h"

namespace platform::detail {

inline btDiscreteDynamicsWorld& BulletWorld(PhysicsWorld& world) { return *world.state().world; }

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}
int LayerOf(const ObjectTag& tag);
// The collider a hit on `object` stands for; `childIndex` picks the child of a body's
// compound (−1 when not known).
Collider* ColliderOf(const btCollisionObject* object, int childIndex);

void SyncBodiesFromTransforms(PhysicsWorld& world);
void ApplyDamping(PhysicsWorld& world, float dt);
void WriteBodyPoses(PhysicsWorld& world);
void DispatchContacts(PhysicsWorld& world);

// Registration, called from the components' OnEnable/OnDisable.
void AddBody(PhysicsWorld& world, RigidBody& body);
void RemoveBody(PhysicsWorld& world, RigidBody& body);
void AddCollider(PhysicsWorld& world, Collider& collider);
void RemoveCollider(PhysicsWorld& world, Collider& collider);
// Builds a body's compound shape and mass properties again (after a collider or its centre
// of mass changed).
void RebuildBody(PhysicsWorld& world, RigidBody& body);

// Object pose ↔ Bullet body transform (the body frame sits at the centre of mass).
btTransform BodyTransformFor(const RigidBody& body);

}  // namespace platform::detail
