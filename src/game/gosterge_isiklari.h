#pragma once
// GostergeIsiklari: the instrument cluster's lighting, shared by the light switch panel
// (AydinlatmaKontrol) and the self-contained lighting toggle (Aydinlatma).
//
// Six cluster widgets each have a lit picture (the field ending in Acik) and an unlit one
// (ending in Kapali), given as sprite names. Lighting the cluster sets them in a fixed order:
// fan panel, gauge LED, speedometer, fuel, temperature and rev-counter needles. The
// illumination panel and the lit lighter are shown with the lit cluster. A widget or object
// the scene leaves empty is passed over.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"

class GostergeIsiklari : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Image> kmIbre;             ///< speedometer needle
    platform::Ref<platform::ui::Image> depoIbre;           ///< fuel needle
    platform::Ref<platform::ui::Image> hararetIbre;        ///< temperature needle
    platform::Ref<platform::ui::Image> devirIbre;          ///< rev-counter needle
    platform::Ref<platform::ui::Image> gostergeLed;        ///< gauge LED
    platform::Ref<platform::ui::Image> fanPanel;           ///< fan panel
    std::string kmIbreAcik, kmIbreKapali;                  ///< sprite names: lit / unlit
    std::string depoIbreAcik, depoIbreKapali;              ///< sprite names: lit / unlit
    std::string hararetIbreAcik, hararetIbreKapali;        ///< sprite names: lit / unlit
    std::string devirIbreAcik, devirIbreKapali;            ///< sprite names: lit / unlit
    std::string gostergeAcik, gostergeKapali;              ///< sprite names: lit / unlit
    std::string fanPanelAcik, fanPanelKapali;              ///< sprite names: lit / unlit
    bool isikAcikMi = false;                               ///< the cluster shows its lit pictures
    platform::Ref<platform::SceneObject> aydinlatmaPanel;  ///< illumination panel, shown with the lights
    platform::Ref<platform::SceneObject> cakmaklik;        ///< the lit lighter, shown with the lights

protected:
    // The six widgets take their lit (true) or unlit pictures, in the cluster's order.
    void GostergeyiAydinlat(bool lit);
    // Shows or hides the illumination panel, then the lighter.
    void PanelVeCakmaklik(bool shown);
};
