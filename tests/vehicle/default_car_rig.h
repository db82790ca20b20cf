#pragma once
// The shipped car on the proving ground for drive tests: a fresh world per drive, the car at a
// named spawn point settled onto its wheels, the driver's pedals and wheel reaching it through
// its input component, and measures of where it went.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/differential.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/stability.h"
#include "vehicle/wheel_collider.h"

namespace vehicle_test {

using namespace platform;

constexpr float kDt = 0.02f;

struct Planar {
    float x = 0.0f, z = 0.0f;
};

class DefaultCarDrive : public ::testing::Test {
protected:
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        Kavo_Settings::Reset();
    }

    // Loads the proving ground and puts the car at a named spawn point, then lets it settle
    // onto its wheels with the handbrake on.
    void Spawn(const std::string& spawnPoint, const std::string& prefabName = "kavo_default_car",
               int behavior = -1) {
        LoadProvingGround();
        SceneObject* spawn = scene_->Find("Proving Ground/" + spawnPoint);
        ASSERT_NE(spawn, nullptr) << spawnPoint;
        if (behavior >= 0) Kavo_SceneManager::SetBehavior(behavior);
        PlaceCar(spawn->transform().position(), spawn->transform().rotation(), prefabName);
        ASSERT_EQ(car_->AllWheelColliders().size(), 4u);
    }

    // The shipped car at a free point of the proving ground, settled with the handbrake on.
    void SpawnOnApron(const Vector3& position, const Quaternion& rotation) {
        LoadProvingGround();
        PlaceCar(position, rotation, "kavo_default_car");
    }

    // Steps the world for `seconds`; `each` runs after every step and may stop the run by
    // returning false. Returns the time run.
    float Run(float seconds, const std::function<bool()>& each = {}) {
        const int steps = static_cast<int>(std::lround(seconds / kDt));
        for (int i = 0; i < steps; ++i) {
            loop_->Tick(kDt);
            if (each && !each()) return static_cast<float>(i + 1) * kDt;
        }
        return static_cast<float>(steps) * kDt;
    }

    float SpeedKmh() const { return glm::length(body_->velocity()) * 3.6f; }
    Vector3 Position() const { return body_->transform().position(); }
    Planar Flat() const {
        const Vector3 p = Position();
        return {p.x, p.z};
    }
    float HeadingDegrees() const {
        const Vector3 f = body_->transform().forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    // The angle between the body's heading and its travel over the ground (degrees).
    float VelocityAngleDegrees() const {
        const Vector3 v = body_->transform().InverseTransformDirection(body_->velocity());
        return std::atan2(std::abs(v.x), std::max(std::abs(v.z), 0.5f)) * 57.2957795f;
    }
    std::vector<Kavo_WheelCollider*> Wheels(bool rearOnly) {
        std::vector<Kavo_WheelCollider*> out;
        for (const auto& wheel : car_->AllWheelColliders()) {
            if (!rearOnly || wheel->PositionInVehicle().z < 0.0f) out.push_back(wheel.get());
        }
        return out;
    }
    float MeanAbs(const std::vector<Kavo_WheelCollider*>& wheels, float Kavo_WheelCollider::*field) {
        float sum = 0.0f;
        for (const Kavo_WheelCollider* w : wheels) sum += std::abs(w->*field);
        return sum / static_cast<float>(std::max<std::size_t>(1, wheels.size()));
    }

    void Throttle(float v) { driver_->throttleInput = v; }
    void Brake(float v) { driver_->brakeInput = v; }
    void Steer(float v) { driver_->steerInput = v; }
    void Handbrake(float v) { driver_->handbrakeInput = v; }

    void Report(const char* key, float value) { RecordProperty(key, std::to_string(value)); }

    // A fresh world for each drive; the old one goes first so the new one is the active scene.
    void LoadProvingGround() {
        NewWorld();
        LoadResult loaded = SceneLoader::LoadNamed(*scene_, "proving_ground");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop_->Tick(kDt);  // the ground is built when the scene's objects wake
    }

    // The car from `prefabName` at a pose, its pedals and wheel reaching it through its input
    // component (aids and all), settled onto its wheels with the handbrake on.
    void PlaceCar(const Vector3& position, const Quaternion& rotation, const std::string& prefabName) {
        auto prefab = Prefab::Load(prefabName);
        ASSERT_NE(prefab, nullptr);
        SceneObject* object = Instantiate(*prefab, position, rotation);
        ASSERT_NE(object, nullptr);
        car_ = object->GetComponent<Kavo_CarController>();
        ASSERT_NE(car_, nullptr);
        body_ = car_->Rigid();
        ASSERT_NE(body_, nullptr);
        input_ = object->GetComponentInChildren<Kavo_Input>();
        ASSERT_NE(input_, nullptr);
        input_->OverrideInputs(driver_);
        driver_->handbrakeInput = 1.0f;
        Run(2.0f);
        driver_->handbrakeInput = 0.0f;
        for (const auto& wheel : car_->AllWheelColliders()) ASSERT_TRUE(wheel->isGrounded);
    }

    void NewWorld() {
        loop_.reset();
        scene_.reset();
        Kavo_Settings::Reset();
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::shared_ptr<Kavo_Inputs> driver_ = std::make_shared<Kavo_Inputs>();
    Kavo_Input* input_ = nullptr;
    Kavo_CarController* car_ = nullptr;
    RigidBody* body_ = nullptr;
};

}  // namespace vehicle_test
