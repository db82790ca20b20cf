// Bodies, colliders, contacts, triggers and queries in the physics world.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"

namespace {

using namespace platform;

// Counts what reaches one object.
class ContactLog : public Behaviour {
public:
    int collisionEnter = 0, collisionStay = 0, collisionExit = 0;
    int triggerEnter = 0, triggerStay = 0, triggerExit = 0;
    Vector3 enterImpulse{0.0f};
    std::string lastOtherTag;
    void OnCollisionEnter(const Collision& c) override {
        ++collisionEnter;
        enterImpulse = c.impulse;
        lastOtherTag = c.gameObject->tag;
    }
    void OnCollisionStay(const Collision&) override { ++collisionStay; }
    void OnCollisionExit(const Collision&) override { ++collisionExit; }
    void OnTriggerEnter(Collider& other) override {
        ++triggerEnter;
        lastOtherTag = other.gameObject().tag;
    }
    void OnTriggerStay(Collider&) override { ++triggerStay; }
    void OnTriggerExit(Collider&) override { ++triggerExit; }
};

class PhysicsWorldTest : public ::testing::Test {
protected:
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) loop.Tick(Time::fixedDeltaTime);
    }
    // A flat static square of triangles at height y (exact for rays, unlike a big box).
    SceneObject* FlatGround(float halfSize = 100.0f, float y = 0.0f) {
        SceneObject* g = scene.CreateObject("ground");
        g->tag = "ground";
        g->transform().SetPosition({0, y, 0});
        auto* mesh = g->AddComponent<MeshCollider>();
        mesh->vertices = {{-halfSize, 0, -halfSize},
                          {halfSize, 0, -halfSize},
                          {halfSize, 0, halfSize},
                          {-halfSize, 0, halfSize}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        mesh->Rebuild();
        return g;
    }
    RigidBody* Box(const std::string& name, const Vector3& position, const Vector3& size = {1, 1, 1},
                   float mass = 10) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->size = size;
        auto* body = o->AddComponent<RigidBody>();
        body->SetMass(mass);
        return body;
    }

    Scene scene;
    FrameLoop loop{scene};
    PhysicsWorld& world = PhysicsWorld::Of(scene);
};

// Step hooks find their place in the world's list without a search: the places must follow
// every removal, including one made by a hook while the world walks them.
struct CountingHook final : PhysicsStepHook {
    PhysicsWorld* world = nullptr;
    int before = 0;
    int after = 0;
    std::vector<PhysicsStepHook*> removeWhenRun;
    void BeforeWorldStep(float) override {
        ++before;
        for (PhysicsStepHook* h : std::exchange(removeWhenRun, {})) world->RemoveHook(h);
    }
    void AfterWorldStep(float) override { ++after; }
};

