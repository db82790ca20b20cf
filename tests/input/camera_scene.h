#pragma once
// A headless scene for the camera rigs: flat ground, the scene registry, the default car or
// a floating test vehicle, and the shipped camera rig prefab, stepped one frame at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/camera.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"

namespace camera_test {

using namespace platform;

inline constexpr float kDt = 0.02f;  // one physics step per frame

class CameraScene : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        Kavo_SceneManager::Instance();
    }
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        Kavo_Settings::Reset();
    }

    Scene& scene() { return *scene_; }

    // A 4 km square of static ground at y = 0.
    void Ground() {
        SceneObject* o = scene().CreateObject("Ground");
        o->SetActive(false);
        auto* mesh = o->AddComponent<MeshCollider>();
        mesh->vertices = {{-2000, 0, -2000}, {2000, 0, -2000}, {2000, 0, 2000}, {-2000, 0, 2000}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        o->SetActive(true);
    }

    // A static box (m, world axes).
    SceneObject* Wall(const Vector3& center, const Vector3& size) {
        SceneObject* o = scene().CreateObject("Wall");
        o->SetActive(false);
        o->transform().SetPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
        o->SetActive(true);
        return o;
    }

    // The shipped car on the ground, settled onto its wheels with the handbrake on.
    Kavo_CarController* SpawnCar(const std::string& prefabName = "kavo_default_car",
                                 const Vector3& at = {0, 0.6f, 0}, float yaw = 0.0f) {
        auto prefab = Prefab::Load(prefabName);
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        SceneObject* o = Instantiate(*prefab, at, Euler(0, yaw, 0));
        car = o ? o->GetComponent<Kavo_CarController>() : nullptr;
        EXPECT_NE(car, nullptr);
        // The test's pedals reach the car through its input component, the driving aids
        // left out so a pedal does exactly what the test says.
        if (auto* input = o ? o->GetComponentInChildren<Kavo_Input>() : nullptr) {
            input->OverrideInputs(pedals);
            input->overrideExternalInputs = true;
        }
        return car;
    }

    // A vehicle with no wheels floating without gravity or drag: its speed is exactly what
    // the test gives its body, and it never touches the ground.
    Kavo_CarController* SpawnFloatingCar(const Vector3& at = {0, 10, 0}) {
        SceneObject* o = scene().CreateObject("Floating car");
        o->SetActive(false);
        o->transform().SetPosition(at);
        RigidBody* body = o->AddComponent<RigidBody>();
        body->useGravity = false;
        body->drag = 0.0f;
        body->angularDrag = 0.0f;
        o->AddComponent<BoxCollider>()->size = {1.75f, 1.1f, 4.0f};
        car = o->AddComponent<Kavo_CarController>();
        o->SetActive(true);
        return car;
    }

    // The shipped rig; the registry hands it the player vehicle.
    Kavo_Camera* SpawnRig() {
        auto prefab = Prefab::Load("kavo_camera");
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        SceneObject* o = Instantiate(*prefab, kVectorZero, kQuaternionIdentity);
        rig = o ? o->GetComponent<Kavo_Camera>() : nullptr;
        EXPECT_NE(rig, nullptr);
        return rig;
    }

    void Frame() { loop_->Tick(kDt); }
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) Frame();
    }

    // Where the rig stands relative to the car, in the car's axes (m).
    Vector3 RigInCar() const { return car->transform().InverseTransformPoint(rig->transform().position()); }
    Camera& EngineCamera() const { return *rig->actualCamera; }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    Kavo_CarController* car = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals = std::make_shared<Kavo_Inputs>();
    Kavo_Camera* rig = nullptr;
};

}  // namespace camera_test
