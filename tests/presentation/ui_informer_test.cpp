// The message line: shown for its time, replaced and restarted by the next message.

#include "presentation/ui_informer.h"

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/math/animation_curve.h"
#include "platform/ui/animation_player.h"
#include "vehicle/events.h"

namespace {

using namespace platform;

// Sends messages to the informer and checks its text, its remaining time and its fade. The fixture
// builds a box with a canvas group and a child text carrying a half-second fade, then hands the
// text and the group to the informer. Messages arrive through the global event or a direct Display
// call, and ticking the frame loop runs the time down.
class InformerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* box = scene.CreateObject("Informer");
        group = box->AddComponent<ui::CanvasGroup>();
        group->alpha = 0.0f;
        SceneObject* line = scene.CreateObject("Text", &box->transform());
        text = line->AddComponent<ui::Text>();
        fade = line->AddComponent<ui::AnimationPlayer>();
        ui::AnimationState state;
        state.name = "Fade";
        state.length = 0.5f;
        state.tracks.push_back(
            {"", ui::AnimatedProperty::Opacity, AnimationCurve{{0.0f, 0.0f}, {0.5f, 1.0f}}});
        fade->states.push_back(state);
        informer = box->AddComponent<Kavo_UI_Informer>();
        informer->informerText = text;
        informer->cGroup = group;
    }
    void Seconds(float s) {
        // Rounds to the nearest frame count, so a quotient just below a whole number does not lose
        // a frame: 2.9 s gives 145 ticks.
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) loop.Tick(0.02f);
    }

    Scene scene;
    // Declared after the scene because it is constructed from it.
    FrameLoop loop{scene};
    ui::CanvasGroup* group = nullptr;
    ui::Text* text = nullptr;
    ui::AnimationPlayer* fade = nullptr;
    Kavo_UI_Informer* informer = nullptr;
};

TEST_F(InformerTest, SecondMessageReplacesTheFirstAndRestartsItsTime) {
    EXPECT_EQ(Kavo_UI_Informer::Instance(), informer);
    // No frame runs before the checks, so the message must be shown during the event call itself.
    Kavo_Events::Event_OnKavoUIInformer("Headlights On");
    EXPECT_EQ(text->text, "Headlights On");
    EXPECT_TRUE(informer->Shown());
    EXPECT_FLOAT_EQ(informer->time, 3.0f);
    Seconds(2.0f);
    EXPECT_GT(fade->time(), 0.4f);

    Kavo_Events::Event_OnKavoUIInformer("ABS Off");
    EXPECT_EQ(text->text, "ABS Off");
    EXPECT_FLOAT_EQ(informer->time, 3.0f);
    EXPECT_FLOAT_EQ(fade->time(), 0.0f) << "the fade did not start again";
    // 4.9 s after the first message but 2.9 s after the second, so only a restarted time still
    // shows it; 0.2 s more passes the 3 s.
    Seconds(2.9f);
    EXPECT_TRUE(informer->Shown()) << "the second message went with the first one's time";
    Seconds(0.2f);
    EXPECT_FALSE(informer->Shown());
    EXPECT_FLOAT_EQ(informer->time, 0.0f);
}

TEST_F(InformerTest, StopsListeningWhenDisabledAndNeedsItsBox) {
    informer->enabled = false;
    Kavo_Events::Event_OnKavoUIInformer("Engine Started");
    EXPECT_EQ(text->text, "");
    // Switched on again so that the missing group is the only thing left to stop the message.
    informer->enabled = true;
    informer->cGroup = nullptr;
    informer->Display("Engine Started");
    EXPECT_EQ(text->text, "");
    EXPECT_FLOAT_EQ(informer->time, 0.0f);
}

}  // namespace
