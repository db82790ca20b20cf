// Bodies and colliders in the Bullet world: registration, compound shapes and mass
// properties, and the pose stages of a physics step.

#include <algorithm>
#include <cmath>

#include "detail/world_internal.h"
#include "platform/core/log.h"

namespace platform::detail {

namespace {

// Bullet's own sleep thresholds (0.8 m/s, 1 rad/s) would freeze a car creeping off a kerb;
// these only let a body sleep once it has practically stopped.
constexpr float kSleepLinear = 0.02f;   // m/s
constexpr float kSleepAngular = 0.02f;  // rad/s

btTransform ColliderWorldTransform(const Collider& collider) {
    const Transform& t = collider.transform();
    const Vector3 center = t.TransformPoint(collider.ShapeCenter());
    return ToBt(center, t.rotation());
}

float ShapeVolume(const btCollisionShape& shape) {
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 d = hi - lo;
    return std::max(1e-6f, d.x() * d.y() * d.z());
}

bool TouchesWorld(const RigidBody* body, const Collider& collider) {
    return body && body->isActiveAndEnabled() && collider.GetComponentInParent<RigidBody>() == body;
}

void PlaceObject(btCollisionObject& object, const Collider& collider) {
    object.setWorldTransform(ColliderWorldTransform(collider));
}

// Lists a static collider (or revives its marked entry), placed at transform `version`.
void AddStatic(WorldState& ws, Collider& collider, std::uint64_t version) {
    auto& statics = ws.staticColliders;
    collider.transform().Watch();
    ws.staticsListed = true;
    const auto at = std::lower_bound(statics.begin(), statics.end(), &collider);
    if (at != statics.end() && at->collider == &collider) {
        if (!at->live) --ws.removedStatics;
        // A marked entry may be a destroyed collider's whose address this one now has.
        *at = {&collider, &collider.transform(), version, true, 0};
        return;
    }
    statics.insert(at, {&collider, &collider.transform(), version, true, 0});
}

void RemoveStatic(WorldState& ws, Collider& collider) {
    auto& statics = ws.staticColliders;
    const auto at = std::lower_bound(statics.begin(), statics.end(), &collider);
    if (at == statics.end() || at->collider != &collider || !at->live) return;
    at->live = false;
    if (++ws.removedStatics * 2 < statics.size()) return;
    std::erase_if(statics, [](const WorldState::StaticEntry& e) { return !e.live; });
    ws.removedStatics = 0;
}

}  // namespace

int LayerOf(const ObjectTag& tag) {
    const Component* c =
        tag.collider ? static_cast<const Component*>(tag.collider) : static_cast<const Component*>(tag.body);
    if (!c) return 0;
    return std::clamp(c->gameObject().layer, 0, 31);
}

Collider* ColliderOf(const btCollisionObject* object, int childIndex) {
    const ObjectTag* tag = TagOf(object);
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const BodyState& st = *tag->body->state();
    if (childIndex >= 0 && childIndex < static_cast<int>(st.colliders.size()))
        return st.colliders[childIndex];
    return st.colliders.empty() ? nullptr : st.colliders.front();
}

btTransform BodyTransformFor(const RigidBody& body) {
    const Transform& t = body.transform();
    const Quaternion q = t.rotation();
    return ToBt(t.position() + q * body.centerOfMass(), q);
}

void RebuildBody(PhysicsWorld& world, RigidBody& body) {
    BodyState& st = *body.state();
    btDiscreteDynamicsWorld& bw = BulletWorld(world);
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (st.inWorld) {
        v = st.body->getLinearVelocity();
        w = st.body->getAngularVelocity();
        bw.removeRigidBody(st.body.get());
        st.inWorld = false;
    }

    const Transform& bt = body.transform();
    const Quaternion inverseRotation = glm::inverse(bt.rotation());
    const Vector3 bodyPosition = bt.position();
    struct Child {
        Vector3 position;
        Quaternion rotation;
        btCollisionShape* shape;
        float volume;
    };
    std::vector<Child> children;
    for (Collider* c : st.colliders) {
        ColliderLink& link = *c->link();
        link.shape = c->CreateShape(c->transform().lossyScale()).shape;
        if (!link.shape) continue;
        link.shape->setUserPointer(c);
        const Vector3 center = c->transform().TransformPoint(c->ShapeCenter());
        children.push_back({inverseRotation * (center - bodyPosition),
                            inverseRotation * c->transform().rotation(), link.shape.get(),
                            ShapeVolume(*link.shape)});
    }

    if (!body.customCenterOfMass_) {
        // Uniform density: the colliders' centres weighted by their volumes.
        Vector3 sum(0.0f);
        float total = 0.0f;
        for (const Child& ch : children) {
            sum += ch.position * ch.volume;
            total += ch.volume;
        }
        body.centerOfMass_ = total > 0.0f ? sum / total : Vector3(0.0f);
    }

    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(children.size()));
    for (std::size_t i = 0; i < children.size(); ++i) {
        compound->addChildShape(ToBt(children[i].position - body.centerOfMass_, children[i].rotation),
                                children[i].shape);
        st.colliders[i]->link()->childIndex = static_cast<int>(i);
    }
    btVector3 inertia(0, 0, 0);
    const float mass = body.isKinematic() ? 0.0f : body.mass();
    if (mass > 0.0f) {
        if (children.empty()) {
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a solid ball of 0.5 m radius
        } else {
            compound->calculateLocalInertia(mass, inertia);
        }
    }
    btCollisionShape* shape = compound.get();
    if (children.empty()) {
        if (!st.emptyShape) st.emptyShape = std::make_unique<btEmptyShape>();
        shape = st.emptyShape.get();
    }

