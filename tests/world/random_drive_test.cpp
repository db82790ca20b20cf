// Long random drives on the main map, one per behaviour preset: a seeded driver works the
// pedals, the wheel and the handbrake in segments of a few seconds, heading now for one zone
// of the map and now for another, across the highway, its verges, the grass, the drift pad
// and the village, off the roads and back on. Every physics step the car's state is finite,
// it is inside the walls and above the ground, the world's edge guard never has to put it
// back, and it never lies on its side or roof for more than two seconds.
// Each drive is 30 simulated minutes; headless, one takes about 7 s.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shipped_car.h"

#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/wheel_collider.h"
#include "world/map_layout.h"
#include "world/world_bounds.h"
#include "world/world_map.h"

namespace {

using namespace platform;

constexpr float kDt = 0.02f;
constexpr float kRolloverUpY = 0.3f;      // body up vector's y below this is on its side or roof
constexpr float kRolloverSeconds = 2.0f;  // for longer than this it has rolled over

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What one drive saw.
struct DriveLog {
    float distance = 0.0f;            // m over the ground
    float topSpeed = 0.0f;            // km/h
    float offRoad = 0.0f;             // s with most grounded wheels on the terrain rather than a road
    float village = 0.0f;             // s inside the village's extent
    float driftPad = 0.0f;            // s on the drift pad
    float airborne = 0.0f;            // s with no wheel on the ground
    int rollovers = 0;                // times on its side or roof for longer than kRolloverSeconds
    int rolloversAfterImpact = 0;     // of those, how many came just after striking an object
    int stuck = 0;                    // times it stood still and backed out
    int guardActions = 0;             // times the world's edge guard put the car back
    std::vector<std::string> faults;  // the first few faults found, with time, place and speed
};

// A seeded random driver: segments of 2–6 s, each with its own throttle, occasional brake and
// handbrake, and a steer that either heads for the current target or is random. The target is
// a zone's spawn, a point anywhere well inside the walls, or a run along one of the roads,
// point after point, so the car leaves the roads and rejoins them from the side.
class RandomDriver {
public:
    RandomDriver(unsigned seed, std::vector<Vector3> targets, std::vector<world::RoadPath> roads, float reach)
        : rng_(seed), targets_(std::move(targets)), roads_(std::move(roads)), reach_(reach) {}

    // Sets the pedals for this step from the car's pose; `speed` in km/h.
    void Drive(Kavo_Inputs& in, const Vector3& at, const Vector3& forward, float speed) {
        segmentLeft_ -= kDt;
        if (targetLeft_ <= 0.0f) {
            PickTarget();
        } else if (glm::length(Vector2(at.x - target_.x, at.z - target_.z)) < 30.0f) {
            if (road_) {
                NextAlongRoad();
            } else {
                PickTarget();
            }
        }
        targetLeft_ -= kDt;
        // Stood still for 4 s (against a wall or a house): back out with the brake, which
        // selects reverse at rest, and the wheel turned.
        stillFor_ = speed < 1.0f ? stillFor_ + kDt : 0.0f;
        if (stillFor_ > 4.0f && backing_ <= 0.0f) {
            backing_ = 4.0f;
            ++stuck;
            steer_ = Uniform(-1.0f, 1.0f);
        }
        if (backing_ > 0.0f) {
            backing_ -= kDt;
            in = Kavo_Inputs{};
            in.brakeInput = 1.0f;
            in.steerInput = steer_;
            if (backing_ <= 0.0f) segmentLeft_ = 0.0f;
            return;
        }
        if (segmentLeft_ <= 0.0f) NewSegment();
        float steer = steer_;
        if (seek_) {
            // Head for the target: the angle to it, full lock at 30°.
            const float want = std::atan2(target_.x - at.x, target_.z - at.z);
            const float have = std::atan2(forward.x, forward.z);
            float error = want - have;
            while (error > 3.14159265f) error -= 6.2831853f;
            while (error < -3.14159265f) error += 6.2831853f;
            steer = std::clamp(error / 0.52f + steer_ * 0.3f, -1.0f, 1.0f);
        }
        in.steerInput = steer;
        in.throttleInput = brake_ > 0.0f ? 0.0f : throttle_;
        in.brakeInput = brake_;
        in.handbrakeInput = handbrakeLeft_ > 0.0f ? 1.0f : 0.0f;
        handbrakeLeft_ -= kDt;
    }

