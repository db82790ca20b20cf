// Dashboard buttons clicked through the event system: the manager operation each type calls,
// and the lit image following the active player vehicle's stability switches.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/ui_dashboard_button.h"
#include "platform/core/prefab.h"
#include "ui_scene.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/stability.h"
#include "vehicle/vehicle_lights.h"

namespace {

using namespace ui_test;

// Clicks dashboard buttons through the event system and checks the two results: the manager event
// that is raised, and the lit image. SetUp subscribes a listener to the manager's events, and each
// adds its name to one shared list, so a test can compare everything a click raised. The image
// tests spawn a car and compare the image with a switch on it. Where a test checks the image as
// the button is enabled, the car and its switches have to be ready before the button is made.
class DashboardButtonTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Kavo_Settings::Instance()->overrideBehavior = false;
        using M = Kavo_InputManager;
        const std::map<std::string, Event<>*> events = {
            {"StartEngine", &M::OnStartEngine()},
            {"StopEngine", &M::OnStopEngine()},
            {"ABS", &M::OnABS()},
            {"ESP", &M::OnESP()},
            {"TCS", &M::OnTCS()},
            {"LowBeam", &M::OnPressedLowBeamLights()},
            {"HighBeam", &M::OnPressedHighBeamLights()},
            {"Left", &M::OnPressedLeftIndicatorLights()},
            {"Right", &M::OnPressedRightIndicatorLights()},
            {"Hazard", &M::OnPressedIndicatorLights()},
            {"Camera", &M::OnChangedCamera()},
            {"SteeringHelper", &M::OnSteeringHelper()},
            {"TractionHelper", &M::OnTractionHelper()},
            {"AngularDragHelper", &M::OnAngularDragHelper()},
            {"TurnHelper", &M::OnTurnHelper()},
            {"GearUp", &M::OnGearShiftedUp()},
            {"GearDown", &M::OnGearShiftedDown()},
            {"Record", &M::OnRecord()},
            {"Replay", &M::OnReplay()},
            {"TrailerDetach", &M::OnTrailerDetach()},
        };
        // The name is copied into the listener because the map is gone when SetUp returns, while
        // the listener is called during the test.
        for (const auto& [name, event] : events)
            listeners.push_back(event->Subscribe([this, n = name] { raised.push_back(n); }));
    }

    // A button of a type with its lit image as a child.
    Kavo_UI_DashboardButton* MakeButton(ButtonType type) {
        SceneObject* o = Element("Button", {0.5f, 0.9f}, {80, 80});
        // Kept inactive until the type and the image are assigned, so the code that runs on
        // activation finds both. Tests read the image straight after this function returns.
        o->SetActive(false);
        auto* button = o->AddComponent<Kavo_UI_DashboardButton>();
        button->buttonType = type;
        SceneObject* lit = Element("On", {0.5f, 0.5f}, {80, 80}, {0, 0}, o);
        // The lit image covers the whole button and would otherwise be the element the pointer
        // hits.
        lit->GetComponent<Image>()->raycastTarget = false;
        button->imageOn = lit;
        o->SetActive(true);
        return button;
    }
    // Press and release are submitted with no frame between or after them, so whatever a test
    // checks next has to have happened inside the click itself.
    void Click(Kavo_UI_DashboardButton* button) {
        const Vector2 at = Center(&button->gameObject());
        Down(1, at);
        Up(1, at);
    }
    // Failures here are EXPECTs, since ASSERT cannot be used in a function that returns a value.
    // The result may be null, and a test that uses the car asserts it first. Three frames run
    // before the return, so the car has been through its first updates.
    Kavo_CarController* SpawnCar() {
        auto prefab = Prefab::Load("kavo_default_car");
        EXPECT_NE(prefab, nullptr);
        SceneObject* o = prefab ? Instantiate(*prefab, {0, 0.6f, 0}, kQuaternionIdentity) : nullptr;
        Kavo_CarController* car = o ? o->GetComponent<Kavo_CarController>() : nullptr;
        EXPECT_NE(car, nullptr);
        Frames(3);
        return car;
    }

    // The callbacks hold a pointer to this fixture, so the subscriptions are kept as its members
    // and not anywhere that lives longer.
    std::vector<Subscription> listeners;
    std::vector<std::string> raised;
};

