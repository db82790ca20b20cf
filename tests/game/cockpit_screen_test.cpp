// The shipped cockpit screen (assets/prefabs/kavo_cockpit.json) beside the kit's on-screen
// controls and the shipped car: its wiring, its knob in the gate, its horn and suspension
// buttons, and the car driven through it by fingers and by the keyboard.

#include "game/cockpit_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cockpit_scene.h"
#include "game/air_control.h"
#include "game/korna.h"
#include "game/pedallar.h"
#include "game/steering_wheel_tutorial.h"
#include "game/vites_degisimi.h"
#include "game/vites_ui.h"
#include "input/mobile_inputs.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/math/mathf.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/sprite_atlas.h"

namespace {

using namespace cockpit_test;

// Puts the kit's on-screen controls under the test canvas and the cockpit at the scene's top
// level, without a car: a test that drives calls SpawnCar itself. Input then comes in by one of
// three ways: Down, Move and Up for a finger on the event system, Touch for one on the devices, or
// keys set on the devices. The pointers are borrowed from the scene and SetUp fills them anew for
// the next test.
class CockpitScreenTest : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        // The folder is shared by the whole process. It is set before the prefabs load so that the
        // horn's clip can be found, and TearDown clears it for the tests that follow.
        AudioClips::SetGeneratedFolder(KAVO_GENERATED_AUDIO_DIR);
        auto kit = Prefab::Load("kavo_mobile_controls");
        ASSERT_NE(kit, nullptr);
        const LoadResult controls =
            SceneLoader::Instantiate(scene(), *kit, nullptr, nullptr, &canvasObject->transform());
        // A fatal failure here ends SetUp and the test body is not run, so the bodies can use
        // these pointers without checking them again.
        ASSERT_TRUE(controls.ok) << controls.error;
        mobile = controls.roots.at(0)->GetComponent<Kavo_MobileInputs>();
        kitControls = mobile->mobileCanvas.get();
        auto prefab = Prefab::Load("kavo_cockpit");
        ASSERT_NE(prefab, nullptr);
        const LoadResult made = SceneLoader::Instantiate(scene(), *prefab, nullptr, nullptr, nullptr);
        ASSERT_TRUE(made.ok) << made.error;
        cockpit = made.roots.at(0);
        screen = cockpit->GetComponent<CockpitScreen>();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        AudioClips::SetGeneratedFolder({});
        CockpitScene::TearDown();
    }
    // Looks a part up by its path below the cockpit's root, such as Pedals/Gas. A wrong path is
    // reported by name before null comes back.
    SceneObject* Part(const std::string& path) const {
        Transform* t = cockpit->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? &t->gameObject() : nullptr;
    }
    // A finger at a UI screen point (pixels, y up), through the devices as a phone's.
    void Touch(std::int64_t id, Vector2 pixels) {
        // The devices take fractions of a 1280 by 720 screen with y down, so pixel (640, 180)
        // becomes (0.5, 0.75). A touch stays down where it was put until it is set again.
        devices->SetTouch(id, {pixels.x / 1280.0f, 1.0f - pixels.y / 720.0f});
    }
    float Heading() const {
        const Vector3 f = car->transform().forward();
        // With x before z, facing +z gives 0 and facing +x gives 90. The angle wraps at 180, so
        // headings are compared with DeltaAngle and not by plain subtraction.
        return std::atan2(f.x, f.z) * kRad2Deg;  // degrees, positive to the right
    }

    Kavo_MobileInputs* mobile = nullptr;
    SceneObject* kitControls = nullptr;
    SceneObject* cockpit = nullptr;
    CockpitScreen* screen = nullptr;
};

TEST_F(CockpitScreenTest, ItTakesTheKitControlsPlace) {
    ASSERT_NE(kitControls, nullptr);
    // The kit's controls are hidden even with mobile control switched on, so it is the cockpit
    // that keeps them away and not the setting.
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    Frames(3);
    EXPECT_EQ(screen->wiredTo(), mobile);
    EXPECT_FALSE(kitControls->activeSelf()) << "the kit's controls stay hidden";
    auto* wheel = Part("SteeringWheel")->GetComponent<SteeringWheelTutorial>();
    EXPECT_EQ(mobile->direksiyon.get(), wheel);
    EXPECT_EQ(mobile->throttle->gameObject().name, "Gas");
    EXPECT_EQ(mobile->brake->gameObject().name, "Brake");
    EXPECT_EQ(wheel->maxAngle, 450.0f);
    EXPECT_EQ(wheel->releaseSpeed, 350.0f);
}

