#pragma once
// The checks every vehicle part passes, whatever its type (Kavo_VehiclePart): without a
// vehicle above it, one warning naming it and it disables itself; under a vehicle it finds
// the controller (also while the vehicle is inactive) and, when the controller has a slot for
// its type, takes it on every enabling. Instantiated per test program with its parts.

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "vehicle/aero_dynamics.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/clutch.h"
#include "vehicle/differential.h"
#include "vehicle/engine.h"
#include "vehicle/gearbox.h"
#include "vehicle/stability.h"
#include "vehicle/vehicle_audio.h"

namespace vehicle_part_test {

// The controller's slot for a part type, read without a search; none for types without one.
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Engine*) { return c.Engine(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Clutch*) { return c.Clutch(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Gearbox*) { return c.Gearbox(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Differential*) { return c.Differential(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Axles*) { return c.AxleManager(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_Stability*) { return c.Stability(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_AeroDynamics*) { return c.AeroDynamics(); }
inline platform::Behaviour* Slot(Kavo_CarController& c, Kavo_VehicleAudio*) { return c.Audio(); }
template <typename T>
constexpr bool kHasSlot = requires(Kavo_CarController& c, T* p) {
    Slot(c, p);
};

template <typename Part>
class VehiclePartTest : public ::testing::Test {
protected:
    platform::Scene scene;
};

TYPED_TEST_SUITE_P(VehiclePartTest);

TYPED_TEST_P(VehiclePartTest, WithoutAVehicleItWarnsOnceNamingItselfAndDisablesItself) {
    platform::LogCapture log;
    platform::SceneObject* holder = this->scene.CreateObject("Loose");
    platform::SceneObject* object = this->scene.CreateObject("Part", &holder->transform());
    auto* part = object->AddComponent<TypeParam>();
    EXPECT_FALSE(part->enabled);
    EXPECT_FALSE(part->isActiveAndEnabled());
    EXPECT_EQ(part->CarController(), nullptr);
    ASSERT_EQ(log.Count(platform::LogLevel::Warning), 1);
    const std::string& line = log.entries().front().message;
    EXPECT_NE(line.find(part->typeInfo()->name), std::string::npos) << line;
    EXPECT_NE(line.find("Loose/Part"), std::string::npos) << line;
    EXPECT_NE(line.find("Kavo_CarController"), std::string::npos) << line;
}

TYPED_TEST_P(VehiclePartTest, UnderAVehicleItFindsTheControllerAndTakesItsSlotWhenEnabled) {
    platform::LogCapture log;
    platform::SceneObject* root = this->scene.CreateObject("Car");
    root->SetActive(false);
    auto* car = root->template AddComponent<Kavo_CarController>();
    platform::SceneObject* group = this->scene.CreateObject("Parts", &root->transform());
    auto* first = this->scene.CreateObject("First", &group->transform())->template AddComponent<TypeParam>();
    EXPECT_EQ(first->CarController(), car) << "found while the vehicle is inactive";
    root->SetActive(true);
    EXPECT_TRUE(first->isActiveAndEnabled());
    car->componentsTaken = true;  // no search fills a slot from here on
    auto* second =
        this->scene.CreateObject("Second", &group->transform())->template AddComponent<TypeParam>();
    EXPECT_TRUE(second->isActiveAndEnabled());
    EXPECT_EQ(second->CarController(), car);
    if constexpr (kHasSlot<TypeParam>) {
        EXPECT_EQ(Slot(*car, second), second) << "the part enabled last holds the slot";
        first->enabled = false;
        first->enabled = true;
        EXPECT_EQ(Slot(*car, first), first);
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);
}

REGISTER_TYPED_TEST_SUITE_P(VehiclePartTest, WithoutAVehicleItWarnsOnceNamingItselfAndDisablesItself,
                            UnderAVehicleItFindsTheControllerAndTakesItsSlotWhenEnabled);

}  // namespace vehicle_part_test
