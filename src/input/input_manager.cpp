/*
 * Once per frame this fills the manager's shared input record from one of three sources and then
 * announces it through OnInputsRead. EarlyUpdate runs ReadSource, which picks the on-screen
 * controls, the action map or the named axes and keys according to the settings. Analog values are
 * polled into the record, while button presses leave as events. The events, the action map and its
 * subscriptions are function-local statics, so they outlive any single manager and are shared
 * between managers.
 */
#include "input/input_manager.h"

#include <algorithm>

#include "input/input_actions.h"
#include "input/mobile_inputs.h"
#include "platform/core/type_registry.h"
#include "platform/input/input_action.h"
#include "platform/input/input_system.h"
#include "platform/math/mathf.h"
#include "vehicle/settings.h"

using namespace platform;

namespace {

// The action map is made once per program run and stays.
std::unique_ptr<Kavo_InputActions>& ActionsSlot() {
    // Empty until ActionMap() fills it; newInputSystemActions() only peeks and returns null before
    // then.
    static std::unique_ptr<Kavo_InputActions> actions;
    return actions;
}
// Holds the button subscriptions for the rest of the run. ActionMap() touches it only after
// ActionsSlot(), so at program exit this list is destroyed before the action map it refers to.
std::vector<Subscription>& ActionSubscriptions() {
    static std::vector<Subscription> subscriptions;
    return subscriptions;
}

}  // namespace

// Each event is created at its first call, so a listener can subscribe before any manager exists.
// The variadic part gives the argument types: none yields Event<>, while bool yields Event<bool>.
#define KAVO_INPUT_EVENT(name, ...)                 \
    Event<__VA_ARGS__>& Kavo_InputManager::name() { \
        static Event<__VA_ARGS__> event;            \
        return event;                               \
    }
KAVO_INPUT_EVENT(OnGearShiftedUp)
KAVO_INPUT_EVENT(OnGearShiftedDown)
KAVO_INPUT_EVENT(OnChangedCamera)
KAVO_INPUT_EVENT(OnLookBackCamera, bool)
KAVO_INPUT_EVENT(OnPressedLowBeamLights)
KAVO_INPUT_EVENT(OnPressedHighBeamLights)
KAVO_INPUT_EVENT(OnPressedLeftIndicatorLights)
KAVO_INPUT_EVENT(OnPressedRightIndicatorLights)
KAVO_INPUT_EVENT(OnPressedIndicatorLights)
KAVO_INPUT_EVENT(OnStartEngine)
KAVO_INPUT_EVENT(OnStopEngine)
KAVO_INPUT_EVENT(OnSteeringHelper)
KAVO_INPUT_EVENT(OnTractionHelper)
KAVO_INPUT_EVENT(OnAngularDragHelper)
KAVO_INPUT_EVENT(OnTurnHelper)
KAVO_INPUT_EVENT(OnABS)
KAVO_INPUT_EVENT(OnESP)
KAVO_INPUT_EVENT(OnTCS)
KAVO_INPUT_EVENT(OnRecord)
KAVO_INPUT_EVENT(OnReplay)
KAVO_INPUT_EVENT(OnTrailerDetach)
KAVO_INPUT_EVENT(OnInputsRead, const Kavo_InputManager&)
#undef KAVO_INPUT_EVENT

Kavo_InputActions* Kavo_InputManager::newInputSystemActions() { return ActionsSlot().get(); }

// Installs a fresh record, so a shared pointer taken before Awake keeps pointing at the old one.
void Kavo_InputManager::Awake() { inputs = std::make_shared<Kavo_Inputs>(); }

void Kavo_InputManager::EarlyUpdate() {
    // A second manager in the scene is not the one the vehicles follow: it reads nothing,
    // so no vehicle takes two steps in one frame.
    if (Instance() != this) return;
    ReadSource();
    // Must follow ReadSource, because listeners take the values from the record. It is raised even
    // when no source could be read, and the record then still holds its earlier values.
    OnInputsRead().Invoke(*this);
}

void Kavo_InputManager::ReadSource() {
    // The field is public and may have been reset; the steps below dereference it unchecked.
    if (!inputs) inputs = std::make_shared<Kavo_Inputs>();
    Kavo_Settings* settings = Kavo_Settings::Instance();
    if (!settings) return;
    // Mobile controls win over the action map when both settings are on.
    if (settings->mobileControllerEnabled) {
        MobileStep();
    } else if (settings->useNewInputSystem) {
        ActionMapStep();
    } else {
        KeyboardStep();
    }
}

