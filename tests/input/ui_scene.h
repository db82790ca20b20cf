#pragma once
// A headless scene with a screen-space canvas and the event system, for the on-screen
// controls: elements are placed in the canvas's reference units, and fingers go down, move
// and lift in screen pixels through EventSystem::Submit, as the device pass hands them on
// before a frame's input is read.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/settings.h"

namespace ui_test {

using namespace platform;
using namespace platform::ui;

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        Screen::width = 1280;
        Screen::height = 720;
        devices = std::make_shared<HeadlessInputDevices>();
        InputSystem::Main().SetDevices(devices);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        SceneObject* system = scene().CreateObject("EventSystem");
        events = system->AddComponent<EventSystem>();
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

    // An element with an image, its pivot at its centre, placed at a point of its parent
    // (anchor, [0, 1] of the parent) and moved from there by `position` (reference units).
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

    void Down(std::int64_t id, Vector2 at) { Send(id, PointerPhase::Down, at); }
    void Move(std::int64_t id, Vector2 at) { Send(id, PointerPhase::Move, at); }
    void Up(std::int64_t id, Vector2 at) { Send(id, PointerPhase::Up, at); }
    void Send(std::int64_t id, PointerPhase phase, Vector2 at) { events->Submit({{id, phase, at}}); }

    void Frame(float dt = 0.02f) { loop_->Tick(dt); }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::shared_ptr<HeadlessInputDevices> devices;
    EventSystem* events = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ui_test
