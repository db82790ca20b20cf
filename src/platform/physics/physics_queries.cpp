// Ray casts, sphere casts and overlap tests against the world's colliders.

#include <algorithm>

#include "detail/world_internal.h"

namespace platform {

using namespace detail;

namespace {

// Whether a collider takes part in a query with this mask and trigger rule.
bool Accepts(const Collider* c, LayerMask mask, QueryTriggerInteraction triggers, const RigidBody* ignore) {
    if (!c) return false;
    // Under Ignore a trigger is refused here; under Collide it goes on to the same body and layer
    // tests as a solid collider.
    if (c->isTrigger && triggers == QueryTriggerInteraction::Ignore) return false;
    // A collider without a link, or whose link names another body, can't belong to the ignored
    // body and stays eligible.
    if (ignore && c->link() && c->link()->body == ignore) return false;
    // Shifting a 32-bit value by a negative count or by 32 or more is undefined, so an
    // out-of-range layer is pulled to the nearest end: -1 is tested as layer 0 and 40 as layer 31.
    const int layer = std::clamp(c->gameObject().layer, 0, 31);
    return (mask & (1u << layer)) != 0;
}

// Child index of a compound hit (Bullet reports it as the triangle index when the child is
// not itself a mesh), or −1.
int ChildIndexOf(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info) {
    const ObjectTag* tag = TagOf(object);
    // An object tagged with its own collider needs no child index. There the triangle index, if
    // any, would be a triangle of the mesh and not a child.
    if (!tag || tag->collider || !info) return -1;
    return info->m_triangleIndex;
}

// The collider a ray or sweep result stands for, when the query takes it; else nullptr.
Collider* Taken(const btCollisionObject* object, const btCollisionWorld::LocalShapeInfo* info, LayerMask mask,
                QueryTriggerInteraction triggers, const RigidBody* ignore) {
    // Runs for each narrow-phase hit, because the children of one body may differ in layer and
    // trigger flag and only the hit tells which child was struck.
    Collider* c = ColliderOf(object, ChildIndexOf(object, info));
    return Accepts(c, mask, triggers, ignore) ? c : nullptr;
}

// Whether a hit on the broadphase's object could be taken at all: an object standing for one
// collider (static geometry, a trigger) is judged by that collider, and every child of the
// ignored body is refused. The others are left out before their shapes are tested, which
// saves the narrow phase and gives the same answer.
bool MayTake(const btBroadphaseProxy* proxy, LayerMask mask, QueryTriggerInteraction triggers,
             const RigidBody* ignore) {
    const ObjectTag* tag = TagOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!tag) return false;
    if (tag->collider) return Accepts(tag->collider, mask, triggers, ignore);
    // True here only means "perhaps": the body may have several colliders, so mask and trigger
    // rule wait until Taken knows the child.
    return !(ignore && tag->body == ignore);
}

// Keeps the nearest accepted hit. Bullet cuts the ray at the fraction each call returns, so a
// later hit that gets through is nearer and replaces the earlier one.
struct ClosestRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestRay(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggerInteraction t,
               const RigidBody* i)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestRayResultCallback::needsCollision(proxy) && MayTake(proxy, mask, triggers, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Taken(r.m_collisionObject, r.m_localShapeInfo, mask, triggers, ignore);
        // Returning the fraction unchanged lets the ray pass through a refused collider. With a
        // refused hit at 0.2 and an accepted one at 0.5, the ray still reaches the second;
        // returning 0.2 would hide it.
        if (!c) return m_closestHitFraction;
        hitCollider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const RigidBody* ignore;
    // Set together with the base class's hit data, so it belongs to the same hit as the point and
    // normal, and stays null while hasHit() is false.
    Collider* hitCollider = nullptr;
};

// Gathers every accepted hit along the ray. The base class returns its closest fraction unchanged,
// so a near hit doesn't shorten the ray for those behind it.
struct AllRays final : btCollisionWorld::AllHitsRayResultCallback {
    AllRays(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggerInteraction t)
        : AllHitsRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return AllHitsRayResultCallback::needsCollision(proxy) && MayTake(proxy, mask, triggers, nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = Taken(r.m_collisionObject, r.m_localShapeInfo, mask, triggers, nullptr);
        if (!c) return m_closestHitFraction;
        // Pushed only for accepted hits, just before the base class pushes its point, normal and
        // fraction. This keeps the arrays in step, so index i means the same hit in each.
        colliders.push_back(c);
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*> colliders;
};

// The sweep counterpart of ClosestRay: a refused hit leaves the sweep's length alone, an accepted
// one shortens it.
struct ClosestSweep final : btCollisionWorld::ClosestConvexResultCallback {
    ClosestSweep(const btVector3& from, const btVector3& to, LayerMask m, QueryTriggerInteraction t,
                 const RigidBody* i)
        : ClosestConvexResultCallback(from, to), mask(m), triggers(t), ignore(i) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestConvexResultCallback::needsCollision(proxy) && MayTake(proxy, mask, triggers, ignore);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = Taken(r.m_hitCollisionObject, r.m_localShapeInfo, mask, triggers, ignore);
        if (!c) return m_closestHitFraction;
        hitCollider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    LayerMask mask;
    QueryTriggerInteraction triggers;
    const RigidBody* ignore;
    Collider* hitCollider = nullptr;
};

// Collects the distinct colliders touching the probe. One pair can yield several contact points,
// hence the search before each insertion.
struct Overlaps final : btCollisionWorld::ContactResultCallback {
    Overlaps(const btCollisionObject* p, LayerMask m, QueryTriggerInteraction t)
        : probe(p), mask(m), triggers(t) {}
    btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart, with a positive distance.
        // Zero counts as touching.
        if (pt.getDistance() > 0.0f) return 0;
        // Either side may be the probe, depending on the pair's algorithm.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        Collider* c = firstIsProbe ? ColliderOf(w1->getCollisionObject(), index1)
                                   : ColliderOf(w0->getCollisionObject(), index0);
        if (Accepts(c, mask, triggers, nullptr) && std::find(found.begin(), found.end(), c) == found.end()) {
            found.push_back(c);
        }
        // Bullet's contact test makes no use of this value, so it can't end the test early.
        return 0;
    }
    const btCollisionObject* probe;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    std::vector<Collider*> found;
};

// Guards glm::normalize against a direction of almost no length: the squared length must exceed
// 1e-12, so the length must exceed 1e-6. An infinite distance would give an endpoint that isn't
// finite. NaN fails these comparisons too.
bool ValidRay(const Vector3& direction, float maxDistance) {
    return glm::dot(direction, direction) > 1e-12f && maxDistance > 0.0f && std::isfinite(maxDistance);
}

// The probe lives on the stack and is never added to the world; contactTest needs only its shape
// and pose. The shape is borrowed for the call. The result is in the order contacts were found,
// not sorted by distance.
std::vector<Collider*> Overlap(btCollisionWorld& world, btCollisionShape& shape, const btTransform& pose,
                               LayerMask mask, QueryTriggerInteraction triggers) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    Overlaps result(&probe, mask, triggers);
    world.contactTest(&probe, result);
    return result.found;
}

}  // namespace