    if (!st.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        st.body = std::make_unique<btRigidBody>(info);
        st.tag.body = &body;
        st.body->setUserPointer(&st.tag);
    } else {
        st.body->setCollisionShape(shape);
        st.body->setMassProps(mass, inertia);
        st.body->updateInertiaTensor();
    }
    st.compound = std::move(compound);  // the old compound is freed only after Bullet lets go of it
    st.body->setDamping(0.0f, 0.0f);
    st.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    st.body->setFlags(st.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    int flags = st.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    st.body->setCollisionFlags(flags);
    st.body->setActivationState(body.isKinematic() ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    st.body->setWorldTransform(BodyTransformFor(body));
    st.body->setInterpolationWorldTransform(st.body->getWorldTransform());
    if (body.isKinematic()) {
        v = w = btVector3(0, 0, 0);
    }
    st.body->setLinearVelocity(v);
    st.body->setAngularVelocity(w);
    bw.addRigidBody(st.body.get());
    st.inWorld = true;
    st.dirty = false;
    st.writtenPoseVersion = body.transform().poseVersion();
    st.currentPosition = st.previousPosition = bt.position();
    st.currentRotation = st.previousRotation = bt.rotation();
}

void AddBody(PhysicsWorld& world, RigidBody& body) {
    auto& ws = world.state();
    if (std::find(ws.bodies.begin(), ws.bodies.end(), &body) != ws.bodies.end()) return;
    ws.bodies.push_back(&body);
    BodyState& st = *body.state();
    st.owner = &body;
    // Claim the colliders below that were standing alone (or on no body) so far.
    for (Collider* c : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (!c->isActiveAndEnabled() || c->GetComponentInParent<RigidBody>() != &body) continue;
        RemoveCollider(world, *c);
        AddCollider(world, *c);
    }
    RebuildBody(world, body);
}

void RemoveBody(PhysicsWorld& world, RigidBody& body) {
    auto& ws = world.state();
    std::erase(ws.bodies, &body);
    BodyState& st = *body.state();
    if (st.inWorld) {
        BulletWorld(world).removeRigidBody(st.body.get());
        st.inWorld = false;
    }
    // Joints on this body leave the world with it: Bullet would otherwise keep solving a
    // constraint that points at a body which may be freed before the joint lets go.
    if (st.body) {
        while (st.body->getNumConstraintRefs() > 0)
            BulletWorld(world).removeConstraint(st.body->getConstraintRef(0));
    }
    // Colliders that stay enabled become static geometry (or join a body further up).
    std::vector<Collider*> released = st.colliders;
    released.insert(released.end(), st.triggers.begin(), st.triggers.end());
    for (Collider* c : released) RemoveCollider(world, *c);
    for (Collider* c : released) {
        if (c->isActiveAndEnabled()) AddCollider(world, *c);
    }
}

void AddCollider(PhysicsWorld& world, Collider& collider) {
    ColliderLink& link = *collider.link();
    if (link.body || link.staticObject) return;  // already in the world
    RigidBody* body = collider.GetComponentInParent<RigidBody>();
    if (!TouchesWorld(body, collider) || !body->state()->owner) body = nullptr;

    link.collider = &collider;
    link.body = body;
    if (body && !collider.isTrigger) {
        body->state()->colliders.push_back(&collider);
        body->state()->dirty = true;
        return;
    }
    // Static geometry, or a trigger that follows its body as an object of its own.
    link.shape = collider.CreateShape(collider.transform().lossyScale()).shape;
    if (!link.shape) return;
    link.shape->setUserPointer(&collider);
    link.staticObject = std::make_unique<btCollisionObject>();
    link.staticObject->setCollisionShape(link.shape.get());
    link.ownTag = ObjectTag{body, &collider};
    link.tag = &link.ownTag;
    link.staticObject->setUserPointer(link.tag);
    int flags = collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    const int shapeType = link.shape->getShapeType();
    if (shapeType == TRIANGLE_MESH_SHAPE_PROXYTYPE || shapeType == TERRAIN_SHAPE_PROXYTYPE) {
        flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // seam smoothing, see the world's contact
                                                                  // callback
    }
    link.staticObject->setCollisionFlags(flags);
    // A trigger riding on a body stays awake with it. Static geometry counts as asleep, as
    // Bullet's own static bodies do: a pair is only processed while one side is awake, so a
    // body resting on the ground costs nothing once it sleeps (a static object left at the
    // default active state keeps every such pair in the narrow phase every step).
    link.staticObject->setActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    link.staticObject->setFriction(collider.sharedMaterial ? collider.sharedMaterial->dynamicFriction : 0.6f);
    link.staticObject->setRestitution(collider.sharedMaterial ? collider.sharedMaterial->bounciness : 0.0f);
    PlaceObject(*link.staticObject, collider);
    link.writtenPoseVersion = collider.transform().poseVersion();
    BulletWorld(world).addCollisionObject(link.staticObject.get());
    if (body) {
        body->state()->triggers.push_back(&collider);
    } else {
        AddStatic(world.state(), collider, link.writtenPoseVersion);
    }
}

void RemoveCollider(PhysicsWorld& world, Collider& collider) {
    ColliderLink* link = collider.link();
    if (!link) return;
    if (link->body && !link->staticObject) {
        BodyState& st = *link->body->state();
        std::erase(st.colliders, &collider);
        st.dirty = true;
    }
    if (link->staticObject) {
        BulletWorld(world).removeCollisionObject(link->staticObject.get());
        link->staticObject.reset();
        if (link->body) std::erase(link->body->state()->triggers, &collider);
        RemoveStatic(world.state(), collider);
    }
    // Pairs with this collider end silently: a disabled collider reports no exit.
    auto& pairs = world.state().previousPairs;
    std::erase_if(pairs, [&](const auto& p) { return p.key.a == &collider || p.key.b == &collider; });
    link->body = nullptr;
    link->childIndex = -1;
    // The shape stays alive while the body's compound may still point at it; it is
    // replaced at the next build.
}

void SyncBodiesFromTransforms(PhysicsWorld& world) {
    auto& ws = world.state();
    for (RigidBody* body : ws.bodies) {
        BodyState& st = *body->state();
        if (st.dirty) RebuildBody(world, *body);
        const Transform& t = body->transform();
        if (t.poseVersion() != st.writtenPoseVersion) {
            st.body->setWorldTransform(BodyTransformFor(*body));
            st.body->setInterpolationWorldTransform(st.body->getWorldTransform());
            st.body->activate(true);
            st.writtenPoseVersion = t.poseVersion();
            if (!body->isKinematic()) {
                st.previousPosition = st.currentPosition = t.position();
                st.previousRotation = st.currentRotation = t.rotation();
            }
        }
        if (st.sleepPending) {
            st.sleepPending = false;
            if (!body->isKinematic()) {
                st.body->setLinearVelocity(btVector3(0, 0, 0));
                st.body->setAngularVelocity(btVector3(0, 0, 0));
                st.body->setActivationState(ISLAND_SLEEPING);
            }
        }
        for (Collider* trigger : st.triggers) PlaceObject(*trigger->link()->staticObject, *trigger);
    }
    // Static colliders' transforms are watched: when none has moved since the last pass, the
    // pass is skipped and their thousands of transforms are not read.
    if (!ws.staticsListed && ws.staticsCheckedAt == Transform::watchedChanges()) return;
    for (WorldState::StaticEntry& entry : ws.staticColliders) {
        if (!entry.live) continue;
        // A transform whose world pose is still the one worked out when it was last found
        // unmoved has not moved since; only the others walk up their parents for the version.
        const std::uint64_t stamp = entry.transform->settledWorldStamp();
        if (stamp != 0 && stamp == entry.settledStamp) continue;
        const std::uint64_t version = entry.transform->poseVersion();
        if (version != entry.writtenPoseVersion) {
            ColliderLink& link = *entry.collider->link();
            PlaceObject(*link.staticObject, *entry.collider);
            entry.writtenPoseVersion = link.writtenPoseVersion = version;
            BulletWorld(world).updateSingleAabb(link.staticObject.get());
        }
        entry.transform->position();  // read, so that its next change is counted
        entry.settledStamp = entry.transform->settledWorldStamp();
    }
    ws.staticsCheckedAt = Transform::watchedChanges();
    ws.staticsListed = false;
}

void ApplyDamping(PhysicsWorld& world, float dt) {
    const btVector3 gravity = ToBt(world.gravity);
    for (RigidBody* body : world.state().bodies) {
        btRigidBody& rb = *body->state()->body;
        if (body->isKinematic()) continue;
        rb.setGravity(body->useGravity ? gravity : btVector3(0, 0, 0));
        btVector3 v = rb.getLinearVelocity() / (1.0f + std::max(0.0f, body->drag) * dt);
        btVector3 w = rb.getAngularVelocity() / (1.0f + std::max(0.0f, body->angularDrag) * dt);
        const float limit = std::max(0.0f, body->maxAngularVelocity);
        if (w.length2() > limit * limit) w *= limit / w.length();
        rb.setLinearVelocity(v);
        rb.setAngularVelocity(w);
    }
}

void WriteBodyPoses(PhysicsWorld& world) {
    for (RigidBody* body : world.state().bodies) {
        BodyState& st = *body->state();
        Transform& t = body->transform();
        st.previousPosition = st.currentPosition;
        st.previousRotation = st.currentRotation;
        // A body that slept through the last write and was not moved by code since has the
        // pose it had then: its transform, its triggers and its cached pose stand.
        const bool asleep = st.body && !st.body->isActive();
        if (asleep && st.writtenAsleep && t.poseVersion() == st.writtenPoseVersion) continue;
        st.writtenAsleep = asleep;
        if (!body->isKinematic()) {
            const btTransform& bt = st.body->getWorldTransform();
            const Quaternion q = glm::normalize(FromBt(bt.getRotation()));
            const Vector3 p = FromBt(bt.getOrigin()) - q * body->centerOfMass();
            t.SetPositionAndRotation(p, q);
            st.writtenPoseVersion = t.poseVersion();
        }
        st.currentPosition = t.position();
        st.currentRotation = t.rotation();
        for (Collider* trigger : st.triggers) PlaceObject(*trigger->link()->staticObject, *trigger);
    }
}

}  // namespace platform::detail
