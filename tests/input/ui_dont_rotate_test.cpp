// An element kept upright inside the rotating steering wheel.

#include <gtest/gtest.h>

#include "input/ui_dont_rotate.h"
#include "platform/math/rotation.h"
#include "ui_scene.h"

namespace {

using namespace ui_test;

using DontRotateTest = UiScene;

// Turns a wheel to three angles and checks after one frame each that the label inside it has no
// rotation on screen, so the label must cancel its parent's turn: -45 degrees for a wheel at 45.
TEST_F(DontRotateTest, StaysUprightInARotatingParent) {
    SceneObject* wheel = Element("Wheel", {0.2f, 0.3f}, {300, 300});
    SceneObject* label = Element("Label", {0.5f, 0.5f}, {80, 30}, {0, -60}, wheel);
    label->AddComponent<Kavo_UI_Element_DontRotate>();
    for (float angle : {-90.0f, 45.0f, 200.0f}) {
        wheel->transform().SetRotation(Euler(0.0f, 0.0f, angle));
        Frame();
        EXPECT_NEAR(label->GetComponent<RectTransform>()->ScreenRotation(), 0.0f, 1e-3f) << angle;
    }
}

}  // namespace