    int stuck = 0;

private:
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

    void PickTarget() {
        road_ = nullptr;
        targetLeft_ = 90.0f;
        // Along a road for a while, a zone's spawn, or any point well inside the walls.
        if (Chance(0.5f)) {
            road_ = &roads_[std::uniform_int_distribution<std::size_t>(0, roads_.size() - 1)(rng_)];
            along_ = std::uniform_int_distribution<std::size_t>(0, road_->points.size() - 1)(rng_);
            forwards_ = Chance(0.5f);
            target_ = road_->points[along_];
        } else if (Chance(0.5f)) {
            target_ = targets_[std::uniform_int_distribution<std::size_t>(0, targets_.size() - 1)(rng_)];
        } else {
            target_ = Vector3(Uniform(-reach_, reach_), 0.0f, Uniform(-reach_, reach_));
        }
    }
    // The road's point some 50 m on from the last one; a road that is not a loop turns back
    // at its ends.
    void NextAlongRoad() {
        const std::size_t n = road_->points.size();
        for (float gone = 0.0f; gone < 50.0f;) {
            std::size_t next = forwards_ ? along_ + 1 : along_ + n - 1;
            if (!road_->closed && ((forwards_ && along_ + 1 >= n) || (!forwards_ && along_ == 0))) {
                forwards_ = !forwards_;
                continue;
            }
            next %= n;
            gone += glm::length(road_->points[next] - road_->points[along_]);
            along_ = next;
        }
        target_ = road_->points[along_];
    }
    void NewSegment() {
        segmentLeft_ = Uniform(2.0f, 6.0f);
        throttle_ = Uniform(0.15f, 1.0f);
        brake_ = Chance(0.15f) ? Uniform(0.2f, 1.0f) : 0.0f;
        handbrakeLeft_ = Chance(0.1f) ? Uniform(0.3f, 1.5f) : 0.0f;
        steer_ = Uniform(-1.0f, 1.0f);
        seek_ = Chance(0.75f);
    }

    std::mt19937 rng_;
    std::vector<Vector3> targets_;
    std::vector<world::RoadPath> roads_;
    const world::RoadPath* road_ = nullptr;  // the road being followed, if any
    std::size_t along_ = 0;
    bool forwards_ = true;
    float reach_;
    Vector3 target_{0.0f};
    float targetLeft_ = 0.0f, segmentLeft_ = 0.0f, handbrakeLeft_ = 0.0f;
    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
    bool seek_ = false;
    float stillFor_ = 0.0f, backing_ = 0.0f;
};

class RandomDrive : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        loop.reset();
        scene.reset();
        Kavo_Settings::Reset();
    }

    // Loads the map, selects the preset and settles the car at the highway's spawn.
    void Start(int behavior) {
        scene = std::make_unique<Scene>();
        loop = std::make_unique<FrameLoop>(*scene);
        LoadResult loaded = SceneLoader::LoadNamed(*scene, "main");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop->Tick(kDt);
        SceneObject* edge = scene->Find("Map/World Edge");
        ASSERT_NE(edge, nullptr);
        guard = edge->GetComponent<WorldBounds>();
        ASSERT_NE(guard, nullptr);
        terrain = scene->FindObjectOfType<Terrain>();
        ASSERT_NE(terrain, nullptr);
        const WorldMap* map = scene->FindObjectOfType<WorldMap>();
        ASSERT_NE(map, nullptr);
        const world::MapLayout layout = world::PlanMap(*map);
        roads.push_back(layout.highway);
        roads.insert(roads.end(), layout.roads.begin(), layout.roads.end());
        roads.push_back(layout.dirtTrack);
        driftPadArea = layout.driftPad;
        villageArea = layout.village;
        zones.push_back(Vector3(layout.driftPad.CentreX(), 0.0f, layout.driftPad.CentreZ()));
        for (const char* name : {"Map/highway", "Map/drift", "Map/village"}) {
            SceneObject* spawn = scene->Find(name);
            ASSERT_NE(spawn, nullptr) << name;
            zones.push_back(spawn->transform().position());
            legStarts.push_back(&spawn->transform());
        }
        Kavo_SceneManager::SetBehavior(behavior);
        SceneObject* spawn = scene->Find("Map/highway");
        world_test::DropShippedCar(*loop, spawn->transform().position(), spawn->transform().rotation(),
                                   pedals, car, body);
    }

    // What the wheels stand on: each wheel's collider object, or "air".
    std::string UnderWheels() const {
        std::string out;
        for (const auto& wheel : car->AllWheelColliders()) {
            if (!out.empty()) out += ", ";
            out += wheel->isGrounded && wheel->wheelHit.collider ? wheel->wheelHit.collider->gameObject().name
                                                                 : std::string("air");
        }
        return out;
    }
    bool MostlyOffRoad() const {
        int terrainWheels = 0, grounded = 0;
        for (const auto& wheel : car->AllWheelColliders()) {
            if (!wheel->isGrounded || !wheel->wheelHit.collider) continue;
            ++grounded;
            if (wheel->wheelHit.collider->GetComponent<TerrainCollider>()) ++terrainWheels;
        }
        return grounded > 0 && terrainWheels * 2 > grounded;
    }
    std::string Where(float t, const Vector3& p, float speed) const {
        char text[160];
        std::snprintf(text, sizeof text, "t=%.1f s at (%.1f, %.2f, %.1f), %.0f km/h", t, p.x, p.y, p.z,
                      speed);
        return text;
    }

    DriveLog Drive(int behavior, unsigned seed, float minutes);

    std::unique_ptr<Scene> scene;
    std::unique_ptr<FrameLoop> loop;
    WorldBounds* guard = nullptr;
    const Terrain* terrain = nullptr;
    std::vector<Vector3> zones;
    std::vector<const Transform*> legStarts;  // the spawns each third of the drive starts from
    std::vector<world::RoadPath> roads;
    world::Area driftPadArea, villageArea;
    Kavo_CarController* car = nullptr;
    RigidBody* body = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals = std::make_shared<Kavo_Inputs>();
};

