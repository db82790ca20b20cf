/*
 * Keeps the panel's flags, the active vehicle's light switches and the dashboard lamps in step.
 * Button handlers decide from the panel's flags, not from the vehicle. Those that switch the
 * vehicle look up its lights first and return before changing anything if there are none. Update
 * cancels indicators through the same off methods that the buttons use.
 */
#include "game/aydinlatma_kontrol.h"

#include "game/cockpit_car.h"
#include "input/vehicle_input.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"
#include "vehicle/vehicle_lights.h"

namespace {

using platform::ui::AnimationPlayer;

// The result of Play is ignored, so a lamp without that state does not stop the vehicle's lights
// from switching.
void PlayLamp(const platform::Ref<AnimationPlayer>& lamp, const char* state) {
    if (AnimationPlayer* p = lamp.get()) p->Play(state);
}

void RestLamp(const platform::Ref<AnimationPlayer>& lamp) {
    if (AnimationPlayer* p = lamp.get()) p->ResetToRest();
}

}  // namespace

// The car is looked up on each call, not cached, so a press acts on whichever car is active then.
Kavo_VehicleLights* AydinlatmaKontrol::Lights() {
    Kavo_CarController* car = game::CockpitCar();
    return car ? car->Lights() : nullptr;
}

void AydinlatmaKontrol::lowisiklariAc() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    if (kisalar) {
        lights->lowBeamHeadlights = false;
        kisalar = false;
        deger = 0.0f;
        PanelVeCakmaklik(false);
        GostergeyiAydinlat(false);
    } else {
        lights->lowBeamHeadlights = true;
        kisalar = true;
        // Exactly 1 or 0 is stored because icisiklar compares for equality with those two values.
        deger = 1.0f;
        GostergeyiAydinlat(true);
        PanelVeCakmaklik(true);
    }
}

void AydinlatmaKontrol::highisiklariAc() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    // Independent of the low beams: the press flips this flag alone and copies it to the vehicle.
    sisler = !sisler;
    lights->highBeamHeadlights = sisler;
}

void AydinlatmaKontrol::icisiklar() {
    if (deger == 1.0f) {
        PanelVeCakmaklik(true);
        GostergeyiAydinlat(true);
        isikAcikMi = true;
    } else if (deger == 0.0f) {
        PanelVeCakmaklik(false);
        GostergeyiAydinlat(false);
        isikAcikMi = false;
    }
}

void AydinlatmaKontrol::solsinyalAc() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    // A second press only switches this side off; the code below is for switching on, possibly
    // from right or hazard.
    if (solsinyal) {
        solsinyalkapat();
        return;
    }
    lights->indicatorsLeft = true;
    lights->indicatorsRight = false;
    lights->indicatorsAll = false;
    dortlu = false;
    sagsinyal = false;
    solsinyal = true;
    // The hazard lights animate all three lamps, so the other two must be put to rest here or they
    // would keep blinking beside the left one.
    RestLamp(SagSinyalLamb);
    RestLamp(DortluLamb);
    PlayLamp(SolSinyalLamb, "SolSinyalYanmasi");
}

void AydinlatmaKontrol::sagsinyalAc() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    if (sagsinyal) {
        sagsinyalkapat();
        return;
    }
    lights->indicatorsRight = true;
    lights->indicatorsLeft = false;
    lights->indicatorsAll = false;
    dortlu = false;
    sagsinyal = true;
    solsinyal = false;
    RestLamp(DortluLamb);
    RestLamp(SolSinyalLamb);
    PlayLamp(SagSinyalLamb, "SagSinyalYanmasi");
}

// Clears the left side only and leaves the right and hazard flags alone, so both the button and
// the steering cancel can call it.
void AydinlatmaKontrol::solsinyalkapat() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    lights->indicatorsLeft = false;
    solsinyal = false;
    RestLamp(SolSinyalLamb);
}

void AydinlatmaKontrol::sagsinyalkapat() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    lights->indicatorsRight = false;
    sagsinyal = false;
    RestLamp(SagSinyalLamb);
}

void AydinlatmaKontrol::dortluAc() {
    Kavo_VehicleLights* lights = Lights();
    if (!lights) return;
    if (dortlu) {
        lights->indicatorsAll = false;
        dortlu = false;
        // All three lamps are rested because switching the hazards on started all three.
        RestLamp(SolSinyalLamb);
        RestLamp(SagSinyalLamb);
        RestLamp(DortluLamb);
        return;
    }
    lights->indicatorsLeft = false;
    lights->indicatorsRight = false;
    lights->indicatorsAll = true;
    dortlu = true;
    // The earlier indicator is forgotten, not saved: left on, then hazard twice, ends with
    // everything off. Clearing both flags also keeps the steering cancel in Update from touching
    // the lamps while the hazards run.
    sagsinyal = false;
    solsinyal = false;
    PlayLamp(SolSinyalLamb, "SolSinyalYanmasi");
    PlayLamp(SagSinyalLamb, "SagSinyalYanmasi");
    PlayLamp(DortluLamb, "Dortlu");
}

void AydinlatmaKontrol::Update() {
    Kavo_CarController* car = game::CockpitCar();
    if (!car || !car->Lights()) return;
    const Kavo_Input* input = game::CockpitInputs(*car);
    if (!input) return;
    // The comparison is strict and one-sided: with the right indicator on, an input of 0.9 cancels
    // it, while 0.88 or -0.9 leaves it lit.
    if (sagsinyal && input->steerInput > kSinyalIptal) sagsinyalkapat();
    if (solsinyal && input->steerInput < -kSinyalIptal) solsinyalkapat();
}

KAVO_REGISTER_COMPONENT(AydinlatmaKontrol) {
    builder.Base<GostergeIsiklari>();
    KAVO_FIELD(kisalar);
    KAVO_FIELD(sisler);
    KAVO_FIELD(sagsinyal);
    KAVO_FIELD(solsinyal);
    KAVO_FIELD(dortlu);
    KAVO_FIELD(deger);
    KAVO_FIELD(SolSinyalLamb);
    KAVO_FIELD(SagSinyalLamb);
    KAVO_FIELD(DortluLamb);
}
