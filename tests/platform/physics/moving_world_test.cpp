// The world that leaves static geometry out of its per-step passes must step exactly as
// Bullet's own world does: the same scene, built the same way in both, is compared bit for
// bit after every step, through falling, stacking, sleeping, being knocked awake, a kinematic
// pusher, and objects added and removed on the way (which reorders the world's objects).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

// The physics layer's world, made by the library (its header is private to the layer).
namespace platform::detail {
std::unique_ptr<btDiscreteDynamicsWorld> NewMovingObjectsWorld(btDispatcher* dispatcher,
                                                               btBroadphaseInterface* broadphase,
                                                               btConstraintSolver* solver,
                                                               btCollisionConfiguration* configuration);
}  // namespace platform::detail

namespace {

struct Rig {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape floorShape{btVector3(40.0f, 0.5f, 40.0f)};
    btSphereShape ball{0.4f};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* kinematic = nullptr;

    explicit Rig(bool moving) {
        if (moving) {
            world =
                platform::detail::NewMovingObjectsWorld(&dispatcher, &broadphase, &solver, &configuration);
        } else {
            world =
                std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &configuration);
        }
        world->setForceUpdateAllAabbs(false);
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    ~Rig() {
        for (int i = world->getNumCollisionObjects() - 1; i >= 0; --i)
            world->removeCollisionObject(world->getCollisionObjectArray()[i]);
    }

    // Static geometry as the physics layer adds it: asleep, flagged static.
    void AddStatic(btCollisionShape* shape, const btVector3& at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        object->setActivationState(ISLAND_SLEEPING);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world->addCollisionObject(object.get());
        statics.push_back(std::move(object));
    }
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        body->setSleepingThresholds(0.05f, 0.05f);
        world->addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    void Build() {
        AddStatic(&floorShape, btVector3(0, -0.5f, 0));
        // Static posts among the bodies, so that the moving objects sit between static ones
        // in the world's order.
        for (int i = 0; i < 6; ++i) {
            AddStatic(&box, btVector3(-10.0f + 4.0f * i, 0.5f, 6.0f));
            AddBody(&box, 2.0f, btVector3(-10.0f + 4.0f * i, 3.0f + 0.3f * i, 0.0f));
            AddBody(&box, 1.0f, btVector3(-10.0f + 4.0f * i + 0.2f, 4.2f + 0.3f * i, 0.1f));
        }
        kinematic = AddBody(&box, 0.0f, btVector3(-14.0f, 0.5f, 3.0f));
        kinematic->setCollisionFlags(kinematic->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        kinematic->setActivationState(DISABLE_DEACTIVATION);
    }

    void Step(int step) {
        if (step < 360) {  // the pusher slides along the row of posts, then stops
            btTransform t = kinematic->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
            kinematic->setWorldTransform(t);
        }
        if (step == 200) {  // a ball thrown into the sleeping stacks
            btRigidBody* ball0 = AddBody(&ball, 5.0f, btVector3(12.0f, 1.0f, 0.0f));
            ball0->setLinearVelocity(btVector3(-15.0f, 0.0f, 0.0f));
        }
        if (step == 300) {  // a body leaves: the last object takes its place in the world's order
            world->removeRigidBody(bodies[3].get());
            AddStatic(&box, btVector3(3.0f, 0.5f, -4.0f));
        }
        world->stepSimulation(1.0f / 60.0f, 0, 1.0f / 60.0f);
    }
};

bool SameBits(const btVector3& a, const btVector3& b) { return std::memcmp(&a, &b, sizeof(float) * 3) == 0; }

TEST(MovingObjectsWorld, StepsBitForBitAsBulletsOwnWorld) {
    Rig plain(false), moving(true);
    plain.Build();
    moving.Build();
    std::vector<int> sleeps(plain.bodies.size() + 1, 0), wakes(plain.bodies.size() + 1, 0);
    std::vector<bool> asleep(plain.bodies.size() + 1, false);
    for (int step = 0; step < 700; ++step) {
        plain.Step(step);
        moving.Step(step);
        ASSERT_EQ(plain.bodies.size(), moving.bodies.size());
        for (std::size_t i = 0; i < plain.bodies.size(); ++i) {
            const btRigidBody& a = *plain.bodies[i];
            const btRigidBody& b = *moving.bodies[i];
            ASSERT_TRUE(SameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin()))
                << "body " << i << " at step " << step;
            for (int r = 0; r < 3; ++r) {
                ASSERT_TRUE(
                    SameBits(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r]))
                    << "body " << i << " at step " << step;
            }
            ASSERT_TRUE(SameBits(a.getLinearVelocity(), b.getLinearVelocity()))
                << "body " << i << " step " << step;
            ASSERT_EQ(a.getActivationState(), b.getActivationState()) << "body " << i << " at step " << step;
            const bool now = a.getActivationState() == ISLAND_SLEEPING;
            if (now && !asleep[i]) ++sleeps[i];
            if (!now && asleep[i]) ++wakes[i];
            asleep[i] = now;
        }
    }
    // The run went through what it is for: bodies fell asleep, and some were knocked awake.
    int slept = 0, woken = 0;
    for (std::size_t i = 0; i < sleeps.size(); ++i) {
        slept += sleeps[i] > 0 ? 1 : 0;
        woken += wakes[i] > 0 ? 1 : 0;
    }
    EXPECT_GE(slept, 6);
    EXPECT_GE(woken, 2);
}

}  // namespace
