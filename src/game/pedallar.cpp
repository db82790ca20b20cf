/*
 * Copies three pedal values from the active car each frame and picks one of two sprites for each
 * from a threshold. The values stay in fields, so they hold the last successful read.
 */
#include "game/pedallar.h"

#include "game/cockpit_car.h"
#include "input/vehicle_input.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"
#include "vehicle/clutch.h"

using namespace platform;

namespace {
void Show(const Ref<ui::Image>& image, bool pressed, const std::string& on, const std::string& off) {
    if (image) image->sprite = pressed ? on : off;
}
}  // namespace

void Pedallar::Update() {
    Kavo_CarController* car = game::CockpitCar();
    Kavo_Input* inputs = car ? game::CockpitInputs(*car) : nullptr;
    Kavo_Clutch* clutch = car ? car->Clutch() : nullptr;
    // All or nothing: a car without a clutch also leaves the throttle and brake values and
    // pictures as they were.
    if (!inputs || !clutch) return;  // nothing read, nothing shown differently
    debriajdeger = clutch->clutchInput;
    gazdeger = inputs->throttleInput;
    frendeger = inputs->brakeInput;
    Show(gaz, gazdeger > 0.0f, gazbasili, gazbasilidegil);
    Show(fren, frendeger > 0.0f, frenbasili, frenbasilidegil);
    // The test is strict: a clutch at exactly 0.5 still shows the resting sprite, while a throttle
    // of 0.01 already shows the pressed one.
    Show(debriaj, debriajdeger > kClutchPressed, debriajbasili, debriajbasilidegil);
}

KAVO_REGISTER_COMPONENT(Pedallar) {
    KAVO_FIELD(gaz);
    KAVO_FIELD(fren);
    KAVO_FIELD(debriaj);
    KAVO_FIELD(gazbasili);
    KAVO_FIELD(gazbasilidegil);
    KAVO_FIELD(frenbasili);
    KAVO_FIELD(frenbasilidegil);
    KAVO_FIELD(debriajbasili);
    KAVO_FIELD(debriajbasilidegil);
    KAVO_FIELD_RANGE(gazdeger, 0, 1);
    KAVO_FIELD_RANGE(frendeger, 0, 1);
    KAVO_FIELD_RANGE(debriajdeger, 0, 1);
}
