// The car's lamps on the real components: blinking with the indicator timer, the targets of
// each role, fading, breaking by impulse and repair, the flare and the police siren.

#include "presentation/lights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "presentation/lens_flare.h"
#include "presentation/police_siren.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;
using LightRole = ::LightType;

// A car with a light manager and the lamps a test adds, each with its own light and lens.
class LampRig : public ::testing::Test {
protected:
    // Runs before each test. The settings are shared through one instance, so they go back to
    // their defaults first and a switch set by another test cannot decide this one's result. The
    // car is put together while its object is inactive, so the controller and the light manager
    // both exist by the time it becomes active.
    void SetUp() override {
        Kavo_Settings::Reset();
        root = scene.CreateObject("car");
        root->SetActive(false);
        car = root->AddComponent<Kavo_CarController>();
        lights = scene.CreateObject("Lights", &root->transform())->AddComponent<Kavo_Lights>();
        root->SetActive(true);
        // There is no ground in this scene, so with gravity on the car and the lamps under it
        // would fall away during the frames. The flare test relies on this: it places its camera
        // in world coordinates around a lamp that has to stay at the origin.
        car->Rigid()->useGravity = false;
    }
    void TearDown() override { Kavo_Settings::Reset(); }

    // Adds one lamp under the car, built while inactive so that role, intensity, light and lens
    // are set before it first becomes active. The lamp is not yet in the manager's list as far as
    // the tests assume; they run a frame before they look there.
    Kavo_Light* AddLamp(LightRole role, float intensity = 1.0f) {
        SceneObject* o = scene.CreateObject("Lamp", &root->transform());
        o->SetActive(false);
        // The light starts dark, so brightness read later was written by the lamp and is not left
        // over from the light's own default.
        o->AddComponent<Light>()->intensity = 0.0f;
        auto* lamp = o->AddComponent<Kavo_Light>();
        lamp->lightType = role;
        lamp->intensity = intensity;
        auto* lens = scene.CreateObject("Lens", &o->transform())->AddComponent<MeshRenderer>();
        // A material of its own for this lens, so the glow read from one lamp is not shared with
        // another.
        lens->material = Material::Lit({0.5f, 0.5f, 0.5f, 1.0f});
        lamp->emissiveRenderer = lens;
        o->SetActive(true);
        return lamp;
    }
    void Frame(float dt = 0.02f) { loop.Tick(dt); }
    // Whether the lamp is lit after `seconds` more of 0.02 s frames (lamps jump to their
    // target at that frame length).
    bool LitAfter(const Kavo_Light& lamp, float seconds) {
        // Rounded and not cut off, because a float quotient can land just under the whole number:
        // 0.06 / 0.02 has to give 3 frames, and losing one would shift the blink times the tests
        // add up.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) Frame();
        return lamp.lightSource->intensity > 0.5f;
    }

    Scene scene;
    // Declared after the scene it refers to, so it is built later and destroyed earlier. Swapping
    // the two members would leave the loop with a reference to a scene that is not there yet.
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    Kavo_CarController* car = nullptr;
    Kavo_Lights* lights = nullptr;
};

