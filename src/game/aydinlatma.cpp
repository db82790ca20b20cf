/*
 * Sets both headlamp objects and the instrument cluster to one state taken from `deger`. The value
 * is only read here, so pressing again repeats that state until `deger` changes.
 */
#include "game/aydinlatma.h"

#include "platform/core/type_registry.h"

namespace {

void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void Aydinlatma::AydinlatFNC() {
    const bool lit = deger != 0.0f;
    Show(sagFar, lit);
    Show(solFar, lit);
    PanelVeCakmaklik(lit);
    GostergeyiAydinlat(lit);
    isikAcikMi = lit;
}

KAVO_REGISTER_COMPONENT(Aydinlatma) {
    builder.Base<GostergeIsiklari>();
    KAVO_FIELD(sagFar);
    KAVO_FIELD(solFar);
    KAVO_FIELD(deger);
}
