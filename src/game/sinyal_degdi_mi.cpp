/*
 * Turns trigger contacts into a small state machine in sayi: a side mark arms it, and the centre
 * mark fires the matching stalk return and disarms it. Crossing the centre with nothing armed does
 * nothing.
 */
#include "game/sinyal_degdi_mi.h"

#include "game/sinyal_verme.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"

namespace {

void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void SinyalDegdiMi::Awake() { sinyalverme = scene().FindObjectOfType<SinyalVerme>(); }

void SinyalDegdiMi::OnDisable() {
    // With nothing pending no mark is hidden, so there is nothing to restore.
    if (sayi == 0) return;
    sayi = 0;
    Show(saglayer, true);
    Show(sollayer, true);
}

void SinyalDegdiMi::OnTriggerEnter2D(platform::Collider2D& other) {
    const platform::SceneObject& mark = other.gameObject();
    if (mark.CompareTag("Solsinyallayer")) {
        sayi = 1;
        Show(saglayer, false);
    }
    if (mark.CompareTag("Sagsinyallayer")) {
        sayi = 2;
        Show(sollayer, false);
    }
    if (mark.CompareTag("Donussinyallayer") && sayi == 1) {
        Show(saglayer, true);
        // This call hides the layer this component sits on, so OnDisable may run inside it; either
        // way sayi ends at 0 with the marks shown.
        if (SinyalVerme* stalk = sinyalverme.get()) stalk->SolSinyalVermeDefault();
        sayi = 0;
    }
    if (mark.CompareTag("Donussinyallayer") && sayi == 2) {
        Show(sollayer, true);
        if (SinyalVerme* stalk = sinyalverme.get()) stalk->SagSinyalVermeDefault();
        sayi = 0;
    }
}

KAVO_REGISTER_COMPONENT(SinyalDegdiMi) {
    KAVO_FIELD_RANGE(sayi, 0, 2);
    KAVO_FIELD(saglayer);
    KAVO_FIELD(sollayer);
    KAVO_FIELD(sinyalverme);
}
