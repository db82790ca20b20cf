#pragma once
// A headless scene for the cockpit's components: a screen-space canvas, the event system
// (fingers go down, move and lift in screen pixels through EventSystem::Submit) and, when a
// test asks for it, the shipped car on flat ground as the registry's active player vehicle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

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

class CockpitScene : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        Kavo_Settings::Instance()->KavoCanvas.clear();  // no driving canvas over the test's own
        Kavo_Settings::Instance()->useNewInputSystem = false;
        Screen::width = 1280;
        Screen::height = 720;
        devices = std::make_shared<HeadlessInputDevices>();
        InputSystem::Main().SetDevices(devices);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        loop_->input = &InputSystem::Main();
        events = scene().CreateObject("EventSystem")->AddComponent<EventSystem>();
        events->readDevices = false;
        canvasObject = scene().CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        Screen::width = 1280;
        Screen::height = 720;
        Kavo_Settings::Reset();
    }

    Scene& scene() { return *scene_; }

    // An element with an image, its pivot at its centre, at a point of the canvas (anchor,
    // [0, 1]) moved from there by `position` (reference units).
    SceneObject* Element(const std::string& name, Vector2 anchor, Vector2 size, Vector2 position = {0, 0},
                         SceneObject* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetAnchoredBox(anchor, size);
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = position;
        o->AddComponent<Image>();
        return o;
    }
    static Vector2 Center(const SceneObject* element) {
        return element->GetComponent<RectTransform>()->ScreenPosition();
    }

    void Down(std::int64_t id, Vector2 at) { events->Submit({{id, PointerPhase::Down, at}}); }
    void Move(std::int64_t id, Vector2 at) { events->Submit({{id, PointerPhase::Move, at}}); }
    void Up(std::int64_t id, Vector2 at) { events->Submit({{id, PointerPhase::Up, at}}); }

    void Frame(float dt = 0.02f) { loop_->Tick(dt); }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Frame(dt);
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

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::shared_ptr<HeadlessInputDevices> devices;
    EventSystem* events = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Kavo_CarController* car = nullptr;
};

}  // namespace cockpit_test