TEST(PhysicsStepHooks, RunOnceEachStepWhileAddedWhateverTheOrderOfAddingAndRemoving) {
    PhysicsWorld world;
    std::vector<CountingHook> hooks(6);
    for (CountingHook& h : hooks) {
        h.world = &world;
        world.AddHook(&h);
    }
    world.AddHook(&hooks[2]);  // twice: still once a step
    struct Round {
        std::vector<int> remove, add;
        std::vector<int> removedByHook3;  // removed while the world walks the hooks
        std::vector<int> runs;            // BeforeWorldStep calls of each hook so far
        std::vector<int> afters;          // AfterWorldStep calls
    };
    const Round rounds[] = {
        {{}, {}, {}, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
        {{1, 4}, {}, {}, {2, 1, 2, 2, 1, 2}, {2, 1, 2, 2, 1, 2}},
        // 0 has run this step before 3 removes it; 5 has not and is skipped.
        {{}, {1}, {0, 5}, {3, 2, 3, 3, 1, 2}, {2, 2, 3, 3, 1, 2}},
        {{2}, {4, 5}, {}, {3, 3, 3, 4, 2, 3}, {2, 3, 3, 4, 2, 3}},
        {{3, 4, 5, 1}, {0, 2}, {}, {4, 3, 4, 4, 2, 3}, {3, 3, 4, 4, 2, 3}},
        {{0, 2, 0}, {}, {}, {4, 3, 4, 4, 2, 3}, {3, 3, 4, 4, 2, 3}},
    };
    for (const Round& r : rounds) {
        for (int i : r.remove) world.RemoveHook(&hooks[static_cast<std::size_t>(i)]);
        for (int i : r.add) world.AddHook(&hooks[static_cast<std::size_t>(i)]);
        for (int i : r.removedByHook3) hooks[3].removeWhenRun.push_back(&hooks[static_cast<std::size_t>(i)]);
        world.PhysicsStep(0.02f);
        for (std::size_t i = 0; i < hooks.size(); ++i) {
            EXPECT_EQ(hooks[i].before, r.runs[i]) << "hook " << i;
            EXPECT_EQ(hooks[i].after, r.afters[i]) << "hook " << i;
        }
    }
}

TEST_F(PhysicsWorldTest, BoxDroppedOnAMeshPlaneSettlesAndStaysWithinAMillimetre) {
    FlatGround();
    RigidBody* box = Box("box", {0, 2, 0});
    Step(150);  // 3 s to fall and settle
    const Vector3 settled = box->position();
    EXPECT_NEAR(settled.y, 0.5f, 0.02f);
    float worst = 0.0f;
    for (int i = 0; i < 500; ++i) {  // 10 s
        Step();
        worst = std::max(worst, glm::length(box->position() - settled));
    }
    EXPECT_LT(worst, 0.001f);
}

TEST_F(PhysicsWorldTest, BoxDroppedOnATerrainSettlesAndStaysWithinAMillimetre) {
    SceneObject* t = scene.CreateObject("terrain");
    t->transform().SetPosition({-50, 0, -50});  // the terrain's origin is its corner
    auto data = TerrainData::Flat(65, {100, 20, 100});
    for (float& h : data->heights) h = 0.1f;  // 2 m up everywhere
    t->AddComponent<TerrainCollider>()->terrainData = data;
    t->GetComponent<TerrainCollider>()->Rebuild();
    RigidBody* box = Box("box", {3, 4, 7});
    Step(150);
    const Vector3 settled = box->position();
    EXPECT_NEAR(settled.y, 2.5f, 0.02f);
    float worst = 0.0f;
    for (int i = 0; i < 500; ++i) {
        Step();
        worst = std::max(worst, glm::length(box->position() - settled));
    }
    EXPECT_LT(worst, 0.001f);
}

TEST_F(PhysicsWorldTest, CollisionReportsTheImpulseOfAKnownDrop) {
    FlatGround();
    RigidBody* box = Box("box", {0, 0.5f + 1.25f, 0}, {1, 1, 1}, 20);
    auto* log = box->gameObject().AddComponent<ContactLog>();
    Step(100);
    ASSERT_EQ(log->collisionEnter, 1);
    EXPECT_EQ(log->lastOtherTag, "ground");
    // Falling 1.25 m: v = sqrt(2 g h) ≈ 4.95 m/s; stopping it takes m v ≈ 99 N·s, upwards.
    const float expected = 20.0f * std::sqrt(2.0f * 9.81f * 1.25f);
    EXPECT_NEAR(log->enterImpulse.y, expected, 0.1f * expected);
    EXPECT_GT(log->collisionStay, 50);
    EXPECT_EQ(log->collisionExit, 0);
}

TEST_F(PhysicsWorldTest, TriggerReportsEnterOnceStayEachStepAndExitOnce) {
    SceneObject* zone = scene.CreateObject("zone");
    zone->tag = "benzin";
    zone->transform().SetPosition({0, 0, 10});
    auto* trigger = zone->AddComponent<BoxCollider>();
    trigger->size = {4, 4, 2};
    trigger->isTrigger = true;
    trigger->Rebuild();
    auto* zoneLog = zone->AddComponent<ContactLog>();

    RigidBody* car = Box("car", {0, 0, 0});
    car->useGravity = false;
    auto* carLog = car->gameObject().AddComponent<ContactLog>();
    car->SetVelocity({0, 0, 5});  // through the 2 m zone in 0.6 s (box 1 m long)
    Step(150);
    EXPECT_EQ(carLog->triggerEnter, 1);
    EXPECT_EQ(carLog->triggerExit, 1);
    EXPECT_EQ(carLog->lastOtherTag, "benzin");
    EXPECT_EQ(zoneLog->triggerEnter, 1);
    EXPECT_EQ(zoneLog->triggerExit, 1);
    // Overlapping for (2 + 1) m at 5 m/s = 0.6 s = 30 steps, give or take the edges.
    EXPECT_NEAR(carLog->triggerStay, 29, 2);
    EXPECT_EQ(carLog->collisionEnter, 0);  // a trigger never pushes
    EXPECT_NEAR(car->velocity().z, 5.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, KinematicBodyHoldsStillAndIsNotPushed) {
    FlatGround();
    RigidBody* wall = Box("wall", {0, 1, 0}, {4, 2, 1});
    wall->SetKinematic(true);
    RigidBody* ball = Box("ball", {0, 1, -3});
    ball->useGravity = false;
    ball->SetVelocity({0, 0, 10});
    Step(50);
    EXPECT_NEAR(glm::length(wall->position() - Vector3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_LT(ball->position().z, -0.9f);  // stopped (or bounced) at the wall's face
    EXPECT_EQ(glm::length(wall->velocity()), 0.0f);
}

TEST_F(PhysicsWorldTest, TeleportMovesTheBodyAndKeepsItsVelocity) {
    RigidBody* box = Box("box", {0, 10, 0});
    box->useGravity = false;
    box->SetVelocity({1, 0, 0});
    Step();
    box->SetPosition({100, 5, 0});
    Step();
    EXPECT_NEAR(box->position().x, 100.02f, 1e-3f);
    EXPECT_NEAR(box->position().y, 5.0f, 1e-4f);
    box->transform().SetPosition({-3, 2, 1});  // moving the transform is a teleport too
    Step();
    EXPECT_NEAR(box->position().x, -2.98f, 1e-3f);
}

TEST_F(PhysicsWorldTest, DragDampsVelocityPerStep) {
    RigidBody* box = Box("box", {0, 10, 0});
    box->useGravity = false;
    box->drag = 0.5f;
    box->angularDrag = 1.0f;
    box->SetVelocity({10, 0, 0});
    box->SetAngularVelocity({0, 2, 0});
    Step(50);
    EXPECT_NEAR(box->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 0.5f * 0.02f), 50.0f), 1e-3f);
    EXPECT_NEAR(box->angularVelocity().y, 2.0f * std::pow(1.0f / (1.0f + 0.02f), 50.0f), 1e-3f);
    box->maxAngularVelocity = 1.0f;
    box->SetAngularVelocity({0, 5, 0});
    Step();
    EXPECT_NEAR(glm::length(box->angularVelocity()), 1.0f, 1e-4f);
}

TEST_F(PhysicsWorldTest, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedVelocity;  // after one step of a 2 kg body pushed with 10
    };
    const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    int i = 0;
    for (const Case& c : cases) {
        RigidBody* body = Box("b" + std::to_string(i), {10.0f * static_cast<float>(i), 50, 0}, {1, 1, 1}, 2);
        ++i;
        body->useGravity = false;
        Step();  // built into the world
        body->AddForce({10, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(body->velocity().x, c.expectedVelocity, 1e-4f) << static_cast<int>(c.mode);
    }
}

TEST_F(PhysicsWorldTest, ChildCollidersJoinTheParentBodyAndShiftTheCentreOfMass) {
    SceneObject* car = scene.CreateObject("car");
    car->transform().SetPosition({0, 5, 0});
    auto* body = car->AddComponent<RigidBody>();
    body->useGravity = false;
    SceneObject* front = scene.CreateObject("front", &car->transform());
    front->transform().SetLocalPosition({0, 0, 1});
    front->AddComponent<BoxCollider>();
    Step();
    EXPECT_NEAR(body->centerOfMass().z, 1.0f, 1e-4f);
    EXPECT_EQ(front->GetComponent<BoxCollider>()->attachedRigidbody(), body);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 10, 1}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider, front->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.rigidbody(), body);
    body->SetCenterOfMass({0, -0.5f, 0});
    EXPECT_NEAR(body->worldCenterOfMass().y, 4.5f, 1e-4f);
}

TEST_F(PhysicsWorldTest, RaycastsHonourLayersTriggersAndTheIgnoredBody) {
    FlatGround();
    SceneObject* zone = scene.CreateObject("zone");
    zone->transform().SetPosition({0, 2, 0});
    auto* trigger = zone->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->Rebuild();
    RigidBody* box = Box("box", {0, 5, 0});
    box->gameObject().layer = 8;
    box->useGravity = false;
    Step();

    // Rays stay off the ground's diagonal seam, where they would hit both triangles.
    const Vector3 top{0.2f, 10, 0.1f};
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast(top, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.collider->gameObject().name, "box");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(world.Raycast(top, {0, -1, 0}, hit, 20, ~(1u << 8)));
    EXPECT_EQ(hit.collider->gameObject().name, "ground");
    ASSERT_TRUE(world.Raycast(top, {0, -1, 0}, hit, 20, kAllLayers, QueryTriggerInteraction::Ignore, box));
    EXPECT_EQ(hit.collider->gameObject().name, "ground");
    ASSERT_TRUE(world.Raycast(top, {0, -1, 0}, hit, 20, ~(1u << 8), QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject().name, "zone");
    EXPECT_FALSE(world.Raycast(top, {0, 1, 0}, hit, 20));
    EXPECT_EQ(world.RaycastAll(top, {0, -1, 0}, 20, kAllLayers, QueryTriggerInteraction::Collide).size(), 3u);

    ASSERT_TRUE(world.SphereCast(top, 0.5f, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-2f);  // the sphere's surface meets the box top
    EXPECT_EQ(world.OverlapSphere({3, 0, 2}, 0.1f).size(), 1u);
    EXPECT_EQ(world.OverlapBox({0, 5, 0}, {0.2f, 0.2f, 0.2f}, kQuaternionIdentity).size(), 1u);
}

TEST_F(PhysicsWorldTest, LayerMatrixStopsCollisions) {
    FlatGround();
    RigidBody* box = Box("box", {0, 2, 0});
    box->gameObject().layer = 9;
    world.IgnoreLayerCollision(0, 9);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 0));
    Step(100);
    EXPECT_LT(box->position().y, -5.0f);  // fell through the ground
}

TEST_F(PhysicsWorldTest, BadValuesAreRefusedWithAnErrorNamingTheObject) {
    RigidBody* box = Box("crate", {0, 5, 0}, {1, 1, 1}, 10);
    LogCapture log;
    const float nan = std::nanf("");
    box->SetMass(0.0f);
    box->SetMass(-5.0f);
    box->SetMass(nan);
    box->AddForce({nan, 0, 0});
    box->SetVelocity({0, nan, 0});
    box->SetPosition({nan, 0, 0});
    EXPECT_EQ(log.Count(LogLevel::Error), 6);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "crate"));
    EXPECT_FLOAT_EQ(box->mass(), 10.0f);
    Step(10);
    const Vector3 p = box->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(PhysicsWorldTest, DestroyingABodyLeavesItsCollidersAsStaticGeometry) {
    RigidBody* box = Box("box", {0, 5, 0});
    box->useGravity = false;
    Step();
    Destroy(box);
    Step(5);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0.2f, 10, 0.1f}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// Static geometry comes and goes (a map's objects enabled, disabled, destroyed and made anew,