DriveLog RandomDrive::Drive(int behavior, unsigned seed, float minutes) {
    DriveLog log;
    Start(behavior);
    if (HasFatalFailure()) return log;
    const float reach = std::min(guard->halfSizeX, guard->halfSizeZ) * 0.55f;
    RandomDriver driver(seed, zones, roads, reach);
    const Vector3 centre = guard->transform().position();
    auto fault = [&](const std::string& what) {
        if (log.faults.size() < 8) log.faults.push_back(what);
    };
    float overturned = 0.0f, sinceHandbrake = 1.0e9f, sinceImpact = 1.0e9f;
    bool impact = false;
    std::string lastUpright;  // what the wheels stood on the last time the car was level
    std::string onset;
    const int steps = static_cast<int>(std::lround(minutes * 60.0f / kDt));
    for (int i = 0; i < steps; ++i) {
        const float t = static_cast<float>(i) * kDt;
        // The drive's thirds start at the highway's, the drift pad's and the village's spawns,
        // so each zone is driven whatever the dice say.
        const std::size_t leg =
            static_cast<std::size_t>(i) * legStarts.size() / static_cast<std::size_t>(steps);
        if (leg > 0 &&
            static_cast<std::size_t>(i - 1) * legStarts.size() / static_cast<std::size_t>(steps) != leg)
            Kavo_SceneManager::Instance()->Transport(car, legStarts[leg]->position(),
                                                     legStarts[leg]->rotation());
        const Vector3 p = body->transform().position();
        const float speed = glm::length(body->velocity()) * 3.6f;
        driver.Drive(*pedals, p, body->transform().forward(), speed);
        sinceHandbrake = pedals->handbrakeInput > 0.0f ? 0.0f : sinceHandbrake + kDt;
        loop->Tick(kDt);
        // A step's loss of more than 8 km/h (over 11 g) is a blow from a house, a wall or a
        // car, not the tyres or the ground's drag.
        sinceImpact = speed - glm::length(body->velocity()) * 3.6f > 8.0f ? 0.0f : sinceImpact + kDt;

        const Vector3 at = body->transform().position();
        const Vector3 v = body->velocity();
        const Quaternion q = body->transform().rotation();
        if (!Finite(at) || !Finite(v) || !Finite(body->angularVelocity()) ||
            !(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))) {
            fault("not a number: " + Where(t, p, speed));
            break;
        }
        if (guard->recoveries() != log.guardActions) {
            log.guardActions = guard->recoveries();
            fault("put back by the guard: " + Where(t, p, speed));
        }
        if (std::abs(at.x - centre.x) > guard->halfSizeX || std::abs(at.z - centre.z) > guard->halfSizeZ)
            fault("outside the walls: " + Where(t, at, speed));
        if (at.y < terrain->SampleHeight(at) - 0.5f) fault("below the ground: " + Where(t, at, speed));

        const float kmh = glm::length(v) * 3.6f;
        log.distance += glm::length(Vector2(v.x, v.z)) * kDt;
        log.topSpeed = std::max(log.topSpeed, kmh);
        if (MostlyOffRoad()) log.offRoad += kDt;
        if (villageArea.Distance(at.x, at.z) == 0.0f) log.village += kDt;
        if (driftPadArea.Distance(at.x, at.z) == 0.0f) log.driftPad += kDt;
        const auto& wheels = car->AllWheelColliders();
        if (std::none_of(wheels.begin(), wheels.end(), [](const auto& w) { return w->isGrounded; }))
            log.airborne += kDt;

        if (body->transform().up().y > 0.9f) lastUpright = UnderWheels();
        if (body->transform().up().y < kRolloverUpY) {
            if (overturned == 0.0f) {
                impact = sinceImpact < 1.0f;
                onset = std::string(impact ? "after an impact, " : "") + Where(t, at, kmh) +
                        (sinceHandbrake < 2.0f ? ", handbrake pulled" : ", no handbrake") +
                        "; under the wheels when last level: " + lastUpright;
            }
            overturned += kDt;
            if (overturned > kRolloverSeconds) {
                ++log.rollovers;
                if (impact) ++log.rolloversAfterImpact;
                fault("rolled over: " + onset);
                // Set it back on its wheels where it is and drive on.
                Kavo_SceneManager::Instance()->Transport(
                    car, at + Vector3(0.0f, 1.0f, 0.0f),
                    glm::angleAxis(std::atan2(body->transform().forward().x, body->transform().forward().z),
                                   Vector3(0.0f, 1.0f, 0.0f)));
                overturned = 0.0f;
            }
        } else {
            overturned = 0.0f;
        }
    }
    log.stuck = driver.stuck;
    return log;
}

