#pragma once
// A Bullet world whose per-step passes over its objects visit only those that can move.
//
// Bullet's own world walks every collision object several times a step (bounds refresh,
// kinematic state, the islands' tags), although static geometry is never active and a map
// has thousands of pieces of it. This world keeps, in the world's own order, the objects that
// are not plain static geometry, and runs those passes over them alone: each pass does to
// them what Bullet's does, and leaves static geometry as Bullet's leaves it (no island, no
// solver body), so a step gives the same answer as Bullet's own world.
//
// Plain static geometry is a collision object that is no rigid body, carries the static flag
// and sleeps when it is added; it must never be activated (Bullet's own activate() leaves
// static objects alone). Its bounds are refreshed by whoever moves it (updateSingleAabb).
// A sleeping body has no velocity, so its integration is not predicted either.

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class MovingObjectsWorld final : public btDiscreteDynamicsWorld {
public:
    MovingObjectsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                       btConstraintSolver* solver, btCollisionConfiguration* configuration);
    ~MovingObjectsWorld() override;

    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^
                                       btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

    void updateAabbs() override;

    // The objects that are not plain static geometry, in the world's order.
    const std::vector<btCollisionObject*>& MovingObjects();

protected:
    void saveKinematicState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    class Islands;
    std::unique_ptr<Islands> islands_;
    std::vector<btCollisionObject*> moving_;
    bool listed_ = false;  ///< moving_ matches the world's objects
};

// Plain static geometry, as MovingObjectsWorld leaves out of its passes.
bool IsPlainStatic(const btCollisionObject& object);

// A new MovingObjectsWorld as a Bullet world (what its test compares with Bullet's own).
std::unique_ptr<btDiscreteDynamicsWorld> NewMovingObjectsWorld(btDispatcher* dispatcher,
                                                               btBroadphaseInterface* broadphase,
                                                               btConstraintSolver* solver,
                                                               btCollisionConfiguration* configuration);

}  // namespace platform::detail