TEST_F(LampRig, TheManagerTakesTheControllersSlotAndListsEachLampOnce) {
    Kavo_Light* tail = AddLamp(LightRole::Taillight);
    AddLamp(LightRole::Headlight_HighBeam);
    Frame();
    EXPECT_EQ(car->Lights(), lights);
    // The frame above has already listed this lamp, so this is a second registration and the count
    // has to stay at 2.
    lights->RegisterLight(tail);
    EXPECT_EQ(lights->lights.size(), 2u);
    EXPECT_TRUE(lights->tailLightFound);
    EXPECT_TRUE(lights->highBeamLightFound);
    scene.Destroy(tail->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(lights->lights.size(), 1u) << "a destroyed lamp leaves the list";
}

// Each lamp keeps its place in the manager's list and the manager it found: it looks again
// when an earlier lamp leaves the list, when the list is emptied, and when another manager
// takes the car's slot; a car whose manager is gone leaves its lamps as they were.
TEST_F(LampRig, ALampLooksForItsPlaceAndItsManagerAgainOnceEitherChanges) {
    Kavo_Light* first = AddLamp(LightRole::Taillight);
    Kavo_Light* second = AddLamp(LightRole::Taillight);
    Kavo_Light* third = AddLamp(LightRole::Taillight);
    Frame();
    ASSERT_EQ(lights->lights.size(), 3u);
    scene.Destroy(first->gameObject());
    Frame();
    // Tail lamps follow the low beam switch, so this is what should light the remaining two.
    lights->lowBeamHeadlights = true;
    Frame();
    ASSERT_EQ(lights->lights.size(), 2u);
    EXPECT_EQ(lights->lights[0].get(), second);
    EXPECT_EQ(lights->lights[1].get(), third);
    EXPECT_EQ(third->lightSource->intensity, 1.0f) << "moved up the list, it still follows the switch";

    lights->lights.clear();
    Frame();
    ASSERT_EQ(lights->lights.size(), 2u) << "an emptied list is filled again, each lamp once";
    EXPECT_EQ(lights->lights[0].get(), second);

    // The new manager takes the car's slot as soon as it is added, before a frame has run; the
    // lamps follow on the next frame.
    auto* other = scene.CreateObject("Other lights", &root->transform())->AddComponent<Kavo_Lights>();
    ASSERT_EQ(car->Lights(), other);
    Frame();
    EXPECT_EQ(other->lights.size(), 2u) << "the new manager lists the lamps";
    EXPECT_EQ(third->lightSource->intensity, 0.0f) << "its low beams are off";
    // The two managers are set against each other, so a lamp reading 1 can only be following the
    // new one.
    other->lowBeamHeadlights = true;
    lights->lowBeamHeadlights = false;
    Frame();
    EXPECT_EQ(second->lightSource->intensity, 1.0f) << "the old manager's switches no longer count";

    // The first manager still exists here with its low beams off. A lamp that fell back to it
    // would go dark, so the 1 expected below shows that the lamps kept their last state.
    scene.Destroy(other->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(car->Lights(), nullptr) << "past the look-up window an emptied slot stays empty";
    EXPECT_EQ(second->lightSource->intensity, 1.0f);
}

// A lamp at its target writes nothing while its light and lens hold what it wrote; each
// change below must reach the light or the lens on the next frame all the same.
TEST_F(LampRig, ALampAtItsTargetWritesAgainOnceItsLightLensOrSettingsChange) {
    // One change made to a lamp at rest, and a check that tells whether the light or lens shows
    // it. The check has to fail right after the change and pass one frame later.
    struct Case {
        const char* what;
        std::function<void(Kavo_Light&)> change;
        std::function<bool(const Kavo_Light&)> shows;
    };
    // The red part of the glow is the emissive colour times the intensity. At intensity 2 the
    // default colour gives 2, and a colour of 0.5 gives 0.5 x 2 = 1.
    auto glowOf = [](const Kavo_Light& l) { return l.emissiveRenderer->material->emissionColor; };
    const Case cases[] = {
        {"the lens gets a new material",
         [](Kavo_Light& l) { l.emissiveRenderer->material = Material::Lit({0.5f, 0.5f, 0.5f, 1.0f}); },
         [&](const Kavo_Light& l) { return glowOf(l).x == 2.0f; }},
        {"another lens",
         [&](Kavo_Light& l) {
             auto* lens = scene.CreateObject("Other lens", &l.transform())->AddComponent<MeshRenderer>();
             lens->material = Material::Lit({0.5f, 0.5f, 0.5f, 1.0f});
             l.emissiveRenderer = lens;
         },
         [&](const Kavo_Light& l) { return glowOf(l).x == 2.0f; }},
        {"another glow colour", [](Kavo_Light& l) { l.emissiveColor = {0.5f, 0.0f, 0.0f, 1.0f}; },
         [&](const Kavo_Light& l) { return glowOf(l).x == 1.0f; }},
        {"another render mode", [](Kavo_Light& l) { l.lightRendererMode = LightRenderMode::ForceVertex; },
         [](const Kavo_Light& l) { return l.lightSource->renderMode == LightRenderMode::ForceVertex; }},
        {"another light",
         [&](Kavo_Light& l) {
             auto* light = scene.CreateObject("Other light", &l.transform())->AddComponent<Light>();
             // Dark to begin with, so the 2 expected later can only come from the lamp writing to
             // its new light.
             light->intensity = 0.0f;
             l.lightSource = light;
         },
         [](const Kavo_Light& l) { return l.lightSource->intensity == 2.0f; }},
    };
    lights->lowBeamHeadlights = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh lamp per case, so one change cannot hide the effect of the next. Intensity 2
        // differs from the usual 1, which shows that the lamp's own value is used.
        Kavo_Light* lamp = AddLamp(LightRole::Headlight_LowBeam, 2.0f);
        lamp->lightRendererMode = LightRenderMode::ForcePixel;
        // The first frame brings the lamp to its target; the second finds it already there, which
        // is the resting state the change has to break.
        Frame();
        Frame();
        ASSERT_EQ(lamp->lightSource->intensity, 2.0f);
        ASSERT_EQ(glowOf(*lamp).x, 2.0f);
        c.change(*lamp);
        ASSERT_FALSE(c.shows(*lamp)) << "the change alone shows nothing yet";
        Frame();
        EXPECT_TRUE(c.shows(*lamp));
        EXPECT_EQ(lamp->CurrentIntensity(), 2.0f);
    }
}

TEST_F(LampRig, IndicatorsBlinkHalfASecondOnHalfOffAndStartLitAgainAfterASwitchOff) {
    Kavo_Light* left = AddLamp(LightRole::IndicatorLeftLight);
    Kavo_Light* right = AddLamp(LightRole::IndicatorRightLight);
    Frame();
    // The times noted below are running totals from this switch-on: 1, 22, 3, 22 and 3 frames of
    // 0.02 s. They test just inside both edges of the half-second phases.
    lights->indicatorsLeft = true;
    EXPECT_TRUE(LitAfter(*left, 0.02f));
    EXPECT_TRUE(LitAfter(*left, 0.44f));   // 0.46 s
    EXPECT_FALSE(LitAfter(*left, 0.06f));  // 0.52 s
    EXPECT_FALSE(LitAfter(*left, 0.44f));  // 0.96 s
    EXPECT_TRUE(LitAfter(*left, 0.06f));   // 1.02 s: the next blink
    EXPECT_FALSE(right->lightSource->intensity > 0.0f);
    // 25 more frames reach 1.52 s, in the dark half of the second blink. Switching off here
    // matters: had the timer merely paused, the lamp would come back dark, so the lit start below
    // shows that it went back to zero.
    EXPECT_FALSE(LitAfter(*left, 0.5f));
    lights->indicatorsLeft = false;
    Frame();
    EXPECT_EQ(lights->indicatorTimer, 0.0f);
    lights->indicatorsLeft = true;
    EXPECT_TRUE(LitAfter(*left, 0.02f)) << "switched on again, it starts lit";
}

TEST_F(LampRig, HazardsLightBothSidesInOnePhase) {
    Kavo_Light* left = AddLamp(LightRole::IndicatorLeftLight);
    Kavo_Light* right = AddLamp(LightRole::IndicatorRightLight);
    lights->indicatorsAll = true;
    // The running totals are 0.1, 0.6 and 1.1 s, so the two sides are compared in a lit half, a
    // dark half and the next lit half.
    for (float t : {0.1f, 0.5f, 0.5f}) {
        const bool lit = LitAfter(*left, t);
        EXPECT_EQ(right->lightSource->intensity > 0.5f, lit) << t;
    }
}

// What each role asks for, given the manager's switches and states.
TEST_F(LampRig, EachRoleFollowsItsSwitchAndBrakeLampsGlowAsTailLampsWhenThereAreNone) {
    Kavo_Light* low = AddLamp(LightRole::Headlight_LowBeam, 2.0f);
    Kavo_Light* high = AddLamp(LightRole::Headlight_HighBeam, 3.0f);
    Kavo_Light* brake = AddLamp(LightRole::Brakelight, 1.5f);
    Kavo_Light* reverse = AddLamp(LightRole::Reverselight);
    // This frame lets the manager list the lamps. After it, targets are asked for directly with no
    // frame in between, since the manager's Update sets brakeLights from the car's brake input and
    // would overwrite the values set by hand.
    Frame();
    Kavo_Lights& m = *lights;
    EXPECT_EQ(low->TargetIntensity(m), 0.0f);
    m.lowBeamHeadlights = true;
    EXPECT_EQ(low->TargetIntensity(m), 2.0f);
    EXPECT_EQ(high->TargetIntensity(m), 0.0f);
    // 0.3 is a fifth of this lamp's 1.5, lit through the low beam switch while no brake is
    // applied.
    EXPECT_FLOAT_EQ(brake->TargetIntensity(m), 0.3f) << "no tail lamp: the brake lamps are the tail";
    m.brakeLights = true;
    EXPECT_FLOAT_EQ(brake->TargetIntensity(m), 1.5f);
    m.highBeamHeadlights = true;
    EXPECT_EQ(high->TargetIntensity(m), 3.0f);
    EXPECT_EQ(reverse->TargetIntensity(m), 0.0f);
    m.reverseLights = true;
    EXPECT_EQ(reverse->TargetIntensity(m), 1.0f);

    Kavo_Light* tail = AddLamp(LightRole::Taillight);
    // The manager has to see the new tail lamp before the brake lamp gives up its tail role. The
    // frame also updates the manager's brake state, so that is set again below.
    Frame();
    m.brakeLights = false;
    EXPECT_EQ(brake->TargetIntensity(m), 0.0f) << "with a tail lamp the brake lamps stay dark";
    EXPECT_EQ(tail->TargetIntensity(m), 1.0f);
}

TEST_F(LampRig, BrakeLampsLightFromABrakeInputOfATenth) {
    AddLamp(LightRole::Brakelight);
    car->brakeInput_V = 0.1f;
    // Called directly and not through a frame, so the manager reads exactly the input written
    // above. The limit is inclusive: 0.1 lights the lamps and 0.099 does not.
    lights->Update();
    EXPECT_TRUE(lights->brakeLights);
    car->brakeInput_V = 0.099f;
    lights->Update();
    EXPECT_FALSE(lights->brakeLights);
}

TEST_F(LampRig, FadeCoversFiveSixthsOfTheWayIn60HzFramesAndJumpsInLongerOnes) {
    Kavo_Light* low = AddLamp(LightRole::Headlight_LowBeam);
    Frame();
    lights->lowBeamHeadlights = true;
    // A frame covers 50 x dt of the way still to go: 50 / 60 = 0.8333 here, and 50 x 0.02 = 1, the
    // whole way, at the rig's usual frame length.
    Frame(1.0f / 60.0f);
    EXPECT_NEAR(low->lightSource->intensity, 0.8333f, 1e-3f);
    EXPECT_NEAR(low->CurrentIntensity(), low->lightSource->intensity, 1e-6f);
    Frame(1.0f / 60.0f);
    // The second frame takes the same share of the remainder: 0.1667 x 0.8333 = 0.1389, which
    // makes 0.9722.
    EXPECT_NEAR(low->lightSource->intensity, 0.8333f + 0.1667f * 0.8333f, 1e-3f);
    lights->lowBeamHeadlights = false;
    Frame(0.02f);
    EXPECT_EQ(low->lightSource->intensity, 0.0f);
    // The lens glows with the lamp.
    lights->lowBeamHeadlights = true;
    Frame(0.02f);
    const Color glow = low->emissiveRenderer->material->emissionColor;
    EXPECT_FLOAT_EQ(glow.x, 1.0f);
    EXPECT_FLOAT_EQ(glow.w, 1.0f);
}

TEST_F(LampRig, AnImpulseOfThreePointThreeBreaksANewLampAndRepairRestoresIt) {
    Kavo_Light* low = AddLamp(LightRole::Headlight_LowBeam);
    Kavo_Light* other = AddLamp(LightRole::Headlight_LowBeam);
    lights->lowBeamHeadlights = true;
    Frame();
    // A new lamp has strength 100 and loses 20 per unit of impulse. 3.0 takes 60 and leaves 40,
    // still whole; 3.3 takes 66 and leaves 34, which breaks it. The breaking point lies between
    // those two values.
    other->OnCollision(3.0f);
    EXPECT_FLOAT_EQ(other->strength, 40.0f);
    EXPECT_FALSE(other->broken);
    low->OnCollision(3.3f);
    EXPECT_NEAR(low->strength, 34.0f, 1e-4f);
    EXPECT_TRUE(low->broken);
    low->OnCollision(1.0f);
    EXPECT_NEAR(low->strength, 34.0f, 1e-4f) << "a broken lamp takes no more damage";
    Frame();
    EXPECT_EQ(low->lightSource->intensity, 0.0f) << "broken, it goes dark with its switch on";
    EXPECT_EQ(low->emissiveRenderer->material->emissionColor.x, 0.0f);
    // Impulses that are no number or negative do nothing.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), -5.0f, std::numeric_limits<float>::infinity()})
        other->OnCollision(bad);
    EXPECT_FLOAT_EQ(other->strength, 40.0f);
    lights->OnRepair();  // the damage's repair reaches every lamp through the manager
    EXPECT_FALSE(low->broken);
    EXPECT_FLOAT_EQ(low->strength, 100.0f);
    EXPECT_FLOAT_EQ(other->strength, 100.0f);
    Frame();
    EXPECT_EQ(low->lightSource->intensity, 1.0f);
    // Through the manager one impulse reaches both lamps: 4 x 20 = 80 off the repaired 100 leaves
    // 20, well below the breaking point.
    lights->OnCollision(4.0f);
    EXPECT_TRUE(low->broken && other->broken);
}

TEST_F(LampRig, RenderModesFollowTheSettingsUnlessOverridden) {
    Kavo_Light* low = AddLamp(LightRole::Headlight_LowBeam);
    Kavo_Light* brake = AddLamp(LightRole::Brakelight);
    Kavo_Light* indicator = AddLamp(LightRole::IndicatorLeftLight);
    Frame();
    EXPECT_EQ(low->lightSource->renderMode, LightRenderMode::ForcePixel);
    EXPECT_EQ(brake->lightSource->renderMode, LightRenderMode::ForceVertex);
    EXPECT_EQ(indicator->lightSource->renderMode, LightRenderMode::ForceVertex);
    Kavo_Settings::Instance()->useHeadLightsAsVertexLights = true;
    // The setting is read as a lamp comes up, so a new lamp is added after the change, and its
    // mode is right before a frame has run.
    EXPECT_EQ(AddLamp(LightRole::Headlight_LowBeam)->lightRendererMode, LightRenderMode::ForceVertex);
}

TEST_F(LampRig, AFlareIsFullHeadOnAndFadesWithTheAngleAndTheDistance) {
    Kavo_Light* low = AddLamp(LightRole::Headlight_LowBeam);
    SceneObject* lampObject = &low->gameObject();
    // The lamp is switched off while it gets its flare, so that it becomes active again with the
    // flare already in place.
    lampObject->SetActive(false);
    low->lensFlare = lampObject->AddComponent<LensFlare>();
    lampObject->SetActive(true);
    SceneObject* eye = scene.CreateObject("Camera");
    // The tag marks this as the main camera, the one the flare's angle and distance are measured
    // from.
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    lights->lowBeamHeadlights = true;
    eye->transform().SetPosition({0.0f, 0.0f, 4.0f});  // straight ahead
    Frame();
    EXPECT_NEAR(low->finalFlareBrightness, 1.5f, 1e-4f);
    EXPECT_NEAR(low->lensFlare->brightness, 1.5f, 1e-4f);
    eye->transform().SetPosition({4.0f, 0.0f, 0.0f});  // 90 degrees off the axis
    Frame();
    // The distance is 4 as before, so only the angle has changed: a tenth of 1.5, divided by 3, is
    // 0.05. Head on the result is the full 1.5, without the division by 3.
    EXPECT_NEAR(low->finalFlareBrightness, 30.0f / 300.0f * 1.5f / 3.0f, 1e-4f);
    eye->transform().SetPosition({0.0f, 0.0f, -4.0f});  // behind: no flare
    Frame();
    Frame();
    EXPECT_EQ(low->lensFlare->brightness, 0.0f);
    EXPECT_FALSE(low->lensFlare->Glare()->enabled);
}

TEST(PoliceSiren, RedBurstsInEvenSecondsBlueInOddOnesAndAllFadeWhenOff) {
    // The siren picks its colour from the running clock, so the clock has to start at zero for the
    // first second to be an even one.
    Time::Reset();
    Scene scene;
    FrameLoop loop{scene};
    SceneObject* o = scene.CreateObject("Siren");
    auto* siren = o->AddComponent<Kavo_PoliceSiren>();
    auto* red = scene.CreateObject("Red", &o->transform())->AddComponent<Light>();
    auto* blue = scene.CreateObject("Blue", &o->transform())->AddComponent<Light>();
    red->intensity = blue->intensity = 0.0f;
    siren->redLights = {red};
    siren->blueLights = {blue};
    siren->SetSiren(true);
    // The lamps flash in bursts and may be dark in a given frame, so the test keeps the brightest
    // value of each colour in each window.
    float redMost = 0.0f, blueInRed = 0.0f, blueMost = 0.0f, redInBlue = 0.0f;
    for (int i = 0; i < 200; ++i) {  // 2 s of 10 ms frames
        loop.Tick(0.01f);
        const bool evenSecond = static_cast<int>(std::floor(Time::timeAsDouble)) % 2 == 0;
        // Nothing is measured from 0.9 to 1.3 s, around the change of colour, because red needs
        // time to fade. That is also why red is allowed a small rest in the blue window, while
        // blue, not yet lit, must be exactly 0 in the red one.
        if (Time::timeAsDouble < 0.9) {
            redMost = std::max(redMost, red->intensity);
            blueInRed = std::max(blueInRed, blue->intensity);
        } else if (!evenSecond && Time::timeAsDouble > 1.3) {
            blueMost = std::max(blueMost, blue->intensity);
            redInBlue = std::max(redInBlue, red->intensity);
        }
    }
    EXPECT_GT(redMost, 0.7f);
    EXPECT_EQ(blueInRed, 0.0f);
    EXPECT_GT(blueMost, 0.7f);
    EXPECT_LT(redInBlue, 0.05f);
    siren->SetSiren(false);
    EXPECT_EQ(siren->sirenMode, SirenMode::Off);
    // 0.4 s of frames for the fade: switching the siren off changes the mode at once, but the
    // lights die down over the following frames.
    for (int i = 0; i < 20; ++i) loop.Tick(0.02f);
    EXPECT_LT(red->intensity + blue->intensity, 1e-3f);
}

}  // namespace