// Writes `hit` only when returning true; otherwise the caller's record keeps its old contents.
bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                           const RigidBody* ignore) const {
    if (!ValidRay(direction, maxDistance)) return false;
    // With unit length the direction's own size has no effect on reach: (0, 0, 2) and (0, 0, 1)
    // both end at maxDistance.
    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestRay result(from, to, mask, triggers, ignore);
    state_->world->rayTest(from, to, result);
    if (!result.hasHit()) return false;
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(result.m_hitNormalWorld));
    // The fraction runs from 0 at the origin to 1 at the far end, so 0.25 of an 80 m ray is 20 m.
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.collider = result.hitCollider;
    return true;
}

// An invalid ray gives an empty list. A collider can appear more than once, for instance a mesh
// whose triangles the ray crosses at several places.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> hits;
    if (!ValidRay(direction, maxDistance)) return hits;
    const Vector3 dir = glm::normalize(direction);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    AllRays result(from, to, mask, triggers);
    state_->world->rayTest(from, to, result);
    for (int i = 0; i < result.m_hitFractions.size(); ++i) {
        RaycastHit h;
        h.point = FromBt(result.m_hitPointWorld[i]);
        h.normal = glm::normalize(FromBt(result.m_hitNormalWorld[i]));
        h.distance = result.m_hitFractions[i] * maxDistance;
        h.collider = result.colliders[static_cast<std::size_t>(i)];
        hits.push_back(h);
    }
    // Bullet reports hits in the order it visits objects, so nearest-first has to be made here.
    // Hits at equal distance come in no particular order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask, QueryTriggerInteraction triggers,
                              const RigidBody* ignore) const {
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!ValidRay(direction, maxDistance) || !(radius > 0.0f)) return false;
    const Vector3 dir = glm::normalize(direction);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
    ClosestSweep result(from.getOrigin(), to.getOrigin(), mask, triggers, ignore);
    state_->world->convexSweepTest(&sphere, from, to, result);
    if (!result.hasHit()) return false;
    hit.point = FromBt(result.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(result.m_hitNormalWorld));
    // This is how far the sphere's centre travels, not the distance to hit.point. A 0.5 m sphere
    // cast down from 10 m above a floor with maxDistance 20 stops at fraction 0.475, so the
    // distance is 9.5 while the point lies on the floor.
    hit.distance = result.m_closestHitFraction * maxDistance;
    hit.collider = result.hitCollider;
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) const {
    // A zero, negative or NaN radius finds nothing.
    if (!(radius > 0.0f)) return {};
    btSphereShape sphere(radius);
    return Overlap(*state_->world, sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask,
                   triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents,
                                                const Quaternion& rotation, LayerMask mask,
                                                QueryTriggerInteraction triggers) const {
    // Half extents reach from the centre to each face, so (1, 1, 1) tests a box 2 m on a side,
    // turned by `rotation` about its centre.
    btBoxShape box(ToBt(halfExtents));
    return Overlap(*state_->world, box, ToBt(center, rotation), mask, triggers);
}

// These accessors accept a record with no collider, such as a RaycastHit no query has filled, and
// return nullptr for it. A null body can therefore mean either no hit or a collider without a
// body; check `collider` to tell them apart.
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Transform* Collision::transform() const { return collider ? &collider->transform() : nullptr; }

}  // namespace platform
