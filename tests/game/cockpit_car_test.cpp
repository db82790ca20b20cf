// The cockpit's way to the active car's input component, which it keeps between frames.

#include "game/cockpit_car.h"

#include <gtest/gtest.h>

#include "cockpit_scene.h"
#include "input/vehicle_input.h"

namespace {

using namespace cockpit_test;

class CockpitCarTest : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        SpawnCar();
        ASSERT_NE(CarInputs(), nullptr);
    }
};

// The one kept is given up when it is destroyed, when it is moved off the car, and when
// another car is asked about.
TEST_F(CockpitCarTest, TheInputsKeptAreFoundAgainWhenTheyNoLongerBelongToTheCar) {
    Kavo_Input* first = game::CockpitInputs(*car);
    ASSERT_EQ(first, CarInputs());
    EXPECT_EQ(game::CockpitInputs(*car), first) << "asked again, the same one";

    // One on a part below the car, found when the car's own is gone; moved off the car it is
    // no longer the car's, and back on it, it is again.
    scene().Destroy(*first);
    scene().FlushDestroyed();
    SceneObject* part = scene().CreateObject("Inputs Part", &car->transform());
    auto* replacement = part->AddComponent<Kavo_Input>();
    EXPECT_EQ(game::CockpitInputs(*car), replacement) << "the destroyed one is not handed out";
    SceneObject* elsewhere = scene().CreateObject("Elsewhere");
    part->transform().SetParent(&elsewhere->transform());
    EXPECT_EQ(game::CockpitInputs(*car), nullptr) << "moved off the car";
    part->transform().SetParent(&car->transform());
    EXPECT_EQ(game::CockpitInputs(*car), replacement) << "back on the car";

    SceneObject* other = scene().CreateObject("Other Car");
    auto* otherCar = other->AddComponent<Kavo_CarController>();
    EXPECT_EQ(game::CockpitInputs(*otherCar), nullptr) << "another car without inputs has none";
    EXPECT_EQ(game::CockpitInputs(*car), replacement);
}

}  // namespace
