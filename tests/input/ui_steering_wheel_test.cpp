// The on-screen steering wheel turned by a finger through the event system.

#include <gtest/gtest.h>

#include <cmath>

#include "input/input_manager.h"
#include "input/mobile_inputs.h"
#include "input/ui_steering_wheel.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas_group.h"
#include "ui_scene.h"

namespace {

using namespace ui_test;

constexpr float kRadius = 100.0f;  // pixels from the centre the finger goes round at

class SteeringWheelTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        picture = Element("SteeringWheel", {0.15f, 0.3f}, {300, 300});
        picture->AddComponent<CanvasGroup>();
        wheel = picture->AddComponent<Kavo_UI_SteeringWheelController>();
    }
    // The point at `degrees` clockwise from straight up, kRadius from the wheel's centre.
    Vector2 At(float degrees) const {
        const Vector2 c = Center(picture);
        return c + kRadius * Vector2(std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad));
    }
    // A finger goes down at the top and round clockwise to `degrees`, a step of under 45
    // degrees a frame. No step lands straight above or below the centre (for `degrees` not a
    // multiple of 180), where the side of the centre the finger is on is a tie.
    void TurnTo(float degrees, float dt = 0.02f) {
        Down(1, At(0));
        Move(1, At(10));  // past the drag threshold
        Frame(dt);
        const int steps = static_cast<int>(std::ceil(std::fabs(degrees) / 45.0f)) + 1;
        for (int i = 1; i <= steps; ++i) {
            Move(1, At(degrees * static_cast<float>(i) / static_cast<float>(steps)));
            Frame(dt);
        }
    }
    float PictureRotation() const { return picture->GetComponent<RectTransform>()->ScreenRotation(); }

    SceneObject* picture = nullptr;
    Kavo_UI_SteeringWheelController* wheel = nullptr;
};

