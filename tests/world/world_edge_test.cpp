// The world's edge and what stands in a car's way: the default car driven at the walls round
// the map and the proving ground never leaves the world; one that gets out or falls below
// it is put back on a road, upright and at rest; the drift pad's cones are light bodies that
// rest still and get knocked aside; every spawn point faces open ground.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shipped_car.h"

#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"
#include "world/world_bounds.h"

namespace {

using namespace platform;

constexpr float kDt = 0.02f;
constexpr float kG = 9.81f;

class WorldEdge : public ::testing::Test {
protected:
    void TearDown() override {
        loop.reset();
        scene.reset();
        Kavo_Settings::Reset();
    }

    // "main" or "proving_ground", built; its root object's name.
    void Load(const std::string& name) {
        loop.reset();
        scene.reset();
        Kavo_Settings::Reset();
        scene = std::make_unique<Scene>();
        loop = std::make_unique<FrameLoop>(*scene);
        LoadResult loaded = SceneLoader::LoadNamed(*scene, name);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop->Tick(kDt);
        root = name == "main" ? "Map" : "Proving Ground";
        SceneObject* edge = scene->Find(root + "/World Edge");
        ASSERT_NE(edge, nullptr);
        guard = edge->GetComponent<WorldBounds>();
        ASSERT_NE(guard, nullptr);
    }