TEST_F(CockpitScreenTest, EveryPictureItNamesIsGeneratedAndEachLeverPlaceLooksDifferent) {
    const std::vector<SpriteAtlas::Picture> generated = GeneratedSprites();
    // Returns a pointer into `generated`, which therefore has to outlive the lookups, or null for
    // a name that was not generated.
    const auto find = [&](const std::string& name) -> const SpriteAtlas::Picture* {
        for (const SpriteAtlas::Picture& p : generated) {
            if (p.name == name) return &p;
        }
        return nullptr;
    };
    // Passing true takes in inactive images too, so a picture that is hidden at the start is
    // checked as well.
    for (Image* image : cockpit->GetComponentsInChildren<Image>(true))
        EXPECT_NE(find(image->sprite), nullptr) << image->gameObject().name << ": " << image->sprite;
    auto* pedals = cockpit->GetComponent<Pedallar>();
    for (const std::string* name :
         {&pedals->gazbasili, &pedals->gazbasilidegil, &pedals->frenbasili, &pedals->frenbasilidegil,
          &pedals->debriajbasili, &pedals->debriajbasilidegil})
        EXPECT_NE(find(*name), nullptr) << *name;
    auto* lever = cockpit->GetComponent<VitesDegisimi>();
    const std::string* places[] = {&lever->vitesbos,    &lever->vitesbir,        &lever->vitesiki,
                                   &lever->vitesuc,     &lever->vitesdort,       &lever->vitesbes,
                                   &lever->vitesgeri,   &lever->vitessol,        &lever->vitessolbiraz,
                                   &lever->vitessagbos, &lever->vitessagbirazbos};
    for (const std::string* a : places) {
        const SpriteAtlas::Picture* pa = find(*a);
        ASSERT_NE(pa, nullptr) << *a;
        for (const std::string* b : places) {
            // Compares addresses, not names: only a field against itself is skipped. Two places
            // that name the same picture are still compared, and fail as looking the same.
            if (a == b) continue;
            EXPECT_NE(pa->rgba, find(*b)->rgba) << *a << " and " << *b << " look the same";
        }
    }
}

TEST_F(CockpitScreenTest, TheKnobCoastsInItsGateAndDimsWhenDragged) {
    SceneObject* knob = Part("Gate/Knob");
    auto* group = knob->GetComponent<CanvasGroup>();
    ASSERT_NE(knob->GetComponent<VitesUi>()->rigidbody.get(), nullptr);
    Frames(2);
    const Vector2 at = Center(knob);
    EXPECT_NEAR(glm::length(at - Center(Part("Gate"))), 0.0f, 0.5f) << "at rest in neutral";
    EXPECT_EQ(group->alpha, 1.0f);
    Down(1, at);
    // The offsets run from 40 to 240 pixels with no frame asked for in between, and the dimming is
    // expected at once, from the drag events alone.
    for (int i = 1; i <= 6; ++i) Move(1, at + Vector2(40.0f * i, 0.0f));  // a hard fling to the right
    EXPECT_EQ(group->alpha, 0.8f);
    Up(1, at + Vector2(240.0f, 0.0f));
    Frames(100);
    const Vector3 body = knob->transform().localPosition();
    EXPECT_GT(body.x, 25.0f) << "it went right along the neutral lane";
    // The bound comes to 36.4, of which the last 0.5 is tolerance. The fling went 240 pixels, far
    // past it, so the knob's travel is cut short by the gate and not by the finger.
    EXPECT_LE(body.x, 34.4f + 7.0f - 5.5f + 0.5f) << "the gate's wall stopped it";
    EXPECT_LE(std::fabs(body.y), 46.0f);
    const Vector2 shown = knob->GetComponent<RectTransform>()->anchoredPosition;
    EXPECT_EQ(shown, Vector2(body.x, body.y)) << "the picture follows the body";
    EXPECT_EQ(group->alpha, 0.8f) << "it stays dimmed";
    // Up the right lane: fifth gear's end of the slot.
    Down(1, Center(knob));
    // The knob's centre is read again for each move, so the finger stays ahead of the knob by 30
    // to 180 pixels even if the knob has already followed it.
    for (int i = 1; i <= 6; ++i) Move(1, Center(knob) + Vector2(0.0f, 30.0f * i));
    Up(1, Center(knob));
    Frames(100);
    EXPECT_GT(knob->transform().localPosition().y, 20.0f);
    EXPECT_LE(knob->transform().localPosition().y, 39.0f + 7.0f - 5.5f + 0.5f);
}

