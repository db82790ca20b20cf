#pragma once
// The Bullet world the physics world steps. Bullet refreshes the bounds of every object at the
// start of each step, which for a map means recomputing thousands of static objects' boxes that
// have not changed. A static object's box is computed as Bullet does it the first step after
// the object was placed or reshaped (its update revision marks when); after that its broadphase
// proxy is handed back the box it already holds, in the same order as before, so the
// broadphase sees exactly the calls it saw and the simulation stays the same to the bit.

#include <btBulletDynamicsCommon.h>

namespace platform::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* object = m_collisionObjects[i];
            if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            // Plain collision objects (not bodies) flagged static are the static colliders.
            const bool still = proxy && object->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
                               object->isStaticObject();
            // The user index 3 holds the revision (+1) the box was last computed at.
            const int computed = object->getUpdateRevisionInternal() + 1;
            if (still && object->getUserIndex3() == computed) {
                const btVector3 min = proxy->m_aabbMin, max = proxy->m_aabbMax;
                m_broadphasePairCache->setAabb(proxy, min, max, m_dispatcher1);
                continue;
            }
            updateSingleAabb(object);
            if (still) object->setUserIndex3(computed);
        }
    }
};

}  // namespace platform::detail
