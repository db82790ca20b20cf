// The cockpit's steering wheel turned by a finger through the event system.

#include "game/steering_wheel_tutorial.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cockpit_scene.h"
#include "input/mobile_inputs.h"
#include "platform/math/mathf.h"

namespace {

using namespace cockpit_test;

constexpr float kRadius = 100.0f;  // pixels from the centre the finger goes round at

class SteeringWheelTutorialTest : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        picture = Element("Wheel", {0.25f, 0.35f}, {300, 300});
        wheel = picture->AddComponent<SteeringWheelTutorial>();
        Frame();  // Start: the wheel finds its picture
    }
    // The point `degrees` clockwise from straight up, `radius` from the wheel's centre; on the
    // vertical line exactly when the angle is a multiple of 180.
    Vector2 At(double degrees, float radius = kRadius) const {
        const Vector2 c = Center(picture);
        const double r = degrees * 3.14159265358979323846 / 180.0;
        const double turns = degrees / 180.0;
        const float x = turns == std::floor(turns) ? 0.0f : static_cast<float>(std::sin(r)) * radius;
        return c + Vector2(x, static_cast<float>(std::cos(r)) * radius);
    }
    // The finger goes from `from` to `to` degrees in steps of `step` (events, no frames).
    void Sweep(double from, double to, double step) {
        const int n = static_cast<int>(std::lround(std::fabs(to - from) / step));
        for (int i = 1; i <= n; ++i) Move(1, At(from + (to - from) * i / n));
    }
    float PictureRotation() const { return picture->GetComponent<RectTransform>()->ScreenRotation(); }

    SceneObject* picture = nullptr;
    SteeringWheelTutorial* wheel = nullptr;
};

TEST_F(SteeringWheelTutorialTest, AFullCircleClockwiseIsAFullTurnAndTheLockHoldsAtFullInput) {
    ASSERT_EQ(wheel->wheel.get(), picture->GetComponent<RectTransform>());
    Down(1, At(0));
    EXPECT_EQ(wheel->centerPoint, Center(picture));
    EXPECT_EQ(wheel->wheelPrevAngle, 0.0f);
    Sweep(0, 90, 0.1);
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(PictureRotation(), -90.0f), 0.0f, 0.01f) << "a positive angle turns it clockwise";
    // The crossings below and above the centre each lose at most the step they straddle.
    Sweep(90, 360, 0.1);
    EXPECT_NEAR(wheel->wheelAngle, 360.0f, 0.25f);
    EXPECT_FLOAT_EQ(wheel->steeringInput, wheel->wheelAngle / 450.0f);
    Sweep(360, 530, 0.1);  // most of a further half turn
    EXPECT_EQ(wheel->wheelAngle, 450.0f);
    EXPECT_EQ(wheel->steeringInput, 1.0f);
    // Turning back counter-clockwise comes off the lock at once.
    Sweep(530, 500, 0.1);
    EXPECT_NEAR(wheel->wheelAngle, 420.0f, 0.05f);
}

TEST_F(SteeringWheelTutorialTest, AJumpAcrossTheVerticalLineCountsOnlyTheUnsignedDifference) {
    struct Case {
        double from, to;  // degrees clockwise from straight up
        float change;     // of the wheel
    };
    const Case cases[] = {
        {5, 355, 0.0f},     // 5° right of the top to 5° left of it: the same unsigned angle
        {10, 340, -10.0f},  // 10 → 20 from up, ending on the left: taken off
        {170, 200, 10.0f},  // 170 → 160 from up, ending on the left: −(−10)
        {30, 0, 30.0f},     // onto the line above the centre: x equal counts as the left side
    };
    for (const Case& c : cases) {
        wheel->wheelAngle = 100.0f;
        Down(1, At(c.from));
        Move(1, At(c.to));
        EXPECT_NEAR(wheel->wheelAngle, 100.0f + c.change, 1e-3f) << c.from << " → " << c.to;
        Up(1, At(c.to));
        wheel->StopAllCoroutines();  // no return pull between the cases
    }
}

TEST_F(SteeringWheelTutorialTest, InsideTheDeadCircleTheWheelStaysAndLeavingItDoesNotJump) {
    Down(1, At(0));
    Sweep(0, 60, 1);
    const float turned = wheel->wheelAngle;
    ASSERT_NEAR(turned, 60.0f, 1e-3f);
    // Round the centre at 19 pixels: the finger's angle changes by 200 degrees, the wheel not.
    for (double d = 60; d <= 260; d += 10) Move(1, At(d, 19.0f));
    EXPECT_EQ(wheel->wheelAngle, turned);
    EXPECT_NEAR(wheel->wheelPrevAngle, 100.0f, 1e-3f) << "the angle is followed inside the circle";
    Move(1, At(260, kRadius));  // out again where the finger is now
    EXPECT_NEAR(wheel->wheelAngle, turned, 1e-3f);
    Move(1, At(250, kRadius));  // 10° counter-clockwise on the left half
    EXPECT_NEAR(wheel->wheelAngle, turned - 10.0f, 1e-3f);
    // At exactly 20 pixels the wheel turns: from 110 to 126.87 degrees off up, on the left.
    Move(1, Center(picture) + Vector2(-16.0f, -12.0f));
    EXPECT_NEAR(wheel->wheelAngle, turned - 26.8699f, 1e-3f);
    Move(1, Center(picture) + Vector2(-15.9f, -11.9f));  // just inside: still
    EXPECT_NEAR(wheel->wheelAngle, turned - 26.8699f, 1e-3f);
}

