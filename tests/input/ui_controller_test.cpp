// The press-and-hold buttons pressed through the event system, and the frame in which their
// value reaches the input record.

#include <gtest/gtest.h>

#include "input/input_manager.h"
#include "input/mobile_inputs.h"
#include "input/ui_controller.h"
#include "platform/ui/button.h"
#include "ui_scene.h"

namespace {

using namespace ui_test;

class UIControllerTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        throttleObject = Element("Throttle", {0.9f, 0.2f}, {120, 200});
        throttle = throttleObject->AddComponent<Kavo_UIController>();
        brakeObject = Element("Brake", {0.75f, 0.2f}, {120, 200});
        brakeObject->AddComponent<Button>();
        brake = brakeObject->AddComponent<Kavo_UIController>();
    }
    SceneObject *throttleObject = nullptr, *brakeObject = nullptr;
    Kavo_UIController *throttle = nullptr, *brake = nullptr;
};

TEST_F(UIControllerTest, RampsBySensitivityAndGravity) {
    struct Case {
        float sensitivity, gravity, held, heldValue, released, releasedValue;
    };
    const Case cases[] = {
        {5, 5, 0.1f, 0.5f, 0.1f, 0.0f},    // the defaults: half way in 0.1 s, back in 0.1 s
        {2, 10, 0.2f, 0.4f, 0.02f, 0.2f},  // slow to press, quick to let go
        {5, 5, 0.4f, 1.0f, 0.06f, 0.7f},   // held past full stays at 1
    };
    for (const Case& c : cases) {
        throttle->sensitivity = c.sensitivity;
        throttle->gravity = c.gravity;
        throttle->input = 0.0f;
        Down(1, Center(throttleObject));
        EXPECT_TRUE(throttle->isPressing);
        Frames(static_cast<int>(c.held / 0.02f + 0.5f));
        EXPECT_NEAR(throttle->input, c.heldValue, 1e-4f) << c.sensitivity;
        Up(1, Center(throttleObject));
        EXPECT_FALSE(throttle->isPressing);
        Frames(static_cast<int>(c.released / 0.02f + 0.5f));
        EXPECT_NEAR(throttle->input, c.releasedValue, 1e-4f) << c.gravity;
        Frames(25);
    }
}

TEST_F(UIControllerTest, TwoFingersHoldTwoButtonsAndANonInteractableOneReadsZero) {
    Down(1, Center(throttleObject));
    Down(2, Center(brakeObject));
    Frames(5);
    EXPECT_NEAR(throttle->input, 0.5f, 1e-4f);
    EXPECT_NEAR(brake->input, 0.5f, 1e-4f);
    EXPECT_TRUE(brakeObject->GetComponent<Button>()->pressed()) << "the button hears the press too";

    ASSERT_EQ(brake->button.get(), brakeObject->GetComponent<Button>());
    brakeObject->GetComponent<Button>()->interactable = false;
    Frame();
    EXPECT_EQ(brake->input, 0.0f);
    EXPECT_FALSE(brake->isPressing);
    Frames(5);
    EXPECT_EQ(brake->input, 0.0f);
    EXPECT_NEAR(throttle->input, 1.0f, 1e-4f);
}

TEST_F(UIControllerTest, DisablingReleases) {
    Down(1, Center(throttleObject));
    Frames(3);
    throttle->enabled = false;
    EXPECT_FALSE(throttle->isPressing);
    EXPECT_EQ(throttle->input, 0.0f);
}

// A press delivered before a frame is in the record the vehicles take at that frame's input,
// so it acts in that frame's first physics step (the ramp used to step after the record was
// filled, a frame late).
TEST_F(UIControllerTest, APressReachesTheRecordInItsOwnFrame) {
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    Kavo_Settings::Instance()->mobileController = MobileController::TouchScreen;
    auto* mobile = canvasObject->AddComponent<Kavo_MobileInputs>();
    mobile->mobileCanvas = canvasObject;
    mobile->throttle = throttle;
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    Frame();
    Down(1, Center(throttleObject));
    Frame();
    EXPECT_NEAR(manager->inputs->throttleInput, 0.1f, 1e-5f);
}

}  // namespace
