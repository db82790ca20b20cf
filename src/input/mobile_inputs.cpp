/*
 * Gathers the touch controls into five clamped driving values, at most once a frame. FrameStep
 * first sets the canvas's visibility from the settings, then ShowSteeringControls picks the
 * steering control that fits the selected type, and CombineControls steps the controls, sums their
 * outputs and clamps the sums. The settings object is read again in each stage, so a change of
 * controller type takes effect at the next step. Steering can carry over from one frame to the
 * next, which is why the frame guard matters.
 */
#include "input/mobile_inputs.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_system.h"
#include "vehicle/settings.h"

using namespace platform;

namespace {

// A function-local static is built on the first call, so the slot does not depend on the
// initialization order of other translation units.
Ref<Kavo_MobileInputs>& InstanceSlot() {
    static Ref<Kavo_MobileInputs> slot;
    return slot;
}

float Value(const Ref<Kavo_UIController>& control) { return control ? control->input : 0.0f; }

// The controls step here, before they are read, rather than in their own later phase: a
// press or drag the event system delivered before this frame's input then counts in this
// frame's physics steps, not the next frame's. Each steps at most once a frame.
template <typename T>
void Step(const Ref<T>& control) {
    if (control) control->FrameStep();
}

// Shows or hides an assigned control's object, touching it only when its state differs.
template <typename T>
void Show(const Ref<T>& control, bool shown) {
    if (!control) return;
    SceneObject& object = control->gameObject();
    if (object.activeSelf() != shown) object.SetActive(shown);
}

}  // namespace

// Returns null when no scene is active or the search finds nothing, so callers need a check. A
// failed search is not remembered: the next call searches again.
Kavo_MobileInputs* Kavo_MobileInputs::Instance() {
    Ref<Kavo_MobileInputs>& slot = InstanceSlot();
    if (!slot) {
        if (Scene* scene = Scene::Active()) slot = scene->FindObjectOfType<Kavo_MobileInputs>(true);
    }
    return slot.get();
}

void Kavo_MobileInputs::Update() { FrameStep(); }

void Kavo_MobileInputs::FrameStep() {
    // A second pass in one frame would count steering twice when the steer buttons are unassigned:
    // with the wheel at 0.3, steering that starts at 0 would reach 0.6 instead of 0.3.
    if (!isActiveAndEnabled() || stepFrame_ == Time::frameCount) return;
    stepFrame_ = Time::frameCount;
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings->mobileControllerEnabled) {
        // The early return leaves the five values as they were; only the canvas changes here.
        if (mobileCanvas && mobileCanvas->activeSelf()) mobileCanvas->SetActive(false);
        return;
    }
    if (mobileCanvas && !mobileCanvas->activeSelf()) mobileCanvas->SetActive(true);
    ShowSteeringControls();
    CombineControls();
}

void Kavo_MobileInputs::CombineControls() {
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    // The joystick is not stepped because its value is set by the drag event itself, not built up
    // over time.
    for (const Ref<Kavo_UIController>* control : {&throttle, &brake, &left, &right, &ebrake, &nos})
        Step(*control);
    Step(steeringWheel);
    throttleInput = Value(throttle);
    // Right at 0.7 and left at 0.2 give 0.5. With just one of the two assigned, neither counts.
    if (left && right) steerInput = right->input - left->input;  // else last frame's value stays
    // From here the sources add up and are clamped only at the end, so opposite ones cancel: a
    // full left press (-1) and a cockpit wheel at 0.4 give -0.6.
    if (steeringWheel) steerInput += steeringWheel->input;
    if (direksiyon) steerInput += direksiyon->steeringInput;
    if (joystick) steerInput += joystick->inputHorizontal();
    brakeInput = Value(brake);
    ebrakeInput = Value(ebrake);
    nosInput = Value(nos);
    // Throttle 0.3 with full boost makes 1.3, which the clamp below brings back to 1.
    throttleInput += nosInput;  // the boost button also presses the accelerator

    InputDevices& devices = InputSystem::Main().devices();
    // Tilt is added to the other sources rather than replacing them: an x of 0.3 at sensitivity 2
    // adds 0.6.
    if (settings->mobileController == MobileController::Gyro && devices.HasAccelerometer()) {
        steerInput += devices.Acceleration().x * settings->gyroSensitivity;
    }

    throttleInput = std::clamp(throttleInput, 0.0f, 1.0f);
    brakeInput = std::clamp(brakeInput, 0.0f, 1.0f);
    ebrakeInput = std::clamp(ebrakeInput, 0.0f, 1.0f);
    nosInput = std::clamp(nosInput, 0.0f, 1.0f);
    steerInput = std::clamp(steerInput, -1.0f, 1.0f);
}

void Kavo_MobileInputs::ShowSteeringControls() {
    const MobileController mode = Kavo_Settings::Instance()->mobileController;
    // All three start false, so a type names only what it shows; Empty and Gyro hide the wheel,
    // the stick and both buttons.
    bool wheel = false, stick = false, buttons = false;
    switch (mode) {
        case MobileController::Empty: break;
        case MobileController::TouchScreen: buttons = true; break;
        case MobileController::Gyro: {
            InputDevices& devices = InputSystem::Main().devices();
            // This runs every step, and the enabled test keeps the request from being repeated
            // once the sensor is on.
            if (devices.HasAccelerometer() && !devices.AccelerometerEnabled())
                devices.SetAccelerometerEnabled(true);
            break;
        }
        case MobileController::SteeringWheel: wheel = true; break;
        case MobileController::Joystick: stick = true; break;
        default: return;  // an unknown type changes no visibility
    }
    Show(steeringWheel, wheel);
    Show(joystick, stick);
    Show(left, buttons);
    Show(right, buttons);
}

KAVO_REGISTER_COMPONENT(Kavo_MobileInputs) {
    KAVO_FIELD(mobileCanvas);
    KAVO_FIELD(throttle);
    KAVO_FIELD(brake);
    KAVO_FIELD(left);
    KAVO_FIELD(right);
    KAVO_FIELD(ebrake);
    KAVO_FIELD(nos);
    KAVO_FIELD(steeringWheel);
    KAVO_FIELD(joystick);
    KAVO_FIELD(direksiyon);
    // These ranges match the clamps in CombineControls; change them together.
    KAVO_FIELD_RANGE(throttleInput, 0, 1);
    KAVO_FIELD_RANGE(steerInput, -1, 1);
    KAVO_FIELD_RANGE(brakeInput, 0, 1);
    KAVO_FIELD_RANGE(ebrakeInput, 0, 1);
    KAVO_FIELD_RANGE(nosInput, 0, 1);
}
