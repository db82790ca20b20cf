#pragma once
// A scene for the light switches and the indicator stalk: the shipped car (its real light
// manager and input component), registered as the player's vehicle and held in the air, and
// a canvas with the dashboard's lamps and the cluster's widgets the components drive.
//
// A lamp is an image whose AnimationPlayer rests in "Sonuk" (dim) and blinks in the named
// states; a stalk player has a rest state and the four stalk movements.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "input/inputs.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/screen.h"
#include "platform/ui/animation_player.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/vehicle_lights.h"

namespace signals_rig {

inline constexpr float kDt = 0.02f;
inline constexpr const char* kRest = "Sonuk";

inline platform::AnimationCurve Steps(std::initializer_list<std::pair<float, float>> keys) {
    platform::AnimationCurve c;
    for (auto [t, v] : keys) c.AddKey({t, v, 0.0f, 0.0f});
    return c;
}

class SignalsRig : public ::testing::Test {
protected:
    void SetUp() override {
        Kavo_Settings::Reset();
        platform::Time::Reset();
        savedWidth_ = platform::Screen::width;
        savedHeight_ = platform::Screen::height;
        platform::Screen::width = 1280;
        platform::Screen::height = 720;
        loop.input = nullptr;
        auto prefab = platform::Prefab::Load("kavo_default_car");
        ASSERT_NE(prefab, nullptr);
        carObject = platform::Instantiate(*prefab, {0.0f, 2.0f, 0.0f}, platform::kQuaternionIdentity);
        ASSERT_NE(carObject, nullptr);
        car = carObject->GetComponent<Kavo_CarController>();
        ASSERT_NE(car, nullptr);
        car->Rigid()->useGravity = false;
        input = carObject->GetComponentInChildren<Kavo_Input>();
        ASSERT_NE(input, nullptr);
        input->OverrideInputs(driver);
        input->overrideExternalInputs = true;
        platform::SceneObject* c = scene.CreateObject("Canvas");
        c->AddComponent<platform::ui::RectTransform>();
        canvas = c->AddComponent<platform::ui::Canvas>();
        Frames(3);
        lights = car->Lights();
        ASSERT_NE(lights, nullptr);
        ASSERT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), car);
    }
    void TearDown() override {
        platform::Screen::width = savedWidth_;
        platform::Screen::height = savedHeight_;
        Kavo_Settings::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop.Tick(kDt);
    }
    // The driver's steering as the car's input component takes it in the next frame.
    void Steer(float value) {
        driver->steerInput = value;
        Frame();
    }
    void Frame() { Frames(1); }

    platform::ui::Image* MakeImage(const std::string& name, platform::Transform* parent = nullptr) {
        platform::SceneObject* o = scene.CreateObject(name, parent ? parent : &canvas->transform());
        o->AddComponent<platform::ui::RectTransform>()->sizeDelta = {40.0f, 40.0f};
        return o->AddComponent<platform::ui::Image>();
    }
    // A lamp resting dim in "Sonuk" and blinking in each of `blinking`.
    platform::ui::AnimationPlayer* MakeLamp(const std::string& name,
                                            std::initializer_list<const char*> blinking) {
        using namespace platform::ui;
        Image* image = MakeImage(name);
        image->gameObject().SetActive(false);
        auto* player = image->gameObject().AddComponent<AnimationPlayer>();
        player->states.push_back({kRest, 1.0f, false, {{"", AnimatedProperty::Opacity, Steps({{0, 0.2f}})}}});
        for (const char* state : blinking) {
            player->states.push_back(
                {state, 1.0f, true, {{"", AnimatedProperty::Opacity, Steps({{0, 1.0f}, {0.5f, 0.2f}})}}});
        }
        player->defaultState = kRest;
        image->gameObject().SetActive(true);
        return player;
    }

    // The stalk: resting upright in "Orta", turned by each of its four movements (degrees).
    platform::ui::AnimationPlayer* MakeStalk() {
        using namespace platform::ui;
        Image* image = MakeImage("Stalk");
        image->gameObject().SetActive(false);
        auto* player = image->gameObject().AddComponent<AnimationPlayer>();
        auto turn = [](const char* name, float from, float to) {
            return AnimationState{
                name, 0.25f, false, {{"", AnimatedProperty::RotationZ, Steps({{0, from}, {0.25f, to}})}}};
        };
        player->states = {turn("Orta", 0, 0), turn("SinyalSag", 0, -20), turn("SinyalSolUzun", 20, -20),
                          turn("SinyalSolDefault", 20, 0), turn("SinyalSagDefault", -20, 0)};
        player->defaultState = "Orta";
        image->gameObject().SetActive(true);
        return player;
    }

    platform::Scene scene;
    platform::FrameLoop loop{scene};
    std::shared_ptr<Kavo_Inputs> driver = std::make_shared<Kavo_Inputs>();
    platform::SceneObject* carObject = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Input* input = nullptr;
    Kavo_VehicleLights* lights = nullptr;
    platform::ui::Canvas* canvas = nullptr;

private:
    int savedWidth_ = 0, savedHeight_ = 0;
};

}  // namespace signals_rig