TEST_F(SteeringWheelTutorialTest, APointerAtTheExactCentreHasAngleZero) {
    EXPECT_EQ(SteeringWheelTutorial::UpAngle({0.0f, 0.0f}), 0.0f);
    EXPECT_EQ(SteeringWheelTutorial::UpAngle({1e-20f, 0.0f}), 0.0f);
    EXPECT_FLOAT_EQ(SteeringWheelTutorial::UpAngle({0.0f, -3.0f}), 180.0f);
    EXPECT_FLOAT_EQ(SteeringWheelTutorial::UpAngle({-2.0f, 2.0f}), 45.0f);
    wheel->wheelAngle = 30.0f;
    Down(1, Center(picture));
    EXPECT_EQ(wheel->wheelPrevAngle, 0.0f);
    Move(1, Center(picture) + Vector2(6.0f, 0.0f));
    Move(1, Center(picture));
    EXPECT_EQ(wheel->wheelAngle, 30.0f);
    EXPECT_EQ(wheel->wheelPrevAngle, 0.0f);
    EXPECT_FALSE(std::isnan(wheel->steeringInput));
}

TEST_F(SteeringWheelTutorialTest, ReleasedAtTheLockItReturnsAt350DegreesASecondToExactlyZero) {
    const float dt = 0.02f;  // 7 degrees a frame
    Down(1, At(0));
    Sweep(0, 540, 0.5);
    Sweep(540, 720, 0.5);
    ASSERT_EQ(wheel->wheelAngle, 450.0f);
    Frame(dt);
    Up(1, At(720));  // the last drag, then the return routine's first pull
    EXPECT_NEAR(wheel->wheelAngle, 443.0f, 1e-3f);
    int frames = 1;
    float last = wheel->wheelAngle;
    while (wheel->wheelAngle != 0.0f && frames < 200) {
        Frame(dt);
        ++frames;
        ASSERT_GE(wheel->wheelAngle, 0.0f) << "never past the centre";
        ASSERT_NEAR(last - wheel->wheelAngle, std::min(7.0f, last), 1e-3f);
        last = wheel->wheelAngle;
    }
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_EQ(frames, 65);  // 64 pulls of 7 degrees, then the last 2
    EXPECT_EQ(wheel->steeringInput, 0.0f);
    EXPECT_NEAR(DeltaAngle(PictureRotation(), 0.0f), 0.0f, 1e-4f);
    // The routine sees the 0 in the next frame and ends: an angle set after that stays.
    Frame(dt);
    wheel->wheelAngle = 12.0f;
    Frames(3, dt);
    EXPECT_EQ(wheel->wheelAngle, 12.0f);
}

TEST_F(SteeringWheelTutorialTest, ReturnRoutinesOverlapAPressAndAddUpOverReleases) {
    const float dt = 0.02f;
    Down(1, At(0));
    Sweep(0, 300, 0.5);
    Frame(dt);
    Up(1, At(300));
    const float released = wheel->wheelAngle;
    // Held again without moving: the first routine keeps pulling.
    Down(1, At(300));
    Frame(dt);
    EXPECT_NEAR(wheel->wheelAngle, released - 7.0f, 1e-3f);
    Up(1, At(300));  // a second routine: twice as fast from now on
    const float twice = wheel->wheelAngle;
    Frame(dt);
    EXPECT_NEAR(wheel->wheelAngle, twice - 14.0f, 1e-3f);
    Frames(40, dt);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(SteeringWheelTutorialTest, TheInputIsTheAngleOverTheLockAndReachesTheMobileSteeringAndTheCar) {
    SpawnCar();
    ASSERT_NE(CarInputs(), nullptr);
    auto* mobile = canvasObject->AddComponent<Kavo_MobileInputs>();
    mobile->direksiyon = wheel;
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    wheel->wheelAngle = 225.0f;
    Down(1, At(0, 10.0f));
    Move(1, At(0, 5.0f) + Vector2(0.0f, -10.0f));  // a drag inside the dead circle: only the input
    EXPECT_EQ(wheel->steeringInput, 0.5f);
    EXPECT_EQ(CarInputs()->steerInput, 0.5f) << "written straight into the car's input";
    Frame();
    EXPECT_EQ(mobile->steerInput, 0.5f) << "added to the mobile steering";
    // The lasting path: the car's own input follows the mobile value (shaped by its aids).
    EXPECT_GT(CarInputs()->steerInput, 0.3f);
}

TEST_F(SteeringWheelTutorialTest, WithoutAVehicleTheWheelStillTurns) {
    Down(1, At(0));
    Sweep(0, 45, 1);
    EXPECT_NEAR(wheel->wheelAngle, 45.0f, 1e-3f);
    EXPECT_NEAR(wheel->steeringInput, 0.1f, 1e-6f);
}

}  // namespace
