/*
 * Awake picks the event receiver that matches the input setting, OnEnable and OnDisable announce
 * the canvas, and LateUpdate copies the player vehicle's state into the gauges. LateUpdate fetches
 * the vehicle afresh, settles visibility, and goes no further without one. Light, boost and
 * recorder values come through the presentation readers, which can report a part as missing; the
 * texts share their formatting with the telemetry window.
 */
#include "presentation/ui_manager.h"

#include <algorithm>

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "presentation/readouts.h"
#include "presentation/vehicle_addons.h"
#include "vehicle/car_controller.h"
#include "vehicle/events.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"
#include "vehicle/stability.h"

using namespace platform;
using platform::ui::Image;

namespace {

// Compares first, so that SetActive is called only on a change although this runs every late step.
void ShowIfDiffers(SceneObject* object, bool shown) {
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

void SetLamp(Image* lamp, bool on) {
    if (lamp) lamp->color = presentation::LampColor(on);
}

}  // namespace

void SpeedOMeter::Operate(float value) {
    SceneObject* object = needle.get();
    if (!object) return;
    Transform& t = object->transform();
    const int axis = std::clamp(static_cast<int>(turnAxis), 0, 2);  // an axis set in code may be any number
    Vector3 angles = t.localEulerAngles();
    // A configured rest angle other than -1 is kept, and the needle's own angle is then not read.
    if (defRotation == -1.0f) defRotation = angles[axis];
    // Computed from rest, not from the last angle: with rest 120 and multiplier -0.0245, 4000 RPM
    // gives 120 - 98 = 22 degrees.
    currentRotation = defRotation + multiplierRotation * value;
    input = value;
    angles[axis] = currentRotation;
    t.SetLocalEulerAngles(angles);
}

void Kavo_UIManager::Awake() {
    SceneObject* oldReceiver = oldEventReceiver.get();
    SceneObject* newReceiver = newEventReceiver.get();
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    // The receivers are switched as a pair; if one of them or the settings are missing, both keep
    // their state.
    if (!oldReceiver || !newReceiver || !settings) return;
    newReceiver->SetActive(settings->useNewInputSystem);
    oldReceiver->SetActive(!settings->useNewInputSystem);
}

void Kavo_UIManager::OnEnable() {
    Kavo_SceneManager::Instance();  // the registry hears the announcement only once it exists
    Kavo_Events::Event_OnKavoUISpawned(this);
}

// Sent at each disabling, so a canvas enabled again is announced anew.
void Kavo_UIManager::OnDisable() { Kavo_Events::Event_OnKavoUIDestroyed(this); }

void Kavo_UIManager::LateUpdate() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    carController = registry ? registry->activePlayerVehicle.get() : nullptr;
    Kavo_CarController* car = carController.get();
    // Must come before the return below, or the dashboard would never be hidden once the vehicle
    // is gone.
    if (registry && registry->disableUIWhenNoPlayerVehicle) UpdateVisibility(car != nullptr);
    if (!car) return;

    if (speedometer.needle) speedometer.Operate(car->engineRPM);
    UpdateLamps(*car);
    if (Image* boost = NOS.get()) boost->fillAmount = presentation::ReadBoostAmount(*car);
    UpdateTexts(*car);
    UpdateRecorderBadges(*car);
}

void Kavo_UIManager::UpdateVisibility(bool hasVehicle) {
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    // The on-screen controls are switched only while the mobile setting is on; otherwise their
    // state is left alone. The dashboard group follows the vehicle either way.
    if (settings && settings->mobileControllerEnabled) ShowIfDiffers(mobileControllers.get(), hasVehicle);
    ShowIfDiffers(dashboard.get(), hasVehicle);
}

// The aid lamps light while the aid intervenes, not merely while it is switched on.
void Kavo_UIManager::UpdateLamps(Kavo_CarController& car) {
    // A vehicle without this part leaves the three lamps at their last colour; the light lamps
    // below behave the same.
    if (const Kavo_Stability* stability = car.Stability()) {
        SetLamp(ESP.get(), stability->ESPEngaged);
        SetLamp(ABS.get(), stability->ABSEngaged);
        SetLamp(TCS.get(), stability->TCSEngaged);
    }
    if (const auto lights = presentation::ReadLights(car)) {
        SetLamp(headlights.get(), lights->lowBeamHeadlights);
        SetLamp(left.get(), lights->indicatorsLeft);
        SetLamp(right.get(), lights->indicatorsRight);
    }
}

void Kavo_UIManager::UpdateTexts(Kavo_CarController& car) {
    if (ui::Text* text = speedText.get()) text->text = presentation::F0(car.speed);
    if (ui::Text* text = RPMText.get()) text->text = presentation::F0(car.engineRPM);
    if (ui::Text* text = gearText.get()) text->text = presentation::GearText(car);
}

void Kavo_UIManager::UpdateRecorderBadges(Kavo_CarController& car) {
    const auto mode = presentation::ReadRecorderMode(car);
    // No mode leaves both badges untouched, whereas Neutral would hide both.
    if (!mode) return;
    ShowIfDiffers(recording.get(), *mode == presentation::RecorderMode::Record);
    ShowIfDiffers(replaying.get(), *mode == presentation::RecorderMode::Play);
}

KAVO_REGISTER_RECORD(SpeedOMeter) {
    KAVO_FIELD(needle);
    KAVO_FIELD_RANGE(turnAxis, 0, 2);
    KAVO_FIELD(multiplierRotation);
    KAVO_FIELD(defRotation);
    KAVO_FIELD(currentRotation);
    KAVO_FIELD(input);
}

// carController is left out because LateUpdate sets it at every step.
KAVO_REGISTER_COMPONENT(Kavo_UIManager) {
    KAVO_FIELD(oldEventReceiver);
    KAVO_FIELD(newEventReceiver);
    KAVO_FIELD(dashboard);
    KAVO_FIELD(mobileControllers);
    KAVO_FIELD(options);
    KAVO_FIELD(customizer);
    KAVO_FIELD(informer);
    KAVO_FIELD(speedometer);
    KAVO_FIELD(left);
    KAVO_FIELD(right);
    KAVO_FIELD(headlights);
    KAVO_FIELD(ESP);
    KAVO_FIELD(ABS);
    KAVO_FIELD(TCS);
    KAVO_FIELD(NOS);
    KAVO_FIELD(speedText);
    KAVO_FIELD(RPMText);
    KAVO_FIELD(gearText);
    KAVO_FIELD(recording);
    KAVO_FIELD(replaying);
}
