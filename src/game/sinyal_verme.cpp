/*
 * Plays the stalk and lamp animations on button presses and keeps the flags that decide what the
 * next press does. Setting an indicator raises calisiyorMu and shows the wheel layer; the two
 * Default methods undo that, called by a second press or by SinyalDegdiMi at the centre mark. The
 * hazard toggle uses the same two indicator lamps. An empty player or layer is skipped, but the
 * flags still change.
 */
#include "game/sinyal_verme.h"

#include "platform/core/type_registry.h"

namespace {

using platform::ui::AnimationPlayer;

void Play(const platform::Ref<AnimationPlayer>& player, const char* state) {
    if (AnimationPlayer* p = player.get()) p->Play(state);
}

void Rest(const platform::Ref<AnimationPlayer>& player) {
    if (AnimationPlayer* p = player.get()) p->ResetToRest();
}

void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void SinyalVerme::SagSinyalVerme() {
    // Runs once per starting value of 2, since it leaves sayi1 at 1 and the Default methods leave
    // it at 3. It raises sagBasildiMi, so the next press puts the stalk back.
    if (sayi1 == 2) {
        Play(solSinyalUzun, "SinyalSolUzun");
        sayi1 = 1;
        sagBasildiMi = true;
        Show(direksiyonLayer, true);
        Play(sagSinyalLamba, "SagSinyalYanmasi");
        Rest(solSinyalLamba);
        calisiyorMu = true;
    } else if (sagBasildiMi) {
        SagSinyalVermeDefault();
    } else {
        Play(sagSinyal, "SinyalSag");
        sagBasildiMi = true;
        sayi1 = 1;
        Show(direksiyonLayer, true);
        Play(sagSinyalLamba, "SagSinyalYanmasi");
        calisiyorMu = true;
    }
}

void SinyalVerme::SolSinyalVermeDefault() {
    Play(solSinyalDefault, "SinyalSolDefault");
    solBasildiMi = false;
    sagBasildiMi = false;
    sayi1 = 3;
    Show(direksiyonLayer, false);
    Rest(solSinyalLamba);
    calisiyorMu = false;
}

void SinyalVerme::SagSinyalVermeDefault() {
    Play(sagSinyalDefault, "SinyalSagDefault");
    sayi1 = 3;
    solBasildiMi = false;
    sagBasildiMi = false;
    Show(direksiyonLayer, false);
    Rest(sagSinyalLamba);
    calisiyorMu = false;
}

void SinyalVerme::DortluFlasor() {
    // The press is dropped, not kept for later, because both modes drive the same lamps.
    if (calisiyorMu) return;
    if (sinyalbasiliMi) {
        Rest(sagSinyalLamba);
        Rest(solSinyalLamba);
        Rest(Dortlu);
        sinyalbasiliMi = false;
    } else {
        Play(solSinyalLamba, "SolSinyalYanmasi");
        Play(sagSinyalLamba, "SagSinyalYanmasi");
        Play(Dortlu, "Dortlu");
        sinyalbasiliMi = true;
    }
}

KAVO_REGISTER_COMPONENT(SinyalVerme) {
    KAVO_FIELD(sagSinyal);
    KAVO_FIELD(solSinyalUzun);
    KAVO_FIELD(solSinyalDefault);
    KAVO_FIELD(sagSinyalDefault);
    KAVO_FIELD(solSinyalLamba);
    KAVO_FIELD(sagSinyalLamba);
    KAVO_FIELD(Dortlu);
    KAVO_FIELD(sayi1);
    KAVO_FIELD(solBasildiMi);
    KAVO_FIELD(sagBasildiMi);
    KAVO_FIELD(calisiyorMu);
    KAVO_FIELD(sinyalbasiliMi);
    KAVO_FIELD(direksiyonLayer);
}