// which may reuse a destroyed one's address); whatever is left still follows its transform.
TEST_F(PhysicsWorldTest, StaticCollidersFollowTheirTransformsAfterOthersComeAndGo) {
    std::vector<SceneObject*> posts;
    auto post = [&](int i) {
        SceneObject* o = scene.CreateObject("post" + std::to_string(i));
        o->transform().SetPosition({3.0f * static_cast<float>(i), 0.5f, 0});
        o->AddComponent<BoxCollider>();
        return o;
    };
    for (int i = 0; i < 16; ++i) posts.push_back(post(i));
    Step();
    for (int i = 0; i < 12; ++i) posts[static_cast<std::size_t>(i)]->SetActive(false);  // most of the list
    posts[2]->SetActive(true);
    posts[4]->SetActive(true);
    for (int i : {5, 6, 13}) {
        scene.DestroyImmediate(*posts[static_cast<std::size_t>(i)]);
        posts[static_cast<std::size_t>(i)] = post(i);
    }
    Step();
    for (SceneObject* o : posts) o->transform().SetPosition(o->transform().position() + Vector3(0, 0, 10));
    Step();

    for (int i = 0; i < 16; ++i) {
        const bool live = posts[static_cast<std::size_t>(i)]->activeSelf();
        const float x = 3.0f * static_cast<float>(i) + 0.1f;
        RaycastHit hit;
        EXPECT_EQ(world.Raycast({x, 5, 10.1f}, {0, -1, 0}, hit, 10), live) << "post " << i;
        EXPECT_FALSE(world.Raycast({x, 5, 0.1f}, {0, -1, 0}, hit, 10)) << "post " << i << " left behind";
    }
}

