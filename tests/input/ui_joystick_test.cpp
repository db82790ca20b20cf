// The thumb stick dragged through the event system.

#include <gtest/gtest.h>

#include "input/ui_joystick.h"
#include "ui_scene.h"

namespace {

using namespace ui_test;

// Drags a finger from the middle of a stick and compares its input vector with the knob's
// position. Fingers move in screen pixels while the knob moves in canvas units, so offsets are
// given in radii and scaled by the canvas. The centre is measured during a frame, so one has to
// run after the stick is built or the screen changes.
class JoystickTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        base = Element("Joystick", {0.15f, 0.3f}, {200, 200});
        knob = Element("Knob", {0.5f, 0.5f}, {80, 80}, {0, 0}, base);
        // The knob lies over the centre, where every drag starts, and would take the press from
        // the base.
        knob->GetComponent<Image>()->raycastTarget = false;
        stick = base->AddComponent<Kavo_UI_Joystick>();
        stick->backgroundSprite = base->GetComponent<RectTransform>();
        stick->handleSprite = knob->GetComponent<RectTransform>();
        Frame();
    }
    float Radius() const { return 100.0f * canvas->scaleFactor(); }  // half the base's width, pixels
    // A finger down on the stick's centre and dragged to `offset` pixels from it.
    void DragTo(Vector2 offset) {
        const Vector2 c = Center(base);
        Down(1, c);
        Move(1, c + offset * 0.5f);
        Move(1, c + offset);
        Frame();
    }
    Vector2 Knob() const { return knob->GetComponent<RectTransform>()->anchoredPosition; }

    SceneObject *base = nullptr, *knob = nullptr;
    Kavo_UI_Joystick* stick = nullptr;
};

TEST_F(JoystickTest, TwiceTheRadiusIsAUnitVectorHalfIsHalf) {
    struct Case {
        Vector2 offset;  // in radii
        Vector2 input;
    };
    // The third offset has length 2 and is divided by it, giving (-0.6, 0.8). The last has length
    // 0.5, inside the radius, and passes unchanged.
    for (const Case& c : {Case{{2, 0}, {1, 0}}, Case{{0, 0.5f}, {0, 0.5f}},
                          Case{{-1.2f, 1.6f}, {-0.6f, 0.8f}}, Case{{0.3f, -0.4f}, {0.3f, -0.4f}}}) {
        DragTo(c.offset * Radius());
        EXPECT_NEAR(stick->inputHorizontal(), c.input.x, 1e-5f) << c.offset.x << ", " << c.offset.y;
        EXPECT_NEAR(stick->inputVertical(), c.input.y, 1e-5f);
        EXPECT_NEAR(Knob().x, c.input.x * 100.0f, 1e-3f);  // reference units inside the base
        EXPECT_NEAR(Knob().y, c.input.y * 100.0f, 1e-3f);
        Up(1, Center(base));
        EXPECT_EQ(stick->inputVector, Vector2(0.0f, 0.0f));
        EXPECT_EQ(Knob(), Vector2(0.0f, 0.0f));
    }
}

TEST_F(JoystickTest, PointerDownAloneDoesNotMoveIt) {
    Down(1, Center(base) + Vector2(40, 0));
    Frame();
    EXPECT_EQ(stick->inputVector, Vector2(0.0f, 0.0f));
}

TEST_F(JoystickTest, TheCentreFollowsTheScreen) {
    const Vector2 landscape = stick->joystickPosition;
    EXPECT_EQ(landscape, Center(base));
    Screen::width = 720;
    Screen::height = 1280;
    Frame();
    EXPECT_EQ(stick->joystickPosition, Center(base));
    // Makes sure the centre really moved; otherwise the drag below would also pass with the old
    // one.
    ASSERT_GT(glm::length(stick->joystickPosition - landscape), 50.0f);
    DragTo({0.0f, Radius() * 0.5f});
    EXPECT_NEAR(stick->inputHorizontal(), 0.0f, 1e-5f);
    EXPECT_NEAR(stick->inputVertical(), 0.5f, 1e-5f);
}

TEST_F(JoystickTest, DisablingCentresIt) {
    DragTo({Radius(), 0.0f});
    // The finger is still down, so the centring comes from disabling and not from a release.
    stick->enabled = false;
    EXPECT_EQ(stick->inputVector, Vector2(0.0f, 0.0f));
    EXPECT_EQ(Knob(), Vector2(0.0f, 0.0f));
}

}  // namespace
