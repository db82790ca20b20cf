// The animation player: named states by name and index, looping and holding, speed, replay,
// each animated property, and rebinding after the hierarchy changed.

#include "platform/ui/animation_player.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/ui/canvas_group.h"
#include "ui_fixture.h"

namespace platform::ui {
namespace {

// Both tangents of each key equal the slope of the segment, which turns the cubic between the keys
// into a straight line: Line(0, 0, 1, 100) is 50 at 0.5. The times must differ, as the slope
// divides by their difference.
AnimationCurve Line(float t0, float v0, float t1, float v1) {
    AnimationCurve c;
    const float slope = (v1 - v0) / (t1 - t0);
    c.AddKey({t0, v0, slope, slope});
    c.AddKey({t1, v1, slope, slope});
    return c;
}

// The player sits on the panel, with the badge as the panel's child. A track with an empty path
// therefore drives the panel itself, and the path "Badge" drives the child.
class AnimationPlayerTest : public testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        loop = std::make_unique<FrameLoop>(scene);
        loop->input = nullptr;
        panel = MakeImage("Panel", canvas->transform(), {100.0f, 100.0f}, {50.0f, 50.0f});
        badge = MakeImage("Badge", panel->transform(), {0.0f, 0.0f}, {10.0f, 10.0f});
    }
    // Adds the player last, so that its OnEnable sees the states.
    AnimationPlayer* AddPlayer(std::vector<AnimationState> states, std::string defaultState = {}) {
        player = panel->gameObject().AddComponent<AnimationPlayer>();
        // Switched off while the states are filled in, so that switching it on again starts the
        // player with the full list. With an empty defaultState the first state plays.
        player->enabled = false;
        player->states = std::move(states);
        player->defaultState = std::move(defaultState);
        player->enabled = true;
        return player;
    }
    // Time advances by n * dt, scaled by the player's speed; the expected values in the tests
    // count these tenths of a second.
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) loop->Tick(dt);
    }

    std::unique_ptr<FrameLoop> loop;
    Image* panel = nullptr;
    Image* badge = nullptr;
    AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, StatesPlayByNameAndIndexLoopOrHoldAndFollowSpeed) {
    AnimationState slide{"Slide", 1.0f, false, {{"", AnimatedProperty::PositionX, Line(0, 0, 1, 100)}}};
    AnimationState spin{"Spin", 2.0f, true, {{"Badge", AnimatedProperty::RotationZ, Line(0, 0, 2, 360)}}};
    AddPlayer({slide, spin}, "Spin");
    EXPECT_EQ(player->currentState(), "Spin");

    Frames(25);  // 2.5 s of a 2 s loop
    // 2.5 s wraps to 0.5 s in the 2 s loop, and at 180 degrees a second the badge stands at 90.
    EXPECT_NEAR(player->time(), 0.5f, 1e-3f);
    EXPECT_NEAR(badge->rectTransform()->ScreenRotation(), 90.0f, 0.1f);

    ASSERT_TRUE(player->Play("Slide"));
    EXPECT_FLOAT_EQ(panel->rectTransform()->anchoredPosition.x, 0.0f);  // applied at once
    Frames(5);
    // Five frames of 0.1 s reach the middle of the slide, so 50 of 100.
    EXPECT_NEAR(panel->rectTransform()->anchoredPosition.x, 50.0f, 1e-2f);
    Frames(10);  // held at its end
    // 1.5 s have passed in a 1 s state that does not loop, so it stays at its last value instead
    // of starting over.
    EXPECT_NEAR(panel->rectTransform()->anchoredPosition.x, 100.0f, 1e-3f);

    player->speed = 0.5f;
    // The slide is already held at its end, so it has to be started again from 0. Four frames at
    // half speed then make 0.2 s, which is x = 20.
    ASSERT_TRUE(player->Replay());
    Frames(4);
    EXPECT_NEAR(panel->rectTransform()->anchoredPosition.x, 20.0f, 1e-2f);
    player->speed = 0.0f;  // paused
    Frames(4);
    EXPECT_NEAR(player->time(), 0.2f, 1e-4f);

    EXPECT_TRUE(player->Play(1));
    EXPECT_EQ(player->currentState(), "Spin");
    // There are two states, so index 2 is just past the end. A refused Play returns false and
    // leaves the current state as it was.
    EXPECT_FALSE(player->Play(2));
    EXPECT_FALSE(player->Play(-1));
    EXPECT_FALSE(player->Play("Jump"));
    EXPECT_EQ(player->currentState(), "Spin");
}