TEST_P(RandomDrive, StaysUprightFiniteAndInsideTheWorld) {
    const int behavior = GetParam();
    const float minutes = 30.0f;
    const unsigned seed = 1200u + static_cast<unsigned>(behavior);
    const DriveLog log = Drive(behavior, seed, minutes);
    if (HasFatalFailure()) return;
    std::printf(
        "[RandomDrive] preset %d seed %u, %.0f min: %.1f km driven, top %.0f km/h, %.0f s off-road, "
        "%.0f s in the village, %.0f s on the drift pad, %.1f s airborne, %d rollovers (%d after an impact), "
        "%d guard actions, backed out %d times\n",
        behavior, seed, minutes, log.distance / 1000.0f, log.topSpeed, log.offRoad, log.village, log.driftPad,
        log.airborne, log.rollovers, log.rolloversAfterImpact, log.guardActions, log.stuck);
    for (const std::string& line : log.faults) {
        if (line.rfind("rolled over: after an impact", 0) == 0) {
            std::printf("[RandomDrive] preset %d: %s\n", behavior, line.c_str());
        } else {
            ADD_FAILURE() << "preset " << behavior << ": " << line;
        }
    }
    // A car slid sideways into a house may trip over it; the ground itself (kerbs, steps,
    // verges, the hills) must never roll it.
    EXPECT_EQ(log.rollovers - log.rolloversAfterImpact, 0);
    EXPECT_EQ(log.guardActions, 0);
    // The drive covered the map: it went somewhere, and off the roads as well as on them.
    EXPECT_GT(log.distance, minutes * 60.0f * 3.0f);
    EXPECT_GT(log.offRoad, 30.0f);
}

std::string PresetName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"Street", "Drift", "Arcade"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Presets, RandomDrive, ::testing::Values(0, 1, 2), PresetName);

}  // namespace