    // The default car at a pose, settled onto its wheels with the handbrake on.
    void Drop(const Vector3& at, const Quaternion& rotation) {
        world_test::DropShippedCar(*loop, at, rotation, pedals, car, body);
    }
    // The car at a spawn point of the loaded scene.
    void DropAt(const std::string& spawn) {
        SceneObject* point = scene->Find(root + "/" + spawn);
        ASSERT_NE(point, nullptr) << spawn;
        Drop(point->transform().position(), point->transform().rotation());
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) loop->Tick(kDt);
    }
    float SpeedKmh() const { return glm::length(body->velocity()) * 3.6f; }
    float GroundBelow(float x, float z) const {
        const Terrain* terrain = scene->FindObjectOfType<Terrain>();
        return terrain ? terrain->SampleHeight({x, 0.0f, z}) : 0.0f;
    }
    std::vector<RigidBody*> Cones() const {
        std::vector<RigidBody*> out;
        SceneObject* cones = scene->Find("Map/Drift Zone/Cones");
        if (!cones) return out;
        for (Transform* c : cones->transform().children())
            out.push_back(c->gameObject().GetComponent<RigidBody>());
        return out;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<FrameLoop> loop;
    std::string root;
    WorldBounds* guard = nullptr;
    Kavo_CarController* car = nullptr;
    RigidBody* body = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals = std::make_shared<Kavo_Inputs>();
};

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST_F(WorldEdge, FullThrottleAtTheRimNeverLeavesTheWorld) {
    struct Case {
        const char* scene;
        Vector3 start;    // m, on the ground; the car starts this far in from a wall
        Vector3 heading;  // toward the wall
    };
    // The map's walls stand 2000 m from its centre, the proving ground's 2450 m.
    const Case cases[] = {
        {"main", {1350.0f, 0, 0.0f}, {1, 0, 0}},
        {"main", {-1500.0f, 0, 300.0f}, {-1, 0, 0}},
        {"main", {200.0f, 0, 1300.0f}, {0, 0, 1}},
        {"main", {-500.0f, 0, -1300.0f}, {0, 0, -1}},
        {"main", {1300.0f, 0, 1300.0f}, {1, 0, 1}},
        {"proving_ground", {0.0f, 0, 2150.0f}, {0, 0, 1}},
        {"proving_ground", {2150.0f, 0, 500.0f}, {1, 0, 0}},
        {"proving_ground", {-2150.0f, 0, 0.0f}, {-1, 0, 0}},
        {"proving_ground", {0.0f, 0, -2150.0f}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " heading " + std::to_string(c.heading.x) + ", " +
                     std::to_string(c.heading.z));
        Load(c.scene);
        const Vector3 heading = glm::normalize(c.heading);
        Drop({c.start.x, GroundBelow(c.start.x, c.start.z) + 0.8f, c.start.z}, LookRotation(heading));
        pedals->throttleInput = 1.0f;
        float furthest = 0.0f, lowest = 1e9f, fastest = 0.0f;
        bool finite = true;
        for (int i = 0; i < static_cast<int>(90.0f / kDt); ++i) {
            loop->Tick(kDt);
            const Vector3 p = body->position();
            finite = finite && Finite(p);
            furthest = std::max({furthest, std::abs(p.x), std::abs(p.z)});
            lowest = std::min(lowest, p.y - GroundBelow(p.x, p.z));
            fastest = std::max(fastest, glm::length(body->velocity()) * 3.6f);
        }
        std::printf(
            "[Edge] %s from (%.0f, %.0f): up to %.0f km/h, furthest %.1f m from the centre, "
            "lowest %.2f m above the ground, %d put back\n",
            c.scene, c.start.x, c.start.z, fastest, furthest, lowest, guard->recoveries());
        EXPECT_TRUE(finite);
        EXPECT_LT(furthest, guard->halfSizeX);
        EXPECT_GT(lowest, -1.0f);  // never through the ground
    }
}

TEST_F(WorldEdge, ACarOutsideOrBelowTheWorldIsPutBackOnTheNearestRoadAtRest) {
    struct Case {
        const char* scene;
        Vector3 at;        // m, where the car is moved to
        Vector3 nearRoad;  // m, the road point it should come back to (within a few metres)
    };
    const Case cases[] = {
        // Past the map's east wall, south of the east straight's middle: the outer lane
        // there runs north.
        {"main", {2030.0f, 80.0f, -100.0f}, {805.0f, 0.6f, -100.0f}},
        // Fallen below the map near the village: back on the west straight.
        {"main", {-1100.0f, -500.0f, 0.0f}, {-805.0f, 0.6f, 0.0f}},
        // Far below the proving ground's apron: the start line.
        {"proving_ground", {5.0f, -1000.0f, 20.0f}, {0.0f, 0.6f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        Load(c.scene);
        DropAt(c.scene == std::string("main") ? "highway" : "start");
        ASSERT_FALSE(guard->IsOutside(body->position()));
        // Off at full throttle, so the wheels turn when the car leaves the world.
        pedals->throttleInput = 1.0f;
        Run(1.5f);
        pedals->throttleInput = 0.0f;
        float spin = 0.0f;
        for (const auto& wheel : car->AllWheelColliders())
            spin = std::max(spin, std::abs(wheel->WheelCollider()->rpm()));
        ASSERT_GT(spin, 100.0f);
        body->SetPosition(c.at);
        body->SetRotation(Euler(150.0f, 30.0f, 40.0f));  // tumbling
        body->SetVelocity({30.0f, -80.0f, 5.0f});
        body->SetAngularVelocity({3.0f, 1.0f, -2.0f});
        loop->Tick(kDt);
        EXPECT_EQ(guard->recoveries(), 1);
        const Vector3 p = body->position();
        ASSERT_TRUE(Finite(p));
        EXPECT_FALSE(guard->IsOutside(p));
        EXPECT_LT(glm::length(Vector2(p.x - c.nearRoad.x, p.z - c.nearRoad.z)), 6.0f) << p.x << ", " << p.z;
        EXPECT_GT(body->transform().up().y, 0.999f);  // upright
        // At rest, but for the one step of gravity since.
        EXPECT_LT(glm::length(body->velocity()), kG * kDt + 0.05f);
        EXPECT_LT(glm::length(body->angularVelocity()), 0.05f);
        for (const auto& wheel : car->AllWheelColliders()) {
            EXPECT_LT(std::abs(wheel->WheelCollider()->rpm()), 5.0f) << "a wheel kept its spin";
        }
        // It settles onto its wheels on the asphalt and stays there.
        Run(2.0f);
        EXPECT_LT(glm::length(body->velocity()) * 3.6f, 1.0f);
        for (const auto& wheel : car->AllWheelColliders()) EXPECT_TRUE(wheel->isGrounded);
        EXPECT_EQ(guard->recoveries(), 1);
    }
}

TEST_F(WorldEdge, OnTheMapTheCarIsPutBackFacingAlongItsLane) {
    Load("main");
    // Every recovery point lies on the highway's outer lane and faces along the loop.
    ASSERT_GT(guard->recoveryPoints.size(), 100u);
    for (const WorldBounds::RecoveryPoint& point : guard->recoveryPoints) {
        const Vector3 f = point.rotation * Vector3(0, 0, 1);
        EXPECT_NEAR(f.y, 0.0f, 1e-4f);
        // Anticlockwise seen from above: the loop's centre is on the left.
        const Vector3 toCentre = glm::normalize(Vector3(-point.position.x, 0.0f, -point.position.z));
        EXPECT_LT(glm::cross(f, toCentre).y, 0.0f) << point.position.x << ", " << point.position.z;
    }
}

TEST_F(WorldEdge, ConesRestStillAndAsleepOnThePad) {
    Load("main");
    const std::vector<RigidBody*> cones = Cones();
    ASSERT_EQ(cones.size(), 48u);
    for (RigidBody* cone : cones) {
        ASSERT_NE(cone, nullptr);
        EXPECT_GE(cone->mass(), 2.0f);
        EXPECT_LE(cone->mass(), 5.0f);
    }
    Run(5.0f);
    std::vector<Vector3> settled;
    for (RigidBody* cone : cones) settled.push_back(cone->position());
    Run(20.0f);
    int asleep = 0;
    float drift = 0.0f;
    for (std::size_t i = 0; i < cones.size(); ++i) {
        drift = std::max(drift, glm::length(cones[i]->position() - settled[i]));
        asleep += cones[i]->IsSleeping() ? 1 : 0;
        EXPECT_GT(cones[i]->transform().up().y, 0.999f);
        EXPECT_NEAR(cones[i]->position().y, 0.0f, 0.05f);
    }
    std::printf("[Edge] cones: %d of %zu asleep, moved at most %.5f m in 20 s\n", asleep, cones.size(),
                drift);
    EXPECT_EQ(asleep, static_cast<int>(cones.size()));
    EXPECT_LT(drift, 1e-3f);
}

TEST_F(WorldEdge, ACarKnocksAConeAsideAndKeepsItsSpeed) {
    // Into the slalom's first cone, head on and with a front wheel straight at it (the
    // wheels pass over a cone; only the body knocks it).
    struct Case {
        float kmh;     // the speed the car hits the cone at
        float offset;  // m, the car's line to the side of the cone's
    };
    for (const Case& c : {Case{50.0f, 0.0f}, Case{50.0f, 0.75f}, Case{30.0f, 0.0f}, Case{90.0f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.kmh) + " km/h, " + std::to_string(c.offset) + " m aside");
        Load("main");
        RigidBody* cone = nullptr;
        for (RigidBody* candidate : Cones()) {
            const Vector3 p = candidate->position();
            if (std::abs(p.z) < 0.1f && (!cone || p.x < cone->position().x)) cone = candidate;
        }
        ASSERT_NE(cone, nullptr);
        const Vector3 coneAt = cone->position();
        const float runUp = std::max(100.0f, 2.8f * c.kmh);  // m: to the speed, then ten seconds at it
        Drop({coneAt.x - runUp, 0.6f, c.offset}, LookRotation({1, 0, 0}));
        float before = 0.0f, after = 0.0f, coneFastest = 0.0f, coneLowest = 1e9f;
        int hitStep = -1;
        for (int i = 0; i < static_cast<int>(40.0f / kDt); ++i) {
            // Held at the speed, then coasting over the last few metres into the cone.
            const bool near = coneAt.x - body->position().x < 8.0f;
            pedals->throttleInput = near ? 0.0f : std::clamp((c.kmh - SpeedKmh()) * 0.3f, 0.0f, 1.0f);
            const float previous = SpeedKmh();
            loop->Tick(kDt);
            if (hitStep < 0 && glm::length(cone->position() - coneAt) > 0.02f) {
                hitStep = i;
                before = previous;
            }
            if (hitStep < 0) continue;
            coneFastest = std::max(coneFastest, glm::length(cone->velocity()));
            coneLowest = std::min(coneLowest, cone->position().y);
            if (i == hitStep + static_cast<int>(0.5f / kDt)) after = SpeedKmh();
            if (i == hitStep + static_cast<int>(3.0f / kDt)) break;
        }
        ASSERT_GE(hitStep, 0) << "the car never reached the cone";
        const float pushed = glm::length(cone->position() - coneAt);
        const float meanDecel = (before - after) / 3.6f / 0.5f;
        std::printf(
            "[Edge] cone hit at %.1f km/h, %.2f m aside: %.1f km/h 0.5 s later (%.1f %% lost, %.3f g "
            "mean); cone knocked %.1f m, at most %.1f m/s\n",
            before, c.offset, after, 100.0f * (before - after) / before, meanDecel / kG, pushed, coneFastest);
        EXPECT_GT(before, c.kmh - 5.0f);
        EXPECT_GT(after, 0.9f * before);
        EXPECT_GT(pushed, 2.0f);
        // Knocked, never squeezed out between a wheel and the ground at many times the car's speed.
        EXPECT_LT(coneFastest, 2.0f * before / 3.6f);
        EXPECT_GT(coneLowest, -0.3f);
    }
}

TEST_F(WorldEdge, EverySpawnDrivesStraightForFiveSecondsWithoutAHit) {
    struct Case {
        const char* scene;
        const char* spawn;
    };
    const Case cases[] = {
        {"main", "highway"},         {"main", "drift"},
        {"main", "village"},         {"main", "Teleporter Exit"},
        {"proving_ground", "start"}, {"proving_ground", "skidpad"},
        {"proving_ground", "grass"}, {"proving_ground", "gravel"},
        {"proving_ground", "sand"},  {"proving_ground", "mud"},
    };
    {
        // The sweep sees what stands ahead: from the drift spawn moved onto the road's line,
        // the slalom's first cone.
        Load("main");
        const Transform& drift = scene->Find("Map/drift")->transform();
        RaycastHit hit;
        const Vector3 onLine{drift.position().x, 1.1f, 0.0f};
        ASSERT_TRUE(
            PhysicsWorld::Of(*scene).SphereCast(onLine, 0.9f, drift.forward(), hit, 60.0f, kAllLayers));
        EXPECT_EQ(hit.collider->gameObject().name, "Cone");
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + "/" + c.spawn);
        Load(c.scene);
        // Nothing at all within 60 m ahead, cones included: a sphere as wide as the car swept
        // forward at its body's height.
        SceneObject* point = scene->Find(root + "/" + c.spawn);
        ASSERT_NE(point, nullptr);
        const Vector3 ahead = point->transform().forward();
        RaycastHit hit;
        const bool blocked = PhysicsWorld::Of(*scene).SphereCast(
            point->transform().position() + Vector3(0, 0.5f, 0), 0.9f, ahead, hit, 60.0f, kAllLayers);
        EXPECT_FALSE(blocked) << "'" << (blocked ? hit.collider->gameObject().name : "") << "' "
                              << hit.distance << " m ahead";
        DropAt(c.spawn);
        const Vector3 start = body->position();
        const Vector3 forward = body->transform().forward();
        pedals->throttleInput = 1.0f;
        float worst = 0.0f;
        float previous = glm::dot(body->velocity(), forward);
        for (int i = 0; i < static_cast<int>(5.0f / kDt); ++i) {
            loop->Tick(kDt);
            const float along = glm::dot(body->velocity(), forward);
            worst = std::max(worst, (previous - along) / kDt);
            previous = along;
        }
        const float run = glm::dot(body->position() - start, forward);
        std::printf("[Edge] %s/%s: %.0f km/h, %.0f m in 5 s, worst deceleration %.2f g\n", c.scene, c.spawn,
                    glm::length(body->velocity()) * 3.6f, run, worst / kG);
        EXPECT_LT(worst, 1.0f * kG);
        EXPECT_GT(run, 10.0f);  // not pinned
    }
}

}  // namespace