void Kavo_InputManager::KeyboardStep() {
    const InputSystem& in = InputSystem::Main();
    Kavo_Inputs& r = *inputs;
    r.throttleInput = Clamp01(in.GetAxis("Kavo_Throttle"));
    // An axis value of -0.7 becomes 0.7, while a positive one becomes -0.7 or the like and is
    // clamped to 0.
    r.brakeInput = Clamp01(-in.GetAxis("Kavo_Brake"));  // the brake axis reads negative when pressed
    r.steerInput = std::clamp(in.GetAxis("Kavo_Steering"), -1.0f, 1.0f);
    r.clutchInput = Clamp01(in.GetAxis("Kavo_Clutch"));
    r.handbrakeInput = Clamp01(in.GetAxis("Kavo_Handbrake"));
    r.nosInput = Clamp01(in.GetAxis("Kavo_Nos"));
    r.mouseInput = {in.GetAxisRaw("Mouse X"), in.GetAxisRaw("Mouse Y")};

    if (in.GetKeyDown(Key::I)) StartEngine();
    if (in.GetKeyDown(Key::O)) StopEngine();
    if (in.GetKeyDown(Key::LeftShift)) GearShiftUp();
    if (in.GetKeyDown(Key::LeftCtrl)) GearShiftDown();
    if (in.GetKeyDown(Key::C)) ChangeCamera();
    if (in.GetKeyDown(Key::L)) LowBeamHeadlights();
    if (in.GetKeyDown(Key::K)) HighBeamHeadlights();
    if (in.GetKeyDown(Key::Q)) IndicatorLeftlights();
    if (in.GetKeyDown(Key::E)) IndicatorRightlights();
    if (in.GetKeyDown(Key::Z)) Indicatorlights();
    // Raised every frame with the current key state, whereas the action map reports only the press
    // and the release.
    LookBackCamera(in.GetKey(Key::B));
    if (in.GetKeyDown(Key::R)) Record();
    if (in.GetKeyDown(Key::P)) Replay();
    if (in.GetKeyDown(Key::T)) TrailDetach();
}

// Builds, enables and wires the map on the first call; later calls return the same object, so each
// button is subscribed once.
Kavo_InputActions* Kavo_InputManager::ActionMap() {
    if (!ActionsSlot()) {
        ActionsSlot() = std::make_unique<Kavo_InputActions>();
        Kavo_InputActions& a = *ActionsSlot();
        a.Enable();
        // The listeners call the manager of the moment, so a new scene's manager hears them.
        auto on = [&a](const char* action, void (Kavo_InputManager::*op)(), bool canceled = false) {
            // A name missing from the document is skipped without an error, leaving that button
            // unwired.
            InputAction* act = a.FindAction(action);
            if (!act) return;
            // Captures the method pointer by value, since the listener outlives this setup call.
            // With no manager present, the press is dropped.
            auto call = [op](const InputAction::CallbackContext&) {
                if (Kavo_InputManager* m = Instance()) (m->*op)();
            };
            ActionSubscriptions().push_back(canceled ? act->canceled.Subscribe(call)
                                                     : act->performed.Subscribe(call));
        };
        on("Start/Stop Engine", &Kavo_InputManager::StartEngine);
        on("Low Beam Lights", &Kavo_InputManager::LowBeamHeadlights);
        on("High Beam Lights", &Kavo_InputManager::HighBeamHeadlights);
        on("Change Camera", &Kavo_InputManager::ChangeCamera);
        on("Indicator Left", &Kavo_InputManager::IndicatorLeftlights);
        on("Indicator Right", &Kavo_InputManager::IndicatorRightlights);
        on("Indicator Hazard", &Kavo_InputManager::Indicatorlights);
        on("Gear Shift Up", &Kavo_InputManager::GearShiftUp);
        on("Gear Shift Down", &Kavo_InputManager::GearShiftDown);
        on("Record", &Kavo_InputManager::Record);
        on("Replay", &Kavo_InputManager::Replay);
        // Wired twice: performed sends true and canceled sends false, so one press and release
        // gives true, then false.
        on("Look Back", &Kavo_InputManager::LookBackCameraPerformed);
        on("Look Back", &Kavo_InputManager::LookBackCameraCanceled, true);
        on("Trailer Detach", &Kavo_InputManager::TrailDetach);
    }
    return ActionsSlot().get();
}

void Kavo_InputManager::ActionMapStep() {
    // The wrapper found its actions once, when it was made: no look-up by name each frame.
    const Kavo_InputActions& a = *ActionMap();
    // A missing action reads as 0, that is, at rest.
    auto value = [](const InputAction* act) { return act ? act->ReadValue<float>() : 0.0f; };
    Kavo_Inputs& r = *inputs;
    r.throttleInput = value(a.m_Vehicle_Throttle);
    r.brakeInput = value(a.m_Vehicle_Brake);
    r.steerInput = value(a.m_Vehicle_Steering);
    r.handbrakeInput = value(a.m_Vehicle_Handbrake);
    r.nosInput = value(a.m_Vehicle_NOS);
    r.clutchInput = value(a.m_Vehicle_Clutch);
    // Without an orbit action, the mouse value stays as it was rather than going to zero.
    if (const InputAction* orbit = a.m_Camera_Orbit) r.mouseInput = orbit->ReadValue<Vector2>();
}

void Kavo_InputManager::MobileStep() {
    Kavo_MobileInputs* mobile = Kavo_MobileInputs::Instance();
    // With no on-screen controls present, the whole record keeps its last values.
    if (!mobile) return;
    mobile->FrameStep();  // this frame's values, not the last frame's
    Kavo_Inputs& r = *inputs;
    r.throttleInput = mobile->throttleInput;
    r.brakeInput = mobile->brakeInput;
    r.steerInput = mobile->steerInput;
    r.handbrakeInput = mobile->ebrakeInput;
    r.nosInput = mobile->nosInput;
    // The clutch and the orbit input keep whatever they held.
}

KAVO_REGISTER_COMPONENT(Kavo_InputManager) {}