TEST_F(CockpitScreenTest, TheHornSoundsWhileHeldAndRestartsOnAnotherPress) {
    SceneObject* button = Part("Horn");
    auto* source = button->GetComponent<AudioSource>();
    ASSERT_NE(source->clip, nullptr) << "the generated horn clip";
    EXPECT_EQ(source->mixerGroup, MixerGroup::Effects);
    Down(1, Center(button));
    EXPECT_TRUE(source->isPlaying());
    Frames(10);
    EXPECT_GT(source->time(), 0.1f);
    // Called directly because finger 1 still holds the button. The time is then checked before
    // another frame runs, since the clip would have moved on from zero.
    button->GetComponent<korna>()->kornadown();  // again: from the start
    EXPECT_EQ(source->time(), 0.0f);
    EXPECT_TRUE(source->isPlaying());
    Up(1, Center(button));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(CockpitScreenTest, TheSuspensionButtonsPlayTheirAnimations) {
    auto* air = cockpit->GetComponent<AirControl>();
    SceneObject* raise = Part("Suspension/Raise");
    SceneObject* lower = Part("Suspension/Lower");
    // One frame runs before the rest height is read, as the later checks measure the lift and the
    // return against it.
    Frame();
    const float raiseRest = raise->GetComponent<RectTransform>()->anchoredPosition.y;
    Down(1, Center(raise));
    Up(1, Center(raise));
    EXPECT_EQ(air->AraciYukseltt->currentState(), "Denemeiki");
    Frames(10);  // 0.2 s in: lifted and grown
    EXPECT_GT(raise->GetComponent<RectTransform>()->anchoredPosition.y, raiseRest + 10.0f);
    EXPECT_GT(raise->transform().localScale().x, 1.1f);
    // Pressed while the raise animation is still under way: the two buttons have their own
    // animators, and starting one must not stop the other.
    Down(1, Center(lower));
    Up(1, Center(lower));
    EXPECT_EQ(air->AraciDusurr->currentState(), "Deneme");
    Frames(10);
    EXPECT_LT(lower->transform().localScale().x, 0.9f);
    Frames(30);  // both over: back at rest
    EXPECT_NEAR(raise->GetComponent<RectTransform>()->anchoredPosition.y, raiseRest, 1e-3f);
}

TEST_F(CockpitScreenTest, TwoFingersOnTheCockpitWheelAndGasPedalDriveAndTurnTheCar) {
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    SpawnCar();
    // Without this the event system takes only submitted events, and the touches set on the
    // devices would not reach the pedal or the wheel.
    events->readDevices = true;
    const float heading = Heading();
    const Vector3 start = car->transform().position();
    Touch(1, Center(Part("Pedals/Gas")));
    Frames(100);
    EXPECT_EQ(Part("Pedals/Gas")->GetComponent<Image>()->sprite, "cockpit_gas_pressed");
    EXPECT_GT(glm::length(car->transform().position() - start), 5.0f);
    EXPECT_NEAR(DeltaAngle(Heading(), heading), 0.0f, 2.0f) << "straight on before the wheel turns";
    // The second finger turns the wheel a quarter round to the right and holds it.
    const Vector2 c = Center(Part("SteeringWheel"));
    // Finger 1 is not lifted, so the gas stays pressed while the wheel turns. This finger starts
    // at the top of the wheel, which counts as 0 degrees.
    Touch(2, c + Vector2(0.0f, 150.0f));
    Frame();
    for (int deg = 10; deg <= 90; deg += 10) {
        const float r = static_cast<float>(deg) * kDeg2Rad;
        // Sine goes to x and cosine to y, so the angle grows clockwise from the top: 90 degrees is
        // 150 pixels to the right of the centre. A frame after each step lets the wheel follow in
        // turns of 10 degrees.
        Touch(2, c + 150.0f * Vector2(std::sin(r), std::cos(r)));
        Frame();
    }
    auto* wheel = Part("SteeringWheel")->GetComponent<SteeringWheelTutorial>();
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 1.0f);
    // The wheel's 90 degrees out of its maxAngle of 450 give 0.2, read from the kit's component to
    // show that the cockpit's wheel feeds it.
    EXPECT_NEAR(mobile->steerInput, 0.2f, 0.01f);
    Frames(150);
    // DeltaAngle is signed from the first angle to the second, so the starting heading goes first
    // and a right turn comes out positive.
    EXPECT_GT(DeltaAngle(heading, Heading()), 20.0f) << "the car turned right";
}

TEST_F(CockpitScreenTest, WithTheKeyboardDrivingThePicturesMirrorTheCar) {
    SpawnCar();
    const Vector3 start = car->transform().position();
    // No finger touches the screen here: the pedals' pictures can change only because they follow
    // the car's own inputs.
    devices->SetKey(Key::W, true);
    Frames(100);
    EXPECT_GT(glm::length(car->transform().position() - start), 5.0f);
    auto* pedals = cockpit->GetComponent<Pedallar>();
    EXPECT_EQ(pedals->gaz->sprite, "cockpit_gas_pressed");
    EXPECT_EQ(pedals->fren->sprite, "cockpit_brake");
    devices->SetKey(Key::W, false);
    // Both keys change before the next frame, so the pedals swap over in one go, and 30 frames
    // (0.6 s) give both axes time to cross over.
    devices->SetKey(Key::S, true);
    Frames(30);  // the keyboard's throttle axis falls back, its brake axis rises
    EXPECT_EQ(pedals->fren->sprite, "cockpit_brake_pressed");
    EXPECT_EQ(pedals->gaz->sprite, "cockpit_gas");
}

}  // namespace