TEST_F(SteeringWheelTest, AQuarterTurnClockwiseIsAThirdOfTheLock) {
    EXPECT_EQ(wheel->steeringWheelCenter, Center(picture));
    ASSERT_TRUE(wheel->eventTrigger);
    TurnTo(90);
    EXPECT_TRUE(wheel->IsPressed());
    EXPECT_NEAR(wheel->steeringWheelAngle, 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(wheel->input, 0.33f);
    EXPECT_NEAR(DeltaAngle(PictureRotation(), -90.0f), 0.0f, 1e-3f);  // clockwise on the screen
}

TEST_F(SteeringWheelTest, NeverTurnsPastTheLock) {
    TurnTo(1000);  // nearly three turns of the finger: past the lock
    EXPECT_FLOAT_EQ(wheel->steeringWheelAngle, 270.0f);
    EXPECT_EQ(wheel->input, 1.0f);
    Up(1, At(0));
    Frames(30);
    TurnTo(-1000);
    EXPECT_FLOAT_EQ(wheel->steeringWheelAngle, -270.0f);
    EXPECT_EQ(wheel->input, -1.0f);
}

TEST_F(SteeringWheelTest, ReturnsToTheCentreAndSnapsWithinOneStepOfIt) {
    const float dt = 1.0f / 60.0f;
    TurnTo(110, dt);
    ASSERT_NEAR(wheel->steeringWheelAngle, 110.0f, 1e-3f);
    Up(1, At(110));
    EXPECT_FALSE(wheel->IsPressed());
    for (float expected : {76.667f, 43.333f, 10.0f}) {
        Frame(dt);
        EXPECT_NEAR(wheel->steeringWheelAngle, expected, 1e-2f);
        EXPECT_NEAR(DeltaAngle(PictureRotation(), -expected), 0.0f, 1e-2f);
    }
    EXPECT_FLOAT_EQ(wheel->input, 0.04f);
    Frame(dt);  // below 20 degrees: snapped; the picture and the output follow a step later
    EXPECT_EQ(wheel->steeringWheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(wheel->input, 0.04f);
    EXPECT_NEAR(DeltaAngle(PictureRotation(), -10.0f), 0.0f, 1e-2f);
    Frame(dt);
    EXPECT_EQ(wheel->input, 0.0f);
    EXPECT_NEAR(DeltaAngle(PictureRotation(), 0.0f), 0.0f, 1e-3f);
}

TEST_F(SteeringWheelTest, TouchesNearTheCentreDoNotTurnIt) {
    const Vector2 c = Center(picture);
    Down(1, c + Vector2(0, kRadius));
    Move(1, c + Vector2(3, -2));
    Frame();
    Move(1, c + Vector2(-2, 4));
    Frame();
    EXPECT_TRUE(wheel->IsPressed());
    EXPECT_EQ(wheel->steeringWheelAngle, 0.0f);
    EXPECT_EQ(wheel->input, 0.0f);
}

TEST_F(SteeringWheelTest, OutputIsRoundedToHundredthsHalvesToEven) {
    wheel->steeringWheelMaximumsteerAngle = 200.0f;
    Down(1, Center(picture));  // held at the centre: the angle stays as set
    struct Case {
        float angle, input;
    };
    for (const Case& c : {Case{1, 0.0f}, Case{3, 0.02f}, Case{5, 0.02f}, Case{7, 0.04f}, Case{-3, -0.02f},
                          Case{2.2f, 0.01f}, Case{199.9f, 1.0f}}) {
        wheel->steeringWheelAngle = c.angle;
        Frame();
        EXPECT_FLOAT_EQ(wheel->input, c.input) << c.angle;
    }
}

// The centre is read from the picture's rectangle, so a turned phone turns about the wheel
// where it is now drawn.
// The wheel steps when the mobile values are collected at the start of the frame's input, so
// the frame's drag is in the record its physics steps use (its own late step came a frame late).
TEST_F(SteeringWheelTest, ADragReachesTheRecordInItsOwnFrame) {
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    Kavo_Settings::Instance()->mobileController = MobileController::SteeringWheel;
    auto* mobile = canvasObject->AddComponent<Kavo_MobileInputs>();
    mobile->steeringWheel = wheel;
    // With both steer buttons the steering starts from them each frame, not from the last one.
    mobile->left = Element("Left", {0.9f, 0.9f}, {50, 50})->AddComponent<Kavo_UIController>();
    mobile->right = Element("Right", {0.8f, 0.9f}, {50, 50})->AddComponent<Kavo_UIController>();
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    TurnTo(90);
    EXPECT_FLOAT_EQ(manager->inputs->steerInput, 0.33f);
}

TEST_F(SteeringWheelTest, ALockOfZeroSetInCodeSteersNothing) {
    wheel->steeringWheelMaximumsteerAngle = 0.0f;
    TurnTo(90);
    EXPECT_EQ(wheel->input, 0.0f);
}

TEST_F(SteeringWheelTest, TheCentreFollowsTheScreen) {
    const Vector2 landscape = Center(picture);
    Screen::width = 720;
    Screen::height = 1280;
    Frame();
    const Vector2 portrait = Center(picture);
    ASSERT_GT(glm::length(portrait - landscape), 50.0f);
    EXPECT_EQ(wheel->steeringWheelCenter, portrait);
    TurnTo(90);
    EXPECT_FLOAT_EQ(wheel->input, 0.33f);
}

TEST_F(SteeringWheelTest, WithoutACanvasGroupThePictureIsHidden) {
    SceneObject* bare = Element("Bare", {0.5f, 0.5f}, {200, 200});
    auto* other = bare->AddComponent<Kavo_UI_SteeringWheelController>();
    Frame();
    EXPECT_FALSE(bare->activeSelf());
    EXPECT_EQ(other->input, 0.0f);
    EXPECT_TRUE(picture->activeSelf());
}

TEST_F(SteeringWheelTest, DisablingReleasesTheWheel) {
    TurnTo(90);
    wheel->enabled = false;
    EXPECT_FALSE(wheel->IsPressed());
    EXPECT_EQ(wheel->input, 0.0f);
}

}  // namespace
