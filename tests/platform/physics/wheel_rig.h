#pragma once
// A four-wheeled test rig for the wheel collider: a 1350 kg box body with a wheel collider
// at each corner and no vehicle components, on grounds built from height fields and static
// meshes (which rays and sweeps hit exactly, unlike large boxes).

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "platform/physics/wheel_collider.h"

namespace wheel_rig {

using namespace platform;

inline constexpr float kMass = 1350.0f;                // kg
inline constexpr Vector3 kBodySize{1.8f, 0.6f, 4.0f};  // m
inline constexpr float kWheelRadius = 0.34f;           // m
inline constexpr float kHalfTrack = 0.8f;              // m, wheel x
inline constexpr float kHalfBase = 1.4f;               // m, wheel z
inline constexpr float kWheelTop = -0.3f;              // m, wheel y in the body frame (its underside)

enum Corner { kFrontLeft, kFrontRight, kRearLeft, kRearRight };

struct Rig {
    RigidBody* body = nullptr;
    std::array<WheelCollider*, 4> wheels{};

    Vector3 position() const { return body->position(); }
    float speed() const { return glm::length(body->velocity()); }
    float forwardSpeed() const { return glm::dot(body->velocity(), body->transform().forward()); }
    void Drive(float rearTorque) {
        wheels[kRearLeft]->motorTorque = wheels[kRearRight]->motorTorque = rearTorque;
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    void Steer(float degrees) { wheels[kFrontLeft]->steerAngle = wheels[kFrontRight]->steerAngle = degrees; }
    // Where the body's origin sits above flat ground when the springs carry it evenly.
    static float RestHeight(const JointSpring& spring = {}, float travel = 0.3f,
                            float radius = kWheelRadius) {
        const float load = kMass * 9.81f / 4.0f;
        const float compression = spring.targetPosition * travel + load / spring.spring;
        return -kWheelTop + (travel - compression) + radius;
    }
};

// A scene with its frame loop, and builders for grounds and rigs.
class World {
public:
    World() { Time::Reset(); }
    ~World() { Time::Reset(); }

    Scene scene;
    FrameLoop loop{scene};
    PhysicsWorld& physics = PhysicsWorld::Of(scene);

    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) loop.Tick(Time::fixedDeltaTime);
    }
    // Steps for `seconds`, calling `each` after every step.
    void Run(float seconds, const std::function<void()>& each = {}) {
        const int steps = static_cast<int>(std::lround(seconds / Time::fixedDeltaTime));
        for (int i = 0; i < steps; ++i) {
            Step();
            if (each) each();
        }
    }

    // A square height field of `size` metres centred on the origin, heights from `height`
    // (x, z in world metres → y in metres, within [0, range]).
    TerrainCollider* Terrain(float size, int resolution, float range = 1.0f,
                             const std::function<float(float, float)>& height = {}) {
        SceneObject* o = scene.CreateObject("terrain");
        o->transform().SetPosition({-size / 2, 0, -size / 2});
        auto data = TerrainData::Flat(resolution, {size, range, size});
        if (height) {
            const float cell = size / static_cast<float>(resolution - 1);
            for (int z = 0; z < resolution; ++z) {
                for (int x = 0; x < resolution; ++x) {
                    const float h = height(x * cell - size / 2, z * cell - size / 2);
                    data->heights[static_cast<std::size_t>(z) * resolution + x] =
                        std::clamp(h / range, 0.0f, 1.0f);
                }
            }
        }
        auto* collider = o->AddComponent<TerrainCollider>();
        collider->terrainData = data;
        collider->Rebuild();
        terrainData = data;
        terrainOrigin = o->transform().position();
        return collider;
    }
    // Ground height of the terrain under a world point (bilinear between samples).
    float TerrainHeight(const Vector3& p) const {
        return terrainOrigin.y +
               terrainData->GetInterpolatedHeight(p.x - terrainOrigin.x, p.z - terrainOrigin.z);
    }

    // A static mesh from a list of quads (four corners each, counter-clockwise seen from above).
    MeshCollider* Mesh(const std::string& name, const std::vector<std::array<Vector3, 4>>& quads) {
        SceneObject* o = scene.CreateObject(name);
        auto* mesh = o->AddComponent<MeshCollider>();
        for (const auto& q : quads) {
            const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
            mesh->vertices.insert(mesh->vertices.end(), q.begin(), q.end());
            mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
        mesh->Rebuild();
        return mesh;
    }
    // A plane through the origin rising `degrees` toward +z, `half` metres each way.
    MeshCollider* Slope(float degrees, float half = 40.0f) {
        const Quaternion tilt = AngleAxis(-degrees, kVectorRight);
        auto corner = [&](float x, float z) { return tilt * Vector3(x, 0, z); };
        return Mesh("slope",
                    {{corner(-half, -half), corner(-half, half), corner(half, half), corner(half, -half)}});
    }

    // The rig with its body's origin at `position`, turned by `rotation`.
    Rig MakeRig(const Vector3& position, const Quaternion& rotation = kQuaternionIdentity,
                const std::function<void(WheelCollider&)>& configure = {}) {
        Rig rig;
        SceneObject* o = scene.CreateObject("rig");
        o->transform().SetPositionAndRotation(position, rotation);
        o->AddComponent<BoxCollider>()->size = kBodySize;
        rig.body = o->AddComponent<RigidBody>();
        rig.body->SetMass(kMass);
        const char* names[4] = {"wheelFL", "wheelFR", "wheelRL", "wheelRR"};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = scene.CreateObject(names[i], &o->transform());
            const float x = (i % 2 == 0) ? -kHalfTrack : kHalfTrack;
            const float z = (i < 2) ? kHalfBase : -kHalfBase;
            w->transform().SetLocalPosition({x, kWheelTop, z});
            WheelCollider* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = kWheelRadius;
            if (configure) configure(*wheel);
            rig.wheels[static_cast<std::size_t>(i)] = wheel;
        }
        return rig;
    }
    // A rig standing on flat ground at height `groundY`, at its rest height.
    Rig MakeRigOnFlat(float groundY = 0.0f, const Vector3& at = {0, 0, 0}, float yawDegrees = 0.0f) {
        return MakeRig({at.x, groundY + Rig::RestHeight(), at.z}, AngleAxis(yawDegrees, kVectorUp));
    }

    std::shared_ptr<TerrainData> terrainData;
    Vector3 terrainOrigin{0.0f};
};

}  // namespace wheel_rig
