// The pedal pictures and the in-car steering wheel mirroring the shipped car's inputs.

#include "game/pedallar.h"

#include <gtest/gtest.h>

#include "cockpit_scene.h"
#include "game/ui_car_steering_wheel.h"
#include "platform/math/rotation.h"
#include "vehicle/clutch.h"

namespace {

using namespace cockpit_test;

// Drives a Pedallar and a UICarSteeringWheel by writing throttle, brake, clutch and steering
// values straight onto the spawned car and calling Update() by hand, then compares the sprites or
// the rotation that result. SetUp has to spawn the car first, because the tests write into its
// inputs and its clutch. Clearing the scene manager's activePlayerVehicle stands for having no
// car, and the last picture or rotation must then stay.
class PedallarTest : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        SpawnCar();
        ASSERT_NE(CarInputs(), nullptr);
        ASSERT_NE(car->Clutch(), nullptr);
        SceneObject* holder = Element("Pedals", {0.8f, 0.2f}, {400, 200});
        pedals = holder->AddComponent<Pedallar>();
        pedals->gaz = Element("Gas", {0.5f, 0.5f}, {100, 180}, {0, 0}, holder)->GetComponent<Image>();
        pedals->fren = Element("Brake", {0.5f, 0.5f}, {140, 130}, {0, 0}, holder)->GetComponent<Image>();
        pedals->debriaj = Element("Clutch", {0.5f, 0.5f}, {120, 120}, {0, 0}, holder)->GetComponent<Image>();
        pedals->gazbasili = "gas on";
        pedals->gazbasilidegil = "gas off";
        pedals->frenbasili = "brake on";
        pedals->frenbasilidegil = "brake off";
        pedals->debriajbasili = "clutch on";
        pedals->debriajbasilidegil = "clutch off";
    }
    // The pictures after one update with these inputs on the car.
    void Show(float throttle, float brake, float clutch) {
        // No frame runs between these writes and Update(), so the car's own input handling cannot
        // replace the values first.
        CarInputs()->throttleInput = throttle;
        CarInputs()->brakeInput = brake;
        car->Clutch()->clutchInput = clutch;
        pedals->Update();
    }

    Pedallar* pedals = nullptr;
};

TEST_F(PedallarTest, EachPedalShowsPressedWhileItsInputIsApplied) {
    struct Case {
        float throttle, brake, clutch;
        const char *gas, *brakeShown, *clutchShown;
    };
    // Gas shows pressed from as little as 0.01, while the clutch must pass one half: 0.5 is still
    // off, 0.51 is on.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, "gas off", "brake off", "clutch off"},
        {0.01f, 0.0f, 0.5f, "gas on", "brake off", "clutch off"},
        {0.0f, 1.0f, 0.51f, "gas off", "brake on", "clutch on"},
        {1.0f, 0.2f, 1.0f, "gas on", "brake on", "clutch on"},
    };
    for (const Case& c : cases) {
        Show(c.throttle, c.brake, c.clutch);
        EXPECT_EQ(pedals->gaz->sprite, c.gas) << c.throttle;
        EXPECT_EQ(pedals->fren->sprite, c.brakeShown) << c.brake;
        EXPECT_EQ(pedals->debriaj->sprite, c.clutchShown) << c.clutch;
        // The stored value is the raw input, kept even when the picture shows the pedal released.
        EXPECT_EQ(pedals->debriajdeger, c.clutch);
    }
}

TEST_F(PedallarTest, WithoutAnActiveVehicleNothingChanges) {
    Show(1.0f, 1.0f, 1.0f);
    Kavo_SceneManager::Instance()->activePlayerVehicle = nullptr;
    Show(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(pedals->gaz->sprite, "gas on");
    EXPECT_EQ(pedals->fren->sprite, "brake on");
    EXPECT_EQ(pedals->debriaj->sprite, "clutch on");
    EXPECT_EQ(pedals->gazdeger, 1.0f);
}

TEST_F(PedallarTest, TheInCarWheelTurnsWithTheSteeringInputAboutItsOwnZ) {
    SceneObject* model = scene().CreateObject("Rim", &car->transform());
    // The starting tilt must vanish: Update() replaces the whole local rotation, leaving only a
    // turn about Z.
    model->transform().SetLocalRotation(Euler(10.0f, 20.0f, 30.0f));
    auto* wheel = model->AddComponent<UICarSteeringWheel>();
    EXPECT_EQ(wheel->maxAngle, 270.0f);
    CarInputs()->steerInput = 0.5f;
    wheel->Update();
    // 0.5 * 270 = 135 degrees.
    EXPECT_LT(Angle(model->transform().localRotation(), Euler(0.0f, 0.0f, 135.0f)), 1e-3f);
    CarInputs()->steerInput = -1.0f;
    wheel->Update();
    // The angle comes from the input alone; added to the earlier 135 it would end at -135.
    EXPECT_LT(Angle(model->transform().localRotation(), Euler(0.0f, 0.0f, -270.0f)), 1e-3f);
    Kavo_SceneManager::Instance()->activePlayerVehicle = nullptr;
    CarInputs()->steerInput = 0.0f;
    wheel->Update();
    EXPECT_LT(Angle(model->transform().localRotation(), Euler(0.0f, 0.0f, -270.0f)), 1e-3f) << "unchanged";
}

}  // namespace
