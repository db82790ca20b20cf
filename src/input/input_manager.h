#pragma once
// Kavo_InputManager: reads the active input source once per rendered frame into the one
// shared Kavo_Inputs record, and turns button presses into static events that every
// vehicle's input component, the camera and the recorder listen to.
//
// Its frame step is the start of the input path (EarlyUpdate, right after the devices are
// read and before the frame's physics steps): it fills the record, raises the button events,
// then hands the record to every vehicle input (OnInputsRead), each of which pushes on into
// its vehicle. So a key that went down before a frame acts in that frame's first physics step.
//
// Sources: the action map (keyboard, mouse, gamepads, wheels) when the settings ask for it,
// else the plain named axes and keys; the on-screen controls when mobile controls are on (it
// runs Kavo_MobileInputs' frame step first, so it copies that frame's values).

#include <memory>

#include "input/inputs.h"
#include "platform/core/event.h"
#include "vehicle/singleton.h"

class Kavo_InputActions;

class Kavo_InputManager final : public Kavo_Singleton<Kavo_InputManager> {
public:
    static constexpr const char* kSingletonName = "Kavo_InputManager";

    std::shared_ptr<Kavo_Inputs> inputs = std::make_shared<Kavo_Inputs>();
    static Kavo_InputActions* newInputSystemActions();  ///< null until the action map is first used
    // The action map, made (enabled, its buttons wired to the events below) on first use.
    static Kavo_InputActions* ActionMap();

    static platform::Event<>& OnGearShiftedUp();
    static platform::Event<>& OnGearShiftedDown();
    static platform::Event<>& OnChangedCamera();
    static platform::Event<bool>& OnLookBackCamera();
    static platform::Event<>& OnPressedLowBeamLights();
    static platform::Event<>& OnPressedHighBeamLights();
    static platform::Event<>& OnPressedLeftIndicatorLights();
    static platform::Event<>& OnPressedRightIndicatorLights();
    static platform::Event<>& OnPressedIndicatorLights();
    static platform::Event<>& OnStartEngine();
    static platform::Event<>& OnStopEngine();
    static platform::Event<>& OnSteeringHelper();
    static platform::Event<>& OnTractionHelper();
    static platform::Event<>& OnAngularDragHelper();
    static platform::Event<>& OnTurnHelper();
    static platform::Event<>& OnABS();
    static platform::Event<>& OnESP();
    static platform::Event<>& OnTCS();
    static platform::Event<>& OnRecord();
    static platform::Event<>& OnReplay();
    static platform::Event<>& OnTrailerDetach();
    // Raised by the frame step once the record is filled; each enabled vehicle input takes
    // the record on it (Kavo_Input::ReadInputs).
    static platform::Event<const Kavo_InputManager&>& OnInputsRead();

    // Each raises exactly its event.
    void GearShiftUp() { OnGearShiftedUp().Invoke(); }
    void GearShiftDown() { OnGearShiftedDown().Invoke(); }
    void ChangeCamera() { OnChangedCamera().Invoke(); }
    void LowBeamHeadlights() { OnPressedLowBeamLights().Invoke(); }
    void HighBeamHeadlights() { OnPressedHighBeamLights().Invoke(); }
    void IndicatorLeftlights() { OnPressedLeftIndicatorLights().Invoke(); }
    void IndicatorRightlights() { OnPressedRightIndicatorLights().Invoke(); }
    void Indicatorlights() { OnPressedIndicatorLights().Invoke(); }
    void LookBackCamera(bool held) { OnLookBackCamera().Invoke(held); }
    void LookBackCameraPerformed() { OnLookBackCamera().Invoke(true); }
    void LookBackCameraCanceled() { OnLookBackCamera().Invoke(false); }
    void StartEngine() { OnStartEngine().Invoke(); }
    void StopEngine() { OnStopEngine().Invoke(); }
    void SteeringHelper() { OnSteeringHelper().Invoke(); }
    void TractionHelper() { OnTractionHelper().Invoke(); }
    void AngularDragHelper() { OnAngularDragHelper().Invoke(); }
    void TurnHelper() { OnTurnHelper().Invoke(); }
    void ABS() { OnABS().Invoke(); }
    void ESP() { OnESP().Invoke(); }
    void TCS() { OnTCS().Invoke(); }
    void Record() { OnRecord().Invoke(); }
    void Replay() { OnReplay().Invoke(); }
    void TrailDetach() { OnTrailerDetach().Invoke(); }

    const std::shared_ptr<Kavo_Inputs>& GetInputs() const { return inputs; }

    void Awake() override;
    void EarlyUpdate() override;

private:
    void ReadSource();
    void KeyboardStep();
    void ActionMapStep();
    void MobileStep();
};
