/*
 * Swaps sprite names on the cluster's images and switches two scene objects on or off, as
 * protected steps for derived classes to call. The two methods are independent, so either can run
 * without the other and in any order. Neither reads or writes isikAcikMi, so code that relies on
 * that flag has to keep it in step with the last call.
 */
#include "game/gosterge_isiklari.h"

#include "platform/core/type_registry.h"

namespace {

// Only a missing widget is skipped; an empty sprite name is still assigned and replaces the one
// before it.
void SetPicture(const platform::Ref<platform::ui::Image>& widget, const std::string& sprite) {
    if (platform::ui::Image* image = widget.get()) image->sprite = sprite;
}

void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

void GostergeIsiklari::GostergeyiAydinlat(bool lit) {
    SetPicture(fanPanel, lit ? fanPanelAcik : fanPanelKapali);
    SetPicture(gostergeLed, lit ? gostergeAcik : gostergeKapali);
    SetPicture(kmIbre, lit ? kmIbreAcik : kmIbreKapali);
    SetPicture(depoIbre, lit ? depoIbreAcik : depoIbreKapali);
    SetPicture(hararetIbre, lit ? hararetIbreAcik : hararetIbreKapali);
    SetPicture(devirIbre, lit ? devirIbreAcik : devirIbreKapali);
}

void GostergeIsiklari::PanelVeCakmaklik(bool shown) {
    Show(aydinlatmaPanel, shown);
    Show(cakmaklik, shown);
}

KAVO_REGISTER_COMPONENT(GostergeIsiklari) {
    KAVO_FIELD(kmIbre);
    KAVO_FIELD(depoIbre);
    KAVO_FIELD(hararetIbre);
    KAVO_FIELD(devirIbre);
    KAVO_FIELD(gostergeLed);
    KAVO_FIELD(fanPanel);
    KAVO_FIELD(kmIbreAcik);
    KAVO_FIELD(kmIbreKapali);
    KAVO_FIELD(depoIbreAcik);
    KAVO_FIELD(depoIbreKapali);
    KAVO_FIELD(hararetIbreAcik);
    KAVO_FIELD(hararetIbreKapali);
    KAVO_FIELD(devirIbreAcik);
    KAVO_FIELD(devirIbreKapali);
    KAVO_FIELD(gostergeAcik);
    KAVO_FIELD(gostergeKapali);
    KAVO_FIELD(fanPanelAcik);
    KAVO_FIELD(fanPanelKapali);
    KAVO_FIELD(isikAcikMi);
    KAVO_FIELD(aydinlatmaPanel);
    KAVO_FIELD(cakmaklik);
}