TEST_F(AnimationPlayerTest, EveryPropertyReachesItsTarget) {
    // With a group on the badge, its opacity track writes the group's alpha, while the panel
    // without one fades through its colour.
    auto* group = badge->gameObject().AddComponent<CanvasGroup>();
    AnimationState show{"Show",
                        1.0f,
                        false,
                        {{"", AnimatedProperty::PositionY, Line(0, 0, 1, 40)},
                         {"", AnimatedProperty::ScaleX, Line(0, 1, 1, 2)},
                         {"", AnimatedProperty::ScaleY, Line(0, 1, 1, 3)},
                         {"", AnimatedProperty::Opacity, Line(0, 1, 1, 0.5f)},
                         {"Badge", AnimatedProperty::Opacity, Line(0, 0, 1, 2)},  // clamped to 1
                         {"Badge", AnimatedProperty::Active, Line(0, 1, 1, 0)}}};
    AddPlayer({show});
    // Ten frames bring the state to its end at 1 s, so each check expects the second value of its
    // Line.
    Frames(10);
    EXPECT_NEAR(panel->rectTransform()->anchoredPosition.y, 40.0f, 1e-3f);
    EXPECT_NEAR(panel->transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(panel->transform().localScale().y, 3.0f, 1e-4f);
    EXPECT_NEAR(panel->color.w, 0.5f, 1e-4f);  // no group on the panel: its colour
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(badge->gameObject().activeSelf());  // below 0.5 from half way
}

TEST_F(AnimationPlayerTest, RebindFindsObjectsMadeAfterwardsAndSkipsDestroyedOnes) {
    AnimationState fade{"Fade", 1.0f, false, {{"Later", AnimatedProperty::Opacity, Line(0, 0, 1, 1)}}};
    // Created before the player, because the warning about the missing target is logged while the
    // player is being added.
    LogCapture log;
    AddPlayer({fade});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Later'"));
    Image* later = MakeImage("Later", panel->transform(), {0.0f, 0.0f}, {5.0f, 5.0f});
    Frames(5);
    EXPECT_FLOAT_EQ(later->color.w, 1.0f);  // unbound: untouched
    player->Rebind();
    Frames(1);
    // The state's time ran on while the track had no target: five frames before Rebind and one
    // after make 0.6 s, not 0.1.
    EXPECT_NEAR(later->color.w, 0.6f, 1e-3f);
    // The object goes at once while the track is still bound to it, so the next frames must not
    // write to it.
    scene.DestroyImmediate(later->gameObject());
    Frames(2);  // a destroyed target is skipped
    EXPECT_EQ(player->currentState(), "Fade");

    // A state of length 0 must fail the load, with an error that names the field.
    const Json bad = Json::parse(R"({"name": "P", "components": [{"type": "AnimationPlayer",
        "states": [{"name": "S", "length": 0, "tracks": []}]}]})");
    LoadResult r = SceneLoader::Instantiate(scene, *Prefab::FromJson(bad, "p"), nullptr, nullptr, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("length"), std::string::npos) << r.error;
    const Json good = Json::parse(R"({"name": "P", "components": [{"type": "RectTransform"},
        {"type": "AnimationPlayer", "speed": 2, "states": [{"name": "Pulse", "length": 1, "loop": true,
        "tracks": [{"path": "", "property": 3, "curve": [[0, 1], [1, 2]]}]}]}]})");
    r = SceneLoader::Instantiate(scene, *Prefab::FromJson(good, "p"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(r.ok) << r.error;
    // The prefab names no default state, so the loaded player starts its first one.
    EXPECT_EQ(r.roots.at(0)->GetComponent<AnimationPlayer>()->currentState(), "Pulse");
}

// A fade goes to the object's CanvasGroup when it has one, else to its graphic, as the object
// stands in each frame: a group added later takes the fade over, and once it is gone the
// graphic has it again.
TEST_F(AnimationPlayerTest, AFadeFollowsAGroupAddedOrRemovedLater) {
    // A 10 s fade from 0 to 1 adds 0.01 a frame, so the opacity shows how many frames have passed.
    AnimationState fade{"Fade", 10.0f, false, {{"Badge", AnimatedProperty::Opacity, Line(0, 0, 10, 1)}}};
    AddPlayer({fade});
    Frames(2);
    EXPECT_NEAR(badge->color.w, 0.02f, 1e-4f);
    auto* group = badge->gameObject().AddComponent<CanvasGroup>();
    Frames(2);
    // The clock keeps running through the change of target: four frames in all, so the group gets
    // 0.04 and does not begin at 0.
    EXPECT_NEAR(group->alpha, 0.04f, 1e-4f);
    EXPECT_NEAR(badge->color.w, 0.02f, 1e-4f) << "the group has the fade, the graphic keeps its own";
    scene.Destroy(*group);
    // Destroy is deferred, so the group still takes this fifth frame's value. The two frames after
    // it go to the graphic again, which ends at 0.07.
    Frames(1);  // gone at the frame's end
    Frames(2);
    EXPECT_NEAR(badge->color.w, 0.07f, 1e-4f);
}

TEST_F(AnimationPlayerTest, ResetToRestStopsAStateAndShowsTheRestPose) {
    AnimationState blink{"Blink", 1.0f, true, {{"", AnimatedProperty::Opacity, Line(0, 1, 1, 0)}}};
    // A flat curve gives the same 0.2 at whatever time it is read, so the pose does not depend on
    // the clock.
    AnimationState rest{"Rest", 1.0f, false, {{"", AnimatedProperty::Opacity, Line(0, 0.2f, 1, 0.2f)}}};
    AddPlayer({blink, rest}, "Rest");
    ASSERT_TRUE(player->Play("Blink"));
    Frames(3);
    // Blink falls from 1 to 0 in a second, so 0.7 is left after three frames.
    EXPECT_NEAR(panel->color.w, 0.7f, 1e-3f);
    player->ResetToRest();
    EXPECT_EQ(player->currentState(), "Rest");
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
    EXPECT_NEAR(panel->color.w, 0.2f, 1e-5f) << "the rest pose at once, not at the next frame";
    // Further frames must not bring Blink back, although it loops.
    Frames(3);
    EXPECT_EQ(player->currentState(), "Rest");

    // Without a default state the first one is the rest.
    player->defaultState.clear();
    // Blink stands first in the list, so with the default cleared it counts as the rest state and
    // starts from time 0.
    player->ResetToRest();
    EXPECT_EQ(player->currentState(), "Blink");
    EXPECT_FLOAT_EQ(player->time(), 0.0f);
}

}  // namespace
}  // namespace platform::ui
