// The light switch panel on the shipped car: the indicator state table, the automatic cancel
// at the 0.88 mark, hazards that steering never cancels, the low beams with the cluster and
// the panel's lamps, and nothing at all without a player vehicle.

#include "game/aydinlatma_kontrol.h"

#include <string>
#include <vector>

#include "presentation/lights.h"
#include "signals_rig.h"

namespace {

using namespace signals_rig;
using platform::ui::AnimationPlayer;

// Fixture that builds the switch panel in the rig's scene and wires it to three lamp players, six
// cluster images and two objects that are switched as a whole. The tests press the panel's
// switches, then compare its own flags, the car's light flags and the lamps' animation states,
// which must agree.
class SwitchPanel : public SignalsRig {
protected:
    void SetUp() override {
        SignalsRig::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so without this check
        // the panel would be wired to a rig that is not complete.
        if (HasFatalFailure()) return;
        panel = scene.CreateObject("Panel")->AddComponent<AydinlatmaKontrol>();
        panel->SolSinyalLamb = left = MakeLamp("LeftLamp", {"SolSinyalYanmasi"});
        panel->SagSinyalLamb = right = MakeLamp("RightLamp", {"SagSinyalYanmasi"});
        panel->DortluLamb = hazard = MakeLamp("HazardLamp", {"Dortlu"});
        // The members are references, so even though the loop copies each Widget, its assignments
        // land in the panel's own fields.
        struct Widget {
            platform::Ref<platform::ui::Image>& slot;
            std::string& lit;
            std::string& unlit;
            const char* name;
        };
        for (Widget w : std::vector<Widget>{
                 {panel->kmIbre, panel->kmIbreAcik, panel->kmIbreKapali, "km"},
                 {panel->depoIbre, panel->depoIbreAcik, panel->depoIbreKapali, "depo"},
                 {panel->hararetIbre, panel->hararetIbreAcik, panel->hararetIbreKapali, "hararet"},
                 {panel->devirIbre, panel->devirIbreAcik, panel->devirIbreKapali, "devir"},
                 {panel->gostergeLed, panel->gostergeAcik, panel->gostergeKapali, "led"},
                 {panel->fanPanel, panel->fanPanelAcik, panel->fanPanelKapali, "fan"}}) {
            w.slot = MakeImage(w.name);
            w.lit = std::string(w.name) + "_lit";
            w.unlit = std::string(w.name) + "_unlit";
            widgets.push_back(w.slot.get());
        }
        panel->aydinlatmaPanel = &MakeImage("Illumination")->gameObject();
        panel->cakmaklik = &MakeImage("Lighter")->gameObject();
    }
    // Left, right and hazard flags of the car.
    std::vector<bool> Flags() const {
        return {lights->indicatorsLeft, lights->indicatorsRight, lights->indicatorsAll};
    }
    // Every widget shows its picture of the given kind ("_lit" or "_unlit").
    bool ClusterShows(const std::string& kind) const {
        // The names are compared by their endings: "km_unlit" ends in "nlit", so it does not pass
        // for "_lit". The size test comes first because a sprite name shorter than the ending,
        // such as an empty one, would make the unsigned subtraction wrap and compare throw.
        for (const platform::ui::Image* w : widgets) {
            if (w->sprite.size() < kind.size() ||
                w->sprite.compare(w->sprite.size() - kind.size(), kind.size(), kind) != 0)
                return false;
        }
        return true;
    }
    // Any state other than the rest state counts, so this does not tell which clip is playing.
    static bool Blinking(const AnimationPlayer* lamp) { return lamp->currentState() != kRest; }

