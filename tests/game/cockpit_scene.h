#pragma once
// A headless scene for the cockpit's components: a screen-space canvas, the event system
// (fingers go down, move and lift in screen pixels through EventSystem::Submit) and, when a
// test asks for it, the shipped car on flat ground as the registry's active player vehicle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "../input/ui_scene.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"

namespace cockpit_test {

using namespace platform;
using namespace platform::ui;

class CockpitScene : public ui_test::UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Kavo_Settings::Instance()->KavoCanvas.clear();  // no driving canvas over the test's own
        Kavo_Settings::Instance()->useNewInputSystem = false;
        loop_->input = &InputSystem::Main();
    }

    // The shipped car on flat ground, settled on its wheels; the registry's active vehicle.
    Kavo_CarController* SpawnCar() {
        SceneObject* ground = scene().CreateObject("Ground");
        ground->SetActive(false);
        auto* mesh = ground->AddComponent<MeshCollider>();
        mesh->vertices = {{-2000, 0, -2000}, {2000, 0, -2000}, {2000, 0, 2000}, {-2000, 0, 2000}};
        mesh->indices = {0, 2, 1, 0, 3, 2};
        ground->SetActive(true);
        auto prefab = Prefab::Load("kavo_default_car");
        EXPECT_NE(prefab, nullptr);
        if (!prefab) return nullptr;
        SceneObject* object = Instantiate(*prefab, {0, 0.6f, 0}, kQuaternionIdentity);
        car = object ? object->GetComponent<Kavo_CarController>() : nullptr;
        EXPECT_NE(car, nullptr);
        Frames(50);
        EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), car);
        return car;
    }
    Kavo_Input* CarInputs() const { return car ? car->GetComponentInChildren<Kavo_Input>(true) : nullptr; }

    Kavo_CarController* car = nullptr;
};

}  // namespace cockpit_test