// A static collider under a parent is placed anew when the parent moves, whether or not
// someone read the collider's own pose between the move and the step.
TEST_F(PhysicsWorldTest, StaticCollidersFollowAMovedParentWhetherOrNotTheirPoseWasReadBetween) {
    for (const bool readBetween : {false, true}) {
        SceneObject* base = scene.CreateObject(readBetween ? "read base" : "base");
        SceneObject* post = scene.CreateObject("post", &base->transform());
        post->transform().SetLocalPosition({0, 0.5f, 0});
        post->AddComponent<BoxCollider>();
        const float z = readBetween ? 20.0f : 0.0f;
        base->transform().SetPosition({0, 0, z});
        Step(3);
        (void)post->transform().position();  // settled, and read
        Step();
        base->transform().SetPosition({0, 0, z + 5});
        if (readBetween) (void)post->transform().position();
        Step();
        RaycastHit hit;
        EXPECT_TRUE(world.Raycast({0.1f, 5, z + 5.1f}, {0, -1, 0}, hit, 10)) << readBetween;
        EXPECT_FALSE(world.Raycast({0.1f, 5, z + 0.1f}, {0, -1, 0}, hit, 10))
            << readBetween << " left behind";
    }
}

}  // namespace

namespace {

// Static geometry and sleeping bodies are left out of the per-step bounds refresh and out of
// the narrow phase; what code moves must still collide where it now is.
TEST_F(PhysicsWorldTest, StaticGeometryMovedByCodeAndSleepingBodiesCollideWhereTheyAre) {
    FlatGround();
    RigidBody* resting = Box("resting", {0, 0.5f, 0});
    Step(200);
    ASSERT_TRUE(resting->IsSleeping());
    // A static shelf moved from far away to above the origin: a box dropped on it lands on it.
    SceneObject* shelf = scene.CreateObject("shelf");
    shelf->transform().SetPosition({50, 3, 50});
    auto* board = shelf->AddComponent<BoxCollider>();
    board->size = {4, 0.2f, 4};
    board->Rebuild();
    Step();
    shelf->transform().SetPosition({10, 3, 0});
    RigidBody* dropped = Box("dropped", {10, 5, 0});
    Step(150);
    EXPECT_NEAR(dropped->position().y, 3.6f, 0.03f);
    // A sleeping body teleported above the shelf wakes and lands on it too.
    resting->SetPosition({11, 6, 1});
    Step(150);
    EXPECT_NEAR(resting->position().y, 3.6f, 0.03f);
    // A body asleep on the ground is pushed by one that runs into it.
    RigidBody* target = Box("target", {-10, 0.5f, 0});
    Step(200);
    ASSERT_TRUE(target->IsSleeping());
    RigidBody* bullet = Box("bullet", {-14, 0.5f, 0});
    bullet->SetVelocity({8, 0, 0});
    Step(50);
    EXPECT_GT(target->position().x, -9.5f);
}

// A body put to sleep where it is set down stays put, asleep, from its first step, and costs
// the world no contacts; it still wakes when hit, and a velocity given before the step wins.
TEST_F(PhysicsWorldTest, BodyPutToSleepStartsAsleepWhereItStandsAndWakesWhenDisturbed) {
    FlatGround();
    RigidBody* resting = Box("resting", {0, 0.5f, 0});
    resting->Sleep();
    RigidBody* floating = Box("floating", {5, 3, 0});
    floating->Sleep();
    RigidBody* kicked = Box("kicked", {-5, 0.5f, 0});
    kicked->Sleep();
    kicked->SetVelocity({0, 0, 3});  // after the request: it is cancelled
    auto* log = resting->gameObject().AddComponent<ContactLog>();
    Step();
    EXPECT_TRUE(resting->IsSleeping());
    EXPECT_TRUE(floating->IsSleeping());
    EXPECT_FALSE(kicked->IsSleeping());
    Step(100);
    EXPECT_EQ(resting->position(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(floating->position(), Vector3(5, 3, 0));  // asleep in the air until disturbed
    EXPECT_GT(kicked->position().z, 0.5f);
    EXPECT_EQ(log->collisionEnter, 0);  // never reached the narrow phase
    // Hit by an awake body, it wakes and is pushed.
    RigidBody* bullet = Box("bullet", {-3, 0.5f, 0.0f});
    bullet->SetVelocity({8, 0, 0});
    Step(60);
    EXPECT_GT(resting->position().x, 0.3f);
    EXPECT_EQ(log->collisionEnter, 2);  // the bullet, and the ground once awake
    // Woken by code, the floating one falls.
    floating->WakeUp();
    Step(100);
    EXPECT_NEAR(floating->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsWorldTest, RestingPairIsQuietWhileAsleepAndReportsAgainWhenItWakesAndLeaves) {
    FlatGround();
    RigidBody* box = Box("box", {0, 0.6f, 0});
    auto* log = box->gameObject().AddComponent<ContactLog>();
    Step(300);
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_EQ(log->collisionEnter, 1);
    const int stays = log->collisionStay;
    Step(50);  // asleep: no stay, and the pair is kept (no exit, no second enter)
    EXPECT_EQ(log->collisionStay, stays);
    EXPECT_EQ(log->collisionEnter, 1);
    EXPECT_EQ(log->collisionExit, 0);
    // Woken in place, it touches again and stays are sent again, with no new enter.
    box->WakeUp();
    Step(5);
    EXPECT_GT(log->collisionStay, stays);
    EXPECT_EQ(log->collisionEnter, 1);
    // Woken and sent up off the ground: the pair ends with one exit.
    box->useGravity = false;
    box->SetVelocity({0, 4, 0});
    Step(10);
    EXPECT_EQ(log->collisionExit, 1);
    EXPECT_EQ(log->collisionEnter, 1);
}

}  // namespace