TEST_F(DashboardButtonTest, EachTypeCallsItsManagerOperation) {
    using B = ButtonType;
    // An empty list means the click must raise nothing: GearUp and GearDown stay silent here
    // although their events have listeners. Record, Replay and TrailerDetach are listened to
    // without a button of their own, so a type wired to one of them by mistake would fail.
    const std::vector<std::pair<ButtonType, std::vector<std::string>>> cases = {
        {B::StartEngine, {"StartEngine"}},
        {B::StopEngine, {"StopEngine"}},
        {B::ABS, {"ABS"}},
        {B::ESP, {"ESP"}},
        {B::TCS, {"TCS"}},
        {B::Headlights, {"LowBeam"}},
        {B::LeftIndicator, {"Left"}},
        {B::RightIndicator, {"Right"}},
        {B::Low, {}},
        {B::Med, {}},
        {B::High, {}},
        {B::SH, {}},
        {B::GearUp, {}},
        {B::GearDown, {}},
        {B::HazardLights, {"Hazard"}},
        {B::ChangeCamera, {"Camera"}},
        {B::SteeringHelper, {"SteeringHelper"}},
        {B::TractionHelper, {"TractionHelper"}},
        {B::AngularDragHelper, {"AngularDragHelper"}},
        {B::TurnHelper, {"TurnHelper"}},
    };
    for (const auto& [type, expected] : cases) {
        Kavo_UI_DashboardButton* button = MakeButton(type);
        // Cleared after the button is made, so only what the click raises is counted. The whole
        // list is compared, which also catches an event raised twice.
        raised.clear();
        Click(button);
        EXPECT_EQ(raised, expected) << static_cast<int>(type);
        // Every button is placed at the same spot, so the old one has to be gone at once or it
        // could take the next click.
        scene().DestroyImmediate(button->gameObject());
    }
}

TEST_F(DashboardButtonTest, LitImagesFollowTheStabilitySwitches) {
    Kavo_CarController* car = SpawnCar();
    ASSERT_NE(car, nullptr);
    Kavo_Stability* stability = car->Stability();
    ASSERT_NE(stability, nullptr);
    struct Case {
        ButtonType type;
        // A pointer to member lets one loop read a different switch of the same car for each type.
        bool Kavo_Stability::*flag;
    };
    for (const Case& c :
         {Case{ButtonType::ABS, &Kavo_Stability::ABS}, Case{ButtonType::ESP, &Kavo_Stability::ESP},
          Case{ButtonType::TCS, &Kavo_Stability::TCS},
          Case{ButtonType::SteeringHelper, &Kavo_Stability::steeringHelper},
          Case{ButtonType::TractionHelper, &Kavo_Stability::tractionHelper},
          Case{ButtonType::AngularDragHelper, &Kavo_Stability::angularDragHelper},
          Case{ButtonType::TurnHelper, &Kavo_Stability::turnHelper}}) {
        Kavo_UI_DashboardButton* button = MakeButton(c.type);
        const bool before = stability->*c.flag;
        EXPECT_EQ(button->imageOn->activeSelf(), before)
            << static_cast<int>(c.type) << ": shown when enabled";
        Click(button);
        EXPECT_EQ(stability->*c.flag, !before) << static_cast<int>(c.type);
        EXPECT_EQ(button->imageOn->activeSelf(), !before) << static_cast<int>(c.type) << ": at once";
        // The second click puts the switch back: one that starts on goes on, off, on. The car is
        // then unchanged for the next type.
        Click(button);
        EXPECT_EQ(button->imageOn->activeSelf(), before) << static_cast<int>(c.type);
        scene().DestroyImmediate(button->gameObject());
    }
}

TEST_F(DashboardButtonTest, TypesWithoutAFlagLeaveTheLitImageAlone) {
    SpawnCar();
    // StartEngine has a manager operation but no switch to show, and Low has neither.
    for (ButtonType type : {ButtonType::StartEngine, ButtonType::Low}) {
        Kavo_UI_DashboardButton* button = MakeButton(type);
        // Both states are tried, since a button that forced its image on or off would still match
        // one of them.
        for (bool shown : {true, false}) {
            button->imageOn->SetActive(shown);
            Click(button);
            Frame();
            EXPECT_EQ(button->imageOn->activeSelf(), shown) << static_cast<int>(type);
        }
        scene().DestroyImmediate(button->gameObject());
    }
}

// The headlights button's lit image follows the low beams.
TEST_F(DashboardButtonTest, TheHeadlightsImageFollowsTheLowBeams) {
    Kavo_CarController* car = SpawnCar();
    ASSERT_NE(car, nullptr);
    Kavo_VehicleLights* lights = car->Lights();
    ASSERT_NE(lights, nullptr);
    // Set before the button is made, because the image is first brought in line when the button is
    // activated.
    lights->lowBeamHeadlights = true;
    Kavo_UI_DashboardButton* button = MakeButton(ButtonType::Headlights);
    EXPECT_TRUE(button->imageOn->activeSelf()) << "shown when enabled with the low beams on";
    Click(button);
    EXPECT_FALSE(lights->lowBeamHeadlights);
    EXPECT_FALSE(button->imageOn->activeSelf()) << "at once";
    Click(button);
    EXPECT_TRUE(button->imageOn->activeSelf());
}

// A button made before there is a vehicle lights up when the registry hands it one.
TEST_F(DashboardButtonTest, TheLitImageFollowsAVehicleChange) {
    Kavo_UI_DashboardButton* button = MakeButton(ButtonType::TurnHelper);
    // Lit by hand, so a button that took a missing vehicle for a switch that is off would darken
    // it and fail.
    button->imageOn->SetActive(true);
    Frame();
    EXPECT_TRUE(button->imageOn->activeSelf()) << "no vehicle yet: left alone";
    Kavo_CarController* car = SpawnCar();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->Stability(), nullptr);
    EXPECT_EQ(button->imageOn->activeSelf(), car->Stability()->turnHelper);
}

}  // namespace
