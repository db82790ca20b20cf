#pragma once
// Bullet's own btRaycastVehicle as the yardstick: a fleet with the test rig's mass, geometry and
// springs on the benchmarks' ground, in a Bullet world of its own, driven by the same speed hold
// and steering as the vehicles it is timed against. Its stiffness and damping are per kilogram
// of chassis, and its rest length is the travel below the spring's rest point.

#include <algorithm>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "drive_ground.h"
#include "wheel_rig.h"

namespace drive_bench {

inline constexpr float kMaxDriveTorque = 500.0f;   // N·m at each rear wheel at full throttle
inline constexpr float kMaxBrakeTorque = 1500.0f;  // N·m at each wheel at full brake
inline constexpr float kSteerDegrees = 10.0f;      // front wheels' angle, both fleets

class BulletFleet {
public:
    BulletFleet(int count, bool uneven)
        : dispatcher_(&configuration_),
          world_(&dispatcher_, &broadphase_, &solver_, &configuration_),
          resolution_(GroundResolution(count)),
          heights_(static_cast<std::size_t>(resolution_) * resolution_),
          box_(btVector3(wheel_rig::kBodySize.x / 2, wheel_rig::kBodySize.y / 2, wheel_rig::kBodySize.z / 2)),
          raycaster_(&world_),
          holds_(static_cast<std::size_t>(count)) {
        using namespace wheel_rig;
        const float size = GroundSize(count);
        for (int z = 0; z < resolution_; ++z) {
            for (int x = 0; x < resolution_; ++x) {
                heights_[static_cast<std::size_t>(z) * resolution_ + x] =
                    GroundHeight(uneven, x * kCell - size / 2, z * kCell - size / 2);
            }
        }
        const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
        terrain_ = std::make_unique<btHeightfieldTerrainShape>(resolution_, resolution_, heights_.data(),
                                                               1.0f, *lo, *hi, 1, PHY_FLOAT, false);
        terrain_->setLocalScaling(btVector3(kCell, 1.0f, kCell));
        terrain_->buildAccelerator();
        ground_ = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, terrain_.get()));
        // Bullet centres a height field on its bounding box.
        ground_->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (*lo + *hi), 0)));
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.addRigidBody(ground_.get());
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
            const platform::Vector3 at = Slot(i, count);
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, &chassisShape_, inertia));
            const float y = GroundHeight(uneven, at.x, at.z) + Rig::RestHeight();
            body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, y, at.z)));
            body->setLinearVelocity(btVector3(0, 0, kTargetSpeed));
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
            for (int w = 0; w < 2; ++w) vehicle->setSteeringValue(kSteerDegrees * SIMD_RADS_PER_DEG, w);
            world_.addAction(vehicle.get());
            bodies_.push_back(std::move(body));
            vehicles_.push_back(std::move(vehicle));
        }
    }
    ~BulletFleet() {
        for (auto& v : vehicles_) world_.removeAction(v.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeRigidBody(ground_.get());
    }
    BulletFleet(const BulletFleet&) = delete;
    BulletFleet& operator=(const BulletFleet&) = delete;

    // Sets every vehicle's pedals from its speed hold; the drive is the rear wheels', as the rig's.
    void Drive() {
        for (std::size_t i = 0; i < vehicles_.size(); ++i) {
            btRaycastVehicle& v = *vehicles_[i];
            const float pedal = holds_[i].Command(Speed(static_cast<int>(i)), kStep);
            const float force = std::max(pedal, 0.0f) * kMaxDriveTorque / wheel_rig::kWheelRadius;
            // Bullet's brake is the impulse a wheel's rolling resistance may take in one step.
            const float brake = std::max(-pedal, 0.0f) * kMaxBrakeTorque / wheel_rig::kWheelRadius * kStep;
            for (int w = 0; w < 4; ++w) v.setBrake(brake, w);
            v.applyEngineForce(force, 2);
            v.applyEngineForce(force, 3);
        }
    }
    void Step() { world_.stepSimulation(kStep, 0, kStep); }

    int count() const { return static_cast<int>(vehicles_.size()); }
    // Speed (m/s) along the chassis' forward axis.
    float Speed(int i) const {
        const btRigidBody& b = *bodies_[static_cast<std::size_t>(i)];
        return b.getLinearVelocity().dot(b.getWorldTransform().getBasis().getColumn(2));
    }
    btVector3 Position(int i) const {
        return bodies_[static_cast<std::size_t>(i)]->getWorldTransform().getOrigin();
    }
    // Wheels whose ground contact is tilted from straight up (so they met the waves, not a plane).
    int TiltedContacts() const {
        int n = 0;
        for (const auto& v : vehicles_) {
            for (int w = 0; w < v->getNumWheels(); ++w) {
                const btWheelInfo& info = v->getWheelInfo(w);
                if (info.m_raycastInfo.m_isInContact && info.m_raycastInfo.m_contactNormalWS.y() < 0.99999f)
                    ++n;
            }
        }
        return n;
    }

private:
    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    int resolution_;
    std::vector<float> heights_;
    std::unique_ptr<btHeightfieldTerrainShape> terrain_;
    std::unique_ptr<btRigidBody> ground_;
    btBoxShape box_;
    btCompoundShape chassisShape_;
    btRaycastVehicle::btVehicleTuning tuning_;
    btDefaultVehicleRaycaster raycaster_;
    std::vector<SpeedHold> holds_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles_;
};

}  // namespace drive_bench
