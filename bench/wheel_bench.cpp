// Cost of one physics step with N four-wheeled rigs standing on a flat height field: ours
// (rigid body + four WheelColliders each, the scene's whole physics step) against Bullet's own
// btRaycastVehicle with the same mass, geometry, suspension, ground and step length (one
// stepSimulation per step), timed in the same run, step for step.
//
// Counters: ours_us_per_rig, bullet_us_per_vehicle and ratio (ours / Bullet's).

#include <chrono>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "wheel_rig.h"

namespace {

using namespace wheel_rig;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr float kGroundSize = 512.0f;
constexpr int kGroundResolution = 257;
constexpr float kSpacing = 8.0f;  // m between rigs, so no two touch

Vector3 Slot(int i, int count) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    return {(i % side - side / 2) * kSpacing, 0.0f, (i / side - side / 2) * kSpacing};
}

// Bullet's raycast vehicles on the same ground, tuned to the same springs: its stiffness and
// damping are per kilogram of chassis, and its rest length is the travel below the spring's
// rest point.
class BulletVehicles {
public:
    explicit BulletVehicles(int count)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          heights_(static_cast<std::size_t>(kGroundResolution) * kGroundResolution, 0.0f),
          terrain_(kGroundResolution, kGroundResolution, heights_.data(), 1.0f, 0.0f, 0.0f, 1, PHY_FLOAT,
                   false),
          ground_(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &terrain_)),
          box_(btVector3(kBodySize.x / 2, kBodySize.y / 2, kBodySize.z / 2)),
          raycaster_(&world_) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const float cell = kGroundSize / (kGroundResolution - 1);
        terrain_.setLocalScaling(btVector3(cell, 1.0f, cell));
        terrain_.buildAccelerator();
        world_.addRigidBody(&ground_);
        chassisShape_.addChildShape(btTransform::getIdentity(), &box_);
        btVector3 inertia;
        chassisShape_.calculateLocalInertia(kMass, inertia);

        const JointSpring spring;
        const float travel = 0.3f;
        tuning_.m_suspensionStiffness = spring.spring / kMass;
        tuning_.m_suspensionCompression = spring.damper / kMass;
        tuning_.m_suspensionDamping = spring.damper / kMass;
        tuning_.m_maxSuspensionTravelCm = spring.targetPosition * travel * 100.0f;
        tuning_.m_maxSuspensionForce = 1e6f;
        tuning_.m_frictionSlip = 1.0f;
        for (int i = 0; i < count; ++i) {
            const Vector3 at = Slot(i, count);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &chassisShape_, inertia));
            body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(at.x, Rig::RestHeight(), at.z)));
            body->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning_, body.get(), &raycaster_);
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const btVector3 connection((w % 2 == 0) ? -kHalfTrack : kHalfTrack, kWheelTop,
                                           (w < 2) ? kHalfBase : -kHalfBase);
                vehicle->addWheel(connection, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                  (1.0f - spring.targetPosition) * travel, kWheelRadius, tuning_, w < 2);
            }
            world_.addAction(vehicle.get());
            bodies_.push_back(std::move(body));
            vehicles_.push_back(std::move(vehicle));
        }
    }
    ~BulletVehicles() {
        for (auto& v : vehicles_) world_.removeAction(v.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeRigidBody(&ground_);
    }
    void Step() { world_.stepSimulation(kStep, 0, kStep); }
    float Height(int i) const {
        return bodies_[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin().y();
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<float> heights_;
    btHeightfieldTerrainShape terrain_;
    btRigidBody ground_;
    btBoxShape box_;
    btCompoundShape chassisShape_;
    btRaycastVehicle::btVehicleTuning tuning_;
    btDefaultVehicleRaycaster raycaster_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

void BM_PhysicsStepPerRig(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    World ours;
    ours.Terrain(kGroundSize, kGroundResolution);
    std::vector<Rig> rigs;
    for (int i = 0; i < count; ++i) {
        const Vector3 at = Slot(i, count);
        rigs.push_back(ours.MakeRigOnFlat(0.0f, at));
    }
    BulletVehicles bullet(count);
    for (int i = 0; i < 100; ++i) {  // settle both on their springs
        ours.physics.PhysicsStep(kStep);
        bullet.Step();
    }

    double oursSeconds = 0.0, bulletSeconds = 0.0;
    long long steps = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.physics.PhysicsStep(kStep);
        const auto t1 = Clock::now();
        bullet.Step();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        oursSeconds += a;
        bulletSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++steps;
        state.SetIterationTime(a);
    }
    if (std::fabs(rigs.front().position().y - bullet.Height(0)) > 0.02f) {
        state.SkipWithError("the two rigs do not stand at the same height");
    }
    const double oursPerRig = oursSeconds / static_cast<double>(steps) / count * 1e6;
    const double bulletPerVehicle = bulletSeconds / static_cast<double>(steps) / count * 1e6;
    state.counters["rigs"] = count;
    state.counters["ours_us_per_rig"] = oursPerRig;
    state.counters["bullet_us_per_vehicle"] = bulletPerVehicle;
    state.counters["ratio"] = oursPerRig / bulletPerVehicle;
}
BENCHMARK(BM_PhysicsStepPerRig)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
