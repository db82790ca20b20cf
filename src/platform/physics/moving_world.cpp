// The Bullet world that leaves static geometry out of its per-step passes
// (detail/moving_world.h).

#include "detail/moving_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace platform::detail {

// All three tests must hold. A btRigidBody has another internal type and stays with the moving
// objects even when static, and so does a static object that isn't marked ISLAND_SLEEPING.
bool IsPlainStatic(const btCollisionObject& object) {
    return object.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && object.isStaticObject() &&
           object.getActivationState() == ISLAND_SLEEPING;
}

// The islands over the moving objects alone. Bullet numbers only the objects that are
// neither static nor kinematic into its union-find and tags the rest as in no island; this
// numbers the same objects in the same order, so the islands, their order and their solve
// are Bullet's.
class MovingObjectsWorld::Islands final : public btSimulationIslandManager {
public:
    explicit Islands(MovingObjectsWorld& world) : world_(world) {}

    // The union-find gets one element per object that can move, so the tags run from 0 without
    // gaps. For a dynamic, a kinematic and a dynamic object they are 0, -1 and 1, and
    // initUnionFind gets 2. findUnions joins touching objects by these tags, so it runs last.
    void updateActivationState(btCollisionWorld* collisionWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* object : world_.MovingObjects()) {
            object->setIslandTag(object->isStaticOrKinematicObject() ? -1 : index++);
            object->setCompanionId(-1);
            object->setHitFraction(1.0f);
        }
        initUnionFind(index);
        findUnions(dispatcher, collisionWorld);
    }

    // Walks the list in the same order as updateActivationState, so index names the element each
    // object was given there. The list must not change between the two calls.
    void storeIslandActivationState(btCollisionWorld* /*collisionWorld*/) override {
        int index = 0;
        for (btCollisionObject* object : world_.MovingObjects()) {
            if (object->isStaticOrKinematicObject()) {
                object->setIslandTag(-1);
                object->setCompanionId(-2);
                continue;
            }
            object->setIslandTag(getUnionFind().find(index));
            // Bullet reads m_sz back as an index into the world's full object array when it builds
            // the islands, so the list position won't do: a body behind 1000 static objects can be
            // element 0 here but needs 1000.
            getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
            object->setCompanionId(-1);
            ++index;
        }
    }

private:
    MovingObjectsWorld& world_;
};

MovingObjectsWorld::MovingObjectsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                                       btConstraintSolver* solver, btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration),
      islands_(std::make_unique<Islands>(*this)) {
    // The base constructor has already made an island manager in aligned memory, so it is
    // destroyed by hand and freed with the matching call. With the flag cleared below, the base
    // destructor leaves the new one to islands_.
    if (m_ownsIslandManager) {
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
    }
    m_islandManager = islands_.get();
    m_ownsIslandManager = false;
}

MovingObjectsWorld::~MovingObjectsWorld() = default;

void MovingObjectsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    listed_ = false;
}

void MovingObjectsWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    listed_ = false;
}

void MovingObjectsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    listed_ = false;
}

void MovingObjectsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    listed_ = false;
}

// Bullet's removeRigidBody takes the body out without going through the virtual
// removeCollisionObject, so the list has to be dropped here too.
void MovingObjectsWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    listed_ = false;
}

// Rebuilt on the first call after an add or remove, otherwise cached. Objects are told apart only
// at that moment, so a later change of flags or activation state counts from the next rebuild.
const std::vector<btCollisionObject*>& MovingObjectsWorld::MovingObjects() {
    if (listed_) return moving_;
    moving_.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (!IsPlainStatic(*object)) {
            moving_.push_back(object);
            continue;
        }
        // As Bullet's island pass leaves static geometry after every step.
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        object->setHitFraction(1.0f);
    }
    listed_ = true;
    return moving_;
}

void MovingObjectsWorld::updateAabbs() {
    // With this flag set Bullet refreshes static objects' boxes as well, so its full pass runs.
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* object : MovingObjects()) {
        if (object->isActive()) updateSingleAabb(object);
    }
}

void MovingObjectsWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* object : MovingObjects()) {
        btRigidBody* body = btRigidBody::upcast(object);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void MovingObjectsWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        // Sleeping bodies keep their interpolation transform as it was. For the others damping
        // comes first, so that the prediction uses the damped velocity.
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

std::unique_ptr<btDiscreteDynamicsWorld> NewMovingObjectsWorld(btDispatcher* dispatcher,
                                                               btBroadphaseInterface* broadphase,
                                                               btConstraintSolver* solver,
                                                               btCollisionConfiguration* configuration) {
    return std::make_unique<MovingObjectsWorld>(dispatcher, broadphase, solver, configuration);
}

}  // namespace platform::detail
