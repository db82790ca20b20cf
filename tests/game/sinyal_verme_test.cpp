// The indicator stalk: setting and putting back the right indicator, the long left movement a
// scene starts with `sayi1` 2, the wheel layer shown only while set, and the hazard lamps that
// wait while an indicator runs.

#include "game/sinyal_verme.h"

#include "signals_rig.h"

namespace {

using namespace signals_rig;
using platform::ui::AnimationPlayer;

class Stalk : public SignalsRig {
protected:
    void SetUp() override {
        SignalsRig::SetUp();
        if (HasFatalFailure()) return;
        stalk = scene.CreateObject("Stalk")->AddComponent<SinyalVerme>();
        AnimationPlayer* moves = MakeStalk();
        stalk->sagSinyal = stalk->solSinyalUzun = stalk->solSinyalDefault = stalk->sagSinyalDefault = moves;
        stalk->solSinyalLamba = left = MakeLamp("LeftLamp", {"SolSinyalYanmasi"});
        stalk->sagSinyalLamba = right = MakeLamp("RightLamp", {"SagSinyalYanmasi"});
        stalk->Dortlu = hazard = MakeLamp("HazardLamp", {"Dortlu"});
        layer = scene.CreateObject("WheelLayer");
        layer->SetActive(false);
        stalk->direksiyonLayer = layer;
        this->moves = moves;
    }

    SinyalVerme* stalk = nullptr;
    AnimationPlayer *moves = nullptr, *left = nullptr, *right = nullptr, *hazard = nullptr;
    platform::SceneObject* layer = nullptr;
};

TEST_F(Stalk, RightPressedTwiceSetsThenPutsTheStalkBack) {
    stalk->SagSinyalVerme();
    EXPECT_EQ(moves->currentState(), "SinyalSag");
    EXPECT_EQ(stalk->sayi1, 1);
    EXPECT_TRUE(stalk->sagBasildiMi && stalk->calisiyorMu);
    EXPECT_TRUE(layer->activeSelf());
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");
    EXPECT_FALSE(lights->indicatorsRight) << "the stalk animates only";

    Frames(5);
    stalk->SagSinyalVerme();
    EXPECT_EQ(moves->currentState(), "SinyalSagDefault");
    EXPECT_EQ(stalk->sayi1, 3);
    EXPECT_FALSE(stalk->sagBasildiMi || stalk->solBasildiMi || stalk->calisiyorMu);
    EXPECT_FALSE(layer->activeSelf());
    EXPECT_EQ(right->currentState(), kRest);

    stalk->SagSinyalVerme();  // from 3 the stalk is set again the ordinary way
    EXPECT_EQ(moves->currentState(), "SinyalSag");
    EXPECT_EQ(stalk->sayi1, 1);
}

TEST_F(Stalk, ASceneStartingAtTwoMakesTheLongLeftMovement) {
    stalk->sayi1 = 2;
    stalk->DortluFlasor();  // the hazard lamps are running when the stalk is set
    stalk->SagSinyalVerme();
    EXPECT_EQ(moves->currentState(), "SinyalSolUzun");
    EXPECT_EQ(stalk->sayi1, 1);
    EXPECT_TRUE(stalk->sagBasildiMi && stalk->calisiyorMu && layer->activeSelf());
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");
    EXPECT_EQ(left->currentState(), kRest);

    stalk->SolSinyalVermeDefault();
    EXPECT_EQ(moves->currentState(), "SinyalSolDefault");
    EXPECT_EQ(stalk->sayi1, 3);
    EXPECT_FALSE(stalk->sagBasildiMi || stalk->calisiyorMu || layer->activeSelf());
}

TEST_F(Stalk, HazardLampsWaitWhileAnIndicatorRuns) {
    stalk->SagSinyalVerme();
    stalk->DortluFlasor();
    EXPECT_FALSE(stalk->sinyalbasiliMi);
    EXPECT_EQ(hazard->currentState(), kRest);
    EXPECT_EQ(left->currentState(), kRest);

    stalk->SagSinyalVerme();  // put back: the hazards may run now
    stalk->DortluFlasor();
    EXPECT_TRUE(stalk->sinyalbasiliMi);
    EXPECT_EQ(left->currentState(), "SolSinyalYanmasi");
    EXPECT_EQ(right->currentState(), "SagSinyalYanmasi");
    EXPECT_EQ(hazard->currentState(), "Dortlu");
    stalk->DortluFlasor();
    EXPECT_FALSE(stalk->sinyalbasiliMi);
    for (const AnimationPlayer* lamp : {left, right, hazard}) EXPECT_EQ(lamp->currentState(), kRest);
}

}  // namespace