    AydinlatmaKontrol* panel = nullptr;
    AnimationPlayer *left = nullptr, *right = nullptr, *hazard = nullptr;
    std::vector<platform::ui::Image*> widgets;
};

TEST_F(SwitchPanel, IndicatorsFollowTheStateTable) {
    // Presses from the start and the car's left/right/hazard flags after them.
    enum Press { L, R, H };
    struct Case {
        std::vector<Press> presses;
        std::vector<bool> flags;
    };
    // At most one flag is on after any sequence. In {H, L} the left press replaces the hazards; in
    // {R, H, H} the second hazard press leaves everything off, so the right indicator it replaced
    // does not come back.
    const std::vector<Case> cases = {
        {{L}, {true, false, false}},        {{L, L}, {false, false, false}},
        {{L, R}, {false, true, false}},     {{R, L}, {true, false, false}},
        {{L, H}, {false, false, true}},     {{H, L}, {true, false, false}},
        {{H, R}, {false, true, false}},     {{H, H}, {false, false, false}},
        {{R, H, H}, {false, false, false}}, {{H, R, R}, {false, false, false}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (Press p : cases[i].presses) {
            if (p == L) panel->solsinyalAc();
            if (p == R) panel->sagsinyalAc();
            if (p == H) panel->dortluAc();
        }
        EXPECT_EQ(Flags(), cases[i].flags) << "case " << i;
        EXPECT_EQ(panel->solsinyal, cases[i].flags[0]) << "case " << i;
        EXPECT_EQ(panel->sagsinyal, cases[i].flags[1]) << "case " << i;
        EXPECT_EQ(panel->dortlu, cases[i].flags[2]) << "case " << i;
        // Back to all off for the next case.
        if (panel->solsinyal) panel->solsinyalAc();
        if (panel->sagsinyal) panel->sagsinyalAc();
        if (panel->dortlu) panel->dortluAc();
        // Fatal, because the switches toggle: a flag left on here would make the next case's
        // presses start from the wrong state.
        ASSERT_EQ(Flags(), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(SwitchPanel, TheLampsFollowTheSwitches) {
    panel->solsinyalAc();
    EXPECT_EQ(left->currentState(), "SolSinyalYanmasi");
    panel->sagsinyalAc();
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false})) << "the car shows right only";
    EXPECT_EQ(left->currentState(), kRest) << "the left lamp is back at rest";
    // Time zero shows that the clip was rewound, not merely halted part way through a blink.
    EXPECT_FLOAT_EQ(left->time(), 0.0f);
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");

    panel->dortluAc();
    // With hazards on, both side lamps play as well as the hazard lamp, although the car then
    // reports only its hazard flag.
    EXPECT_EQ(left->currentState(), "SolSinyalYanmasi");
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");
    EXPECT_EQ(hazard->currentState(), "Dortlu");
    panel->dortluAc();
    EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Blinking(left) || Blinking(right) || Blinking(hazard));
}

TEST_F(SwitchPanel, SteeringHardItsWayCancelsAnIndicatorInThatFrame) {
    struct Case {
        bool rightSide;
        float steer;
        bool staysOn;
    };
    // The limit itself does not cancel: 0.88 keeps the indicator and 0.881 drops it. The sign has
    // to match the side, positive for right and negative for left, so full steering the other way
    // leaves it on.
    for (const Case c : {Case{true, 0.88f, true}, Case{true, 0.881f, false}, Case{true, 1.0f, false},
                         Case{true, -1.0f, true}, Case{false, -0.88f, true}, Case{false, -0.881f, false},
                         Case{false, 1.0f, true}}) {
        Steer(0.0f);
        c.rightSide ? panel->sagsinyalAc() : panel->solsinyalAc();
        Steer(c.steer);
        // If the car received a smoothed or delayed value, 0.881 might not have passed the limit
        // yet and the case would prove nothing.
        ASSERT_FLOAT_EQ(input->steerInput, c.steer) << "the car takes the steering in the frame";
        const bool on = c.rightSide ? lights->indicatorsRight : lights->indicatorsLeft;
        EXPECT_EQ(on, c.staysOn) << (c.rightSide ? "right" : "left") << " at " << c.steer;
        EXPECT_EQ(c.rightSide ? panel->sagsinyal : panel->solsinyal, c.staysOn);
        EXPECT_EQ(Blinking(c.rightSide ? right : left), c.staysOn);
        // Only an indicator that is still on is pressed again; after a cancel, the same press
        // would switch it on and upset the next case.
        if (c.staysOn) c.rightSide ? panel->sagsinyalAc() : panel->solsinyalAc();
    }
}

TEST_F(SwitchPanel, SteeringNeverCancelsTheHazards) {
    panel->dortluAc();
    // Full steering both ways would cancel either single indicator; the return to centre checks
    // that nothing is dropped afterwards.
    for (float steer : {1.0f, -1.0f, 0.0f}) {
        Steer(steer);
        EXPECT_TRUE(lights->indicatorsAll) << steer;
        EXPECT_TRUE(panel->dortlu);
    }
}

TEST_F(SwitchPanel, LowBeamsLightTheCarAndTheCluster) {
    auto* lamps = dynamic_cast<Kavo_Lights*>(lights);
    ASSERT_NE(lamps, nullptr);
    const Kavo_Light* lowBeam = nullptr;
    for (const auto& lamp : lamps->lights) {
        // Empty entries are skipped, and if several lamps are low beams the last one is the one
        // measured.
        if (lamp && lamp->lightType == LightType::Headlight_LowBeam) lowBeam = lamp.get();
    }
    ASSERT_NE(lowBeam, nullptr);

    panel->lowisiklariAc();
    Frames(10);
    EXPECT_TRUE(lights->lowBeamHeadlights);
    // Bounds are used here and after switching off, so the test does not depend on the lamp's
    // exact brightness after ten frames.
    EXPECT_GT(lowBeam->CurrentIntensity(), 0.5f) << "the car's low beam lamp is lit";
    EXPECT_EQ(panel->deger, 1.0f);
    EXPECT_TRUE(ClusterShows("_lit"));
    EXPECT_TRUE(panel->aydinlatmaPanel->activeSelf() && panel->cakmaklik->activeSelf());
    EXPECT_FALSE(panel->isikAcikMi) << "the low beams leave isikAcikMi alone";

    panel->lowisiklariAc();
    Frames(10);
    EXPECT_FALSE(lights->lowBeamHeadlights);
    EXPECT_LT(lowBeam->CurrentIntensity(), 0.05f);
    EXPECT_EQ(panel->deger, 0.0f);
    EXPECT_TRUE(ClusterShows("_unlit"));
    EXPECT_FALSE(panel->aydinlatmaPanel->activeSelf() || panel->cakmaklik->activeSelf());

    panel->highisiklariAc();
    EXPECT_TRUE(lights->highBeamHeadlights && panel->sisler);
    panel->highisiklariAc();
    EXPECT_FALSE(lights->highBeamHeadlights || panel->sisler);
}

TEST_F(SwitchPanel, ClusterLightingIsReappliedFromDeger) {
    // Set beforehand so that the false expected below has to come from icisiklar and not from a
    // default.
    panel->isikAcikMi = true;
    panel->icisiklar();  // deger 0: the low beams are off
    EXPECT_FALSE(panel->aydinlatmaPanel->activeSelf() || panel->cakmaklik->activeSelf());
    EXPECT_TRUE(ClusterShows("_unlit"));
    EXPECT_FALSE(panel->isikAcikMi);

    panel->deger = 1.0f;
    panel->icisiklar();
    EXPECT_TRUE(panel->aydinlatmaPanel->activeSelf() && panel->cakmaklik->activeSelf());
    EXPECT_TRUE(ClusterShows("_lit"));
    EXPECT_TRUE(panel->isikAcikMi);

    // Starting from the lit state makes this meaningful: treating 0.5 as off would change both the
    // pictures and isikAcikMi.
    panel->deger = 0.5f;  // neither on nor off: nothing changes
    panel->icisiklar();
    EXPECT_TRUE(ClusterShows("_lit"));
    EXPECT_TRUE(panel->isikAcikMi);
}

TEST_F(SwitchPanel, WithoutAPlayerVehicleNothingSwitches) {
    // Switched on while the car is still registered, so the test can tell "left as it was" from
    // "switched off".
    panel->sagsinyalAc();
    Kavo_SceneManager::Instance()->DeRegisterPlayer();
    Frame();
    ASSERT_EQ(Kavo_SceneManager::Instance()->activePlayerVehicle.get(), nullptr);

    panel->lowisiklariAc();
    panel->highisiklariAc();
    panel->solsinyalAc();
    panel->dortluAc();
    // With a player vehicle this much right steering would cancel the right indicator, as the
    // steering test shows.
    Steer(1.0f);  // no cancel either
    EXPECT_FALSE(panel->kisalar || panel->sisler || panel->solsinyal || panel->dortlu);
    EXPECT_TRUE(panel->sagsinyal);
    // The rig's own pointer still reaches the car's lights after it is deregistered, so its
    // unchanged flags can be read directly.
    EXPECT_EQ(Flags(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(lights->lowBeamHeadlights || lights->highBeamHeadlights);
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");
    EXPECT_EQ(left->currentState(), kRest);
}

}  // namespace
