// Cost of one physics step with N four-wheeled rigs driving steady circles at 25 km/h: ours
// (rigid body + four WheelColliders each, the scene's whole physics step) against Bullet's own
// btRaycastVehicle with the same mass, geometry, suspension, steering, speed hold, ground and
// step length (one stepSimulation per step), timed in the same run, step for step. The ground is
// a height field, flat or with ±5 cm waves; on the waves no wheel of either side finds a plane
// it could skip its ground query on.
//
// Counters: ours_us_per_rig, bullet_us_per_vehicle and ratio (ours / Bullet's); ours_kmh and
// bullet_kmh, each fleet's mean forward speed over the timed steps; ours_tilted and
// bullet_tilted, the share of wheel contacts whose ground normal is not straight up (0 on flat
// ground, most of them on the waves).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "bullet_fleet.h"
#include "drive_ground.h"
#include "wheel_rig.h"

namespace {

using namespace drive_bench;
using Clock = std::chrono::steady_clock;

constexpr int kSettleSteps = 150;  // steps before timing, for the speed holds to settle

// Our rigs on the same ground as the Bullet fleet, each with its own speed hold.
struct RigFleet {
    wheel_rig::World world;
    std::vector<wheel_rig::Rig> rigs;
    std::vector<SpeedHold> holds;

    RigFleet(int count, bool uneven) : holds(static_cast<std::size_t>(count)) {
        world.Terrain(GroundSize(count), GroundResolution(count), 2.0f * kWaveAmplitude,
                      [uneven](float x, float z) { return GroundHeight(uneven, x, z); });
        for (int i = 0; i < count; ++i) {
            const platform::Vector3 at = Slot(i, count);
            wheel_rig::Rig rig =
                world.MakeRig({at.x, GroundHeight(uneven, at.x, at.z) + wheel_rig::Rig::RestHeight(), at.z});
            rig.body->SetVelocity({0.0f, 0.0f, kTargetSpeed});
            rig.Steer(kSteerDegrees);
            rigs.push_back(rig);
        }
    }
    void Drive() {
        for (std::size_t i = 0; i < rigs.size(); ++i) {
            const float pedal = holds[i].Command(rigs[i].forwardSpeed(), kStep);
            rigs[i].Drive(std::max(pedal, 0.0f) * kMaxDriveTorque);
            rigs[i].Brake(std::max(-pedal, 0.0f) * kMaxBrakeTorque);
        }
    }
    int TiltedContacts() const {
        int n = 0;
        for (const wheel_rig::Rig& rig : rigs) {
            for (const platform::WheelCollider* w : rig.wheels) {
                platform::WheelHit hit;
                if (w->GetGroundHit(hit) && hit.normal.y < 0.99999f) ++n;
            }
        }
        return n;
    }
};

bool OnGround(float x, float z, int count) {
    const float edge = 0.5f * GroundSize(count) - 2.0f;
    return std::fabs(x) < edge && std::fabs(z) < edge;
}

void BM_PhysicsStepPerRig(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool uneven = state.range(1) != 0;
    RigFleet ours(count, uneven);
    BulletFleet bullet(count, uneven);
    for (int i = 0; i < kSettleSteps; ++i) {
        ours.Drive();
        ours.world.physics.PhysicsStep(kStep);
        bullet.Drive();
        bullet.Step();
    }

    double oursSeconds = 0.0, bulletSeconds = 0.0;
    long long steps = 0, oursTilted = 0, bulletTilted = 0;
    SpeedMean oursSpeed, bulletSpeed;
    for (auto _ : state) {
        ours.Drive();
        bullet.Drive();
        const auto t0 = Clock::now();
        ours.world.physics.PhysicsStep(kStep);
        const auto t1 = Clock::now();
        bullet.Step();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += a;
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++steps;
        state.SetIterationTime(a);
        for (int i = 0; i < count; ++i) {
            oursSpeed.Add(ours.rigs[static_cast<std::size_t>(i)].forwardSpeed());
            bulletSpeed.Add(bullet.Speed(i));
        }
        oursTilted += ours.TiltedContacts();
        bulletTilted += bullet.TiltedContacts();
    }
    for (int i = 0; i < count; ++i) {
        const platform::Vector3 p = ours.rigs[static_cast<std::size_t>(i)].position();
        const btVector3 q = bullet.Position(i);
        if (!OnGround(p.x, p.z, count) || !OnGround(q.x(), q.z(), count)) {
            state.SkipWithError("a vehicle drove off its ground");
            return;
        }
    }
    if (std::fabs(oursSpeed.kmh() - 25.0) > 3.0 || std::fabs(bulletSpeed.kmh() - 25.0) > 3.0) {
        state.SkipWithError("a fleet does not hold 25 km/h");
    }
    const double wheels = 4.0 * static_cast<double>(count) * static_cast<double>(steps);
    const double oursPerRig = oursSeconds / static_cast<double>(steps) / count * 1e6;
    const double bulletPerVehicle = bulletSeconds / static_cast<double>(steps) / count * 1e6;
    state.counters["rigs"] = count;
    state.counters["ours_us_per_rig"] = oursPerRig;
    state.counters["bullet_us_per_vehicle"] = bulletPerVehicle;
    state.counters["ratio"] = oursPerRig / bulletPerVehicle;
    state.counters["ours_kmh"] = oursSpeed.kmh();
    state.counters["bullet_kmh"] = bulletSpeed.kmh();
    state.counters["ours_tilted"] = static_cast<double>(oursTilted) / wheels;
    state.counters["bullet_tilted"] = static_cast<double>(bulletTilted) / wheels;
}
BENCHMARK(BM_PhysicsStepPerRig)
    ->ArgNames({"rigs", "uneven"})
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Cost per rig of taking N rigs out of a scene at once (each object destroyed in turn, as a
// level unload or a fleet's teardown does): it should not grow with the fleet.
void BM_TearDownRigs(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double seconds = 0.0;
    for (auto _ : state) {
        wheel_rig::World world;
        std::vector<platform::SceneObject*> objects;
        for (int i = 0; i < count; ++i) {
            const platform::Vector3 at = Slot(i, count);
            objects.push_back(&world.MakeRig({at.x, 1.0f, at.z}).body->gameObject());
        }
        world.Step();
        const auto t0 = Clock::now();
        for (platform::SceneObject* o : objects) world.scene.DestroyImmediate(*o);
        const auto t1 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        seconds += a;
        state.SetIterationTime(a);
    }
    state.counters["us_per_rig"] = seconds / static_cast<double>(state.iterations()) / count * 1e6;
}
BENCHMARK(BM_TearDownRigs)
    ->ArgName("rigs")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
