// The self-cancelling indicator on the real cockpit wheel: a synthetic finger sets the stalk,
// turns the wheel one way past a mark and lets it return, and the 2D trigger areas that turn
// with the wheel put the stalk back.

#include <gtest/gtest.h>

#include <cmath>

#include "cockpit_scene.h"
#include "game/cockpit_switches.h"
#include "game/sinyal_degdi_mi.h"
#include "game/sinyal_verme.h"
#include "game/steering_wheel_tutorial.h"

namespace {

using namespace cockpit_test;

constexpr float kFingerRadius = 150.0f;  ///< pixels from the wheel's centre the finger goes round at

class WheelSelfCancel : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        picture = Element("SteeringWheel", {0.0f, 0.0f}, {400, 400}, {250, 230});
        picture->GetComponent<Image>()->sprite = "cockpit_wheel";
        wheel = picture->AddComponent<SteeringWheelTutorial>();
        switches = game::BuildCockpitSwitches(*canvasObject->GetComponent<RectTransform>(), picture);
        Frame();
    }
    Vector2 At(float degrees) const {
        const float r = glm::radians(degrees);
        return Center(picture) + Vector2(std::sin(r), std::cos(r)) * kFingerRadius;
    }
    // A finger on the wheel's rim at `from` degrees, dragged to `to` a frame per 3 degrees.
    void Drag(float from, float to) {
        Down(1, At(from));
        Frame();
        const int n = static_cast<int>(std::lround(std::fabs(to - from) / 3.0f));
        for (int i = 1; i <= n; ++i) {
            Move(1, At(from + (to - from) * static_cast<float>(i) / static_cast<float>(n)));
            Frame();
        }
    }
    void Tap(const SceneObject* element) {
        Down(2, Center(element));
        Frame();
        Up(2, Center(element));
        Frame();
    }
    const SceneObject* Stalk() const { return &switches.stalk->sagSinyal->gameObject(); }

    SceneObject* picture = nullptr;
    SteeringWheelTutorial* wheel = nullptr;
    game::CockpitSwitches switches;
};

TEST_F(WheelSelfCancel, TurnedOneWayAndLetGoTheWheelPutsTheStalkBack) {
    for (float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        Tap(Stalk());
        ASSERT_TRUE(switches.stalk->calisiyorMu);
        Drag(0.0f, side * 100.0f);
        EXPECT_NEAR(wheel->wheelAngle, side * 100.0f, 1.0f);
        EXPECT_EQ(switches.triggers.pin->sayi, side > 0 ? 2 : 1) << "the pin passed that side's mark";
        EXPECT_TRUE(switches.stalk->calisiyorMu) << "still set while the wheel is turned";
        Up(1, At(side * 100.0f));
        Frames(60);  // the wheel returns at 350 degrees a second
        EXPECT_EQ(wheel->wheelAngle, 0.0f);
        EXPECT_FALSE(switches.stalk->calisiyorMu);
        EXPECT_EQ(switches.stalk->sayi1, 3);
        EXPECT_FALSE(switches.triggers.layer->activeSelf());
        EXPECT_EQ(switches.stalk->sagSinyalDefault->currentState(),
                  side > 0 ? "SinyalSagDefault" : "SinyalSolDefault");
    }
}

TEST_F(WheelSelfCancel, ASmallTurnAndBackLeavesTheStalkSet) {
    Tap(Stalk());
    Drag(0.0f, 30.0f);
    Up(1, At(30.0f));
    Frames(30);
    EXPECT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_TRUE(switches.stalk->calisiyorMu);
    EXPECT_EQ(switches.triggers.pin->sayi, 0);
}

}  // namespace
