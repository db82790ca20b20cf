// The switches on a cockpit screen, pressed with a synthetic finger through the event system:
// each button reaches the real car's lamps, the cluster shows pictures the atlas has, and the
// stalk beside the wheel sets its indicator and shows the wheel's trigger layer.

#include "game/cockpit_switches.h"

#include <string>

#include "game/aydinlatma.h"
#include "game/aydinlatma_kontrol.h"
#include "game/sinyal_verme.h"
#include "platform/ui/event_system.h"
#include "platform/ui/sprite_atlas.h"
#include "presentation/lights.h"
#include "signals_rig.h"

namespace {

using namespace signals_rig;
using namespace platform::ui;

class CockpitSwitchesTest : public SignalsRig {
protected:
    void SetUp() override {
        SignalsRig::SetUp();
        if (HasFatalFailure()) return;
        // The driving canvas the registry made for the car brings the scene's event system.
        events = EventSystem::Current();
        if (!events) events = scene.CreateObject("EventSystem")->AddComponent<EventSystem>();
        events->readDevices = false;
        platform::SceneObject* wheel = scene.CreateObject("Wheel", &canvas->transform());
        auto* rt = wheel->AddComponent<RectTransform>();
        rt->SetAnchoredBox({0.2f, 0.3f}, {300.0f, 300.0f});
        wheel->AddComponent<Image>()->sprite = "wheel";
        switches = game::BuildCockpitSwitches(*canvas->GetComponent<RectTransform>(), wheel);
        Frame();
    }
    // A tap in the middle of the element of that name.
    void Tap(const std::string& name) {
        platform::Transform* t = switches.root->transform().Find(name);
        if (!t) t = canvas->transform().Find(name);
        ASSERT_NE(t, nullptr) << name;
        const platform::Vector2 at = t->gameObject().GetComponent<RectTransform>()->ScreenPosition();
        events->Submit({{7, PointerPhase::Down, at}});
        Frame();
        events->Submit({{7, PointerPhase::Up, at}});
        Frame();
    }

    EventSystem* events = nullptr;
    game::CockpitSwitches switches;
};

TEST_F(CockpitSwitchesTest, EachSwitchReachesTheCarsLamps) {
    Tap("Kisalar");
    EXPECT_TRUE(lights->lowBeamHeadlights);
    EXPECT_EQ(switches.panel->kmIbre->sprite, "km_ibre_acik");
    EXPECT_TRUE(switches.panel->aydinlatmaPanel->activeInHierarchy());
    EXPECT_TRUE(switches.panel->cakmaklik->activeInHierarchy());

    Tap("Sisler");
    EXPECT_TRUE(lights->highBeamHeadlights);
    Tap("Sol Sinyal");
    EXPECT_TRUE(lights->indicatorsLeft);
    EXPECT_EQ(switches.panel->SolSinyalLamb->currentState(), "SolSinyalYanmasi");
    Tap("Sag Sinyal");
    EXPECT_TRUE(lights->indicatorsRight && !lights->indicatorsLeft);
    Tap("Dortlu");
    EXPECT_TRUE(lights->indicatorsAll && !lights->indicatorsRight);
    EXPECT_TRUE(switches.stalk->sinyalbasiliMi) << "the stalk's hazard lamps run with the switch";
    Tap("Dortlu");
    EXPECT_FALSE(lights->indicatorsAll || lights->indicatorsLeft || lights->indicatorsRight);
    EXPECT_FALSE(switches.stalk->sinyalbasiliMi);

    Tap("Kisalar");
    EXPECT_FALSE(lights->lowBeamHeadlights);
    EXPECT_EQ(switches.panel->kmIbre->sprite, "km_ibre_kapali");
    Tap("Aydinlatma");  // the interior toggle lights the cluster and the headlamp tell-tales
    EXPECT_TRUE(switches.interior->isikAcikMi);
    EXPECT_TRUE(switches.interior->sagFar->activeInHierarchy());
    EXPECT_EQ(switches.panel->fanPanel->sprite, "fan_panel_acik");
    Tap("Ic Isiklar");  // deger 0 with the low beams off: dark again
    EXPECT_FALSE(switches.panel->isikAcikMi);
    EXPECT_EQ(switches.panel->fanPanel->sprite, "fan_panel_kapali");
    EXPECT_FALSE(lights->lowBeamHeadlights);
}

TEST_F(CockpitSwitchesTest, TheDashboardLampBlinksWithTheCarsIndicator) {
    auto* lamps = dynamic_cast<Kavo_Lights*>(lights);
    ASSERT_NE(lamps, nullptr);
    const Image* lamp = switches.panel->SagSinyalLamb->GetComponent<Image>();
    Tap("Sag Sinyal");  // the click comes with the second frame of the tap
    // Late in each half of the first two blinks after the click (0.4, 0.9, 1.4, 1.9 s): lit,
    // then dark, as a lamp that steps rather than fades.
    for (int half = 0; half < 4; ++half) {
        Frames(half == 0 ? 19 : 25);
        const bool lampLit = lamp->color.w > 0.5f;
        EXPECT_EQ(lampLit, half % 2 == 0) << "half " << half;
        EXPECT_EQ(lampLit, lamps->IndicatorPhaseLit()) << "half " << half;
    }
}

TEST_F(CockpitSwitchesTest, TheHighBeamSwitchCarriesTheFogLabel) {
    platform::Transform* label = switches.root->transform().Find("Sisler/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().GetComponent<Text>()->text, "Sisler");
}

TEST_F(CockpitSwitchesTest, EveryPictureNamedIsInTheAtlas) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const GostergeIsiklari* g : {static_cast<const GostergeIsiklari*>(switches.panel),
                                      static_cast<const GostergeIsiklari*>(switches.interior)}) {
        for (const std::string* name :
             {&g->kmIbreAcik, &g->kmIbreKapali, &g->depoIbreAcik, &g->depoIbreKapali, &g->hararetIbreAcik,
              &g->hararetIbreKapali, &g->devirIbreAcik, &g->devirIbreKapali, &g->gostergeAcik,
              &g->gostergeKapali, &g->fanPanelAcik, &g->fanPanelKapali}) {
            EXPECT_NE(atlas.Find(*name), nullptr) << *name;
        }
    }
    for (const Image* image : switches.root->GetComponentsInChildren<Image>(true)) {
        EXPECT_NE(atlas.Find(image->sprite), nullptr) << image->gameObject().name << ": " << image->sprite;
    }
}

TEST_F(CockpitSwitchesTest, TheStalkSetsItsIndicatorAndShowsTheWheelsLayer) {
    ASSERT_NE(switches.stalk, nullptr);
    EXPECT_FALSE(switches.triggers.layer->activeSelf());
    Tap("Sinyal Kolu");
    EXPECT_TRUE(switches.stalk->sagBasildiMi);
    EXPECT_EQ(switches.stalk->sayi1, 1);
    EXPECT_TRUE(switches.triggers.layer->activeInHierarchy());
    EXPECT_EQ(switches.stalk->sagSinyal->currentState(), "SinyalSag");
    EXPECT_FALSE(lights->indicatorsRight) << "the stalk animates only";
    Tap("Sinyal Kolu");
    EXPECT_EQ(switches.stalk->sayi1, 3);
    EXPECT_FALSE(switches.triggers.layer->activeSelf());
}

}  // namespace
