// The self-cancelling indicator: the four tag tests in order on the real trigger areas, turned
// through the 2D physics by a wheel element rotated as the cockpit turns its wheel.

#include "game/sinyal_degdi_mi.h"

#include "game/cockpit_switches.h"
#include "game/sinyal_verme.h"
#include "platform/physics/physics2d.h"
#include "signals_rig.h"

namespace {

using namespace signals_rig;

class SelfCancel : public SignalsRig {
protected:
    void SetUp() override {
        SignalsRig::SetUp();
        if (HasFatalFailure()) return;
        stalk = scene.CreateObject("Stalk")->AddComponent<SinyalVerme>();
        wheel = scene.CreateObject("Wheel", &canvas->transform());
        wheel->AddComponent<platform::ui::RectTransform>()->sizeDelta = {300.0f, 300.0f};
        triggers = game::BuildIndicatorTriggers(*wheel, 120.0f);
        stalk->direksiyonLayer = triggers.layer;
        stalk->SagSinyalVerme();
        Frame();
        ASSERT_TRUE(triggers.layer->activeInHierarchy());
        pin = triggers.pin;
    }
    // Turns the wheel to `degrees` (clockwise on screen, as the cockpit turns it) in steps
    // of at most 5 degrees, a physics step each.
    void TurnTo(float degrees) {
        while (std::abs(degrees - angle) > 1e-3f) {
            angle += std::clamp(degrees - angle, -5.0f, 5.0f);
            wheel->transform().SetLocalEulerAngles({0.0f, 0.0f, -angle});
            Frame();
        }
    }
    // The stalk was put back by the triggers (from either side).
    bool StalkBack() const {
        return stalk->sayi1 == 3 && !stalk->calisiyorMu && !triggers.layer->activeSelf();
    }

    SinyalVerme* stalk = nullptr;
    platform::SceneObject* wheel = nullptr;
    game::IndicatorTriggers triggers;
    SinyalDegdiMi* pin = nullptr;
    float angle = 0.0f;
};

TEST_F(SelfCancel, ASetIndicatorShowsTheLayerAndFindsTheStalk) {
    EXPECT_EQ(pin->sinyalverme.get(), stalk);
    EXPECT_EQ(pin->sayi, 0) << "the centre mark under the pin at rest counts for nothing";
    EXPECT_FALSE(StalkBack());
}

TEST_F(SelfCancel, TurningOneWayAndBackPutsTheStalkBackFromThatSide) {
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "left" : "right");
        if (!stalk->calisiyorMu) stalk->SagSinyalVerme();
        Frame();
        TurnTo(side * 40.0f);
        EXPECT_EQ(pin->sayi, 0) << "not yet past the mark";
        TurnTo(side * 90.0f);
        EXPECT_EQ(pin->sayi, side < 0 ? 1 : 2);
        EXPECT_FALSE((side < 0 ? triggers.saglayer : triggers.sollayer)->activeSelf())
            << "the other side's mark is hidden";
        EXPECT_FALSE(StalkBack());
        TurnTo(side * 30.0f);
        EXPECT_FALSE(StalkBack()) << "not yet back at the centre";
        TurnTo(0.0f);
        EXPECT_TRUE(StalkBack());
        EXPECT_EQ(pin->sayi, 0);
        EXPECT_TRUE(triggers.saglayer->activeSelf() && triggers.sollayer->activeSelf());
    }
}

TEST_F(SelfCancel, ATurnThatNeverReachesAMarkLeavesTheStalkSet) {
    TurnTo(35.0f);
    TurnTo(-35.0f);
    TurnTo(0.0f);
    EXPECT_EQ(pin->sayi, 0);
    EXPECT_FALSE(StalkBack());
    EXPECT_TRUE(stalk->sagBasildiMi);
}

TEST_F(SelfCancel, TheTagTestsRunInOrder) {
    // Contacts delivered as the physics delivers them, one after another, from a fresh pin.
    auto enter = [&](platform::SceneObject* mark) {
        pin->OnTriggerEnter2D(*mark->GetComponentInChildren<platform::Collider2D>(true));
    };
    platform::SceneObject* left = &triggers.sollayer->transform().GetChild(0)->gameObject();
    platform::SceneObject* right = &triggers.saglayer->transform().GetChild(0)->gameObject();

    enter(triggers.centre);  // the centre mark alone does nothing
    EXPECT_EQ(pin->sayi, 0);
    EXPECT_FALSE(StalkBack());

    enter(left);
    EXPECT_EQ(pin->sayi, 1);
    EXPECT_FALSE(triggers.saglayer->activeSelf());
    enter(right);  // a later mark wins
    EXPECT_EQ(pin->sayi, 2);
    EXPECT_FALSE(triggers.sollayer->activeSelf());
    enter(triggers.centre);
    EXPECT_EQ(stalk->sayi1, 3);
    EXPECT_EQ(pin->sayi, 0);
    EXPECT_TRUE(triggers.sollayer->activeSelf());
}

TEST_F(SelfCancel, APassForgottenWhenTheStalkIsPutBackByHand) {
    TurnTo(90.0f);
    ASSERT_EQ(pin->sayi, 2);
    stalk->SagSinyalVerme();  // by hand, the wheel still turned
    TurnTo(0.0f);
    EXPECT_TRUE(triggers.sollayer->activeSelf()) << "both marks back";

    stalk->SagSinyalVerme();  // the next indicator
    Frame();
    TurnTo(20.0f);
    TurnTo(0.0f);
    EXPECT_FALSE(StalkBack()) << "a small wiggle does not put the new indicator back";
    EXPECT_EQ(pin->sayi, 0);
}

TEST_F(SelfCancel, WithoutAStalkOnlyTheMarksChange) {
    stalk->gameObject().SetActive(false);
    platform::SceneObject* bare = scene.CreateObject("Bare");
    auto* lone = bare->AddComponent<SinyalDegdiMi>();
    EXPECT_EQ(lone->sinyalverme.get(), nullptr);
    lone->saglayer = triggers.saglayer;
    lone->sollayer = triggers.sollayer;
    lone->OnTriggerEnter2D(*triggers.sollayer->GetComponentInChildren<platform::Collider2D>(true));
    EXPECT_EQ(lone->sayi, 1);
    EXPECT_FALSE(triggers.saglayer->activeSelf());
    lone->OnTriggerEnter2D(*triggers.centre->GetComponent<platform::Collider2D>());
    EXPECT_EQ(lone->sayi, 0);
    EXPECT_TRUE(triggers.saglayer->activeSelf());
}

}  // namespace
