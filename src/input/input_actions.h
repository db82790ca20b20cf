#pragma once
// Kavo_InputActions: the driver's action map, built into the program, with typed access.
//
// The document (Document()) holds the maps "Vehicle", "Camera" and "Optional" and the control
// schemes "Keyboard Mouse", "Gamepad", "G920" and "Oculus Quest". The constructor parses it
// into `asset` on an input system, whose Update drives the actions, and looks up every map and
// action by name; the maps start disabled (Enable switches all three on).
//
// Values the input manager reads: "Throttle", "Brake", "Handbrake", "NOS" and "Clutch" read
// 0 at rest and 1 fully pressed; "Steering" reads −1 (left) … +1 (right), more than 1 from the
// G920 wheel (scaled by 5; the reader clamps); "Orbit" reads the mouse delta × 0.25 (pixels,
// y up) or the right stick.
//
// The views (Vehicle(), Camera(), Optional()) are small values that only point back to the
// wrapper. Their AddCallbacks subscribes a listener's methods to every action's started,
// performed and canceled notifications; a listener must outlive its registration.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input_action_asset.h"

namespace platform {
class InputSystem;
}

class Kavo_InputActions {
public:
    using Context = platform::InputAction::CallbackContext;

    struct IVehicleActions {
        virtual ~IVehicleActions() = default;
        virtual void OnThrottle(const Context& context) = 0;
        virtual void OnBrake(const Context& context) = 0;
        virtual void OnSteering(const Context& context) = 0;
        virtual void OnHandbrake(const Context& context) = 0;
        virtual void OnStartStopEngine(const Context& context) = 0;
        virtual void OnLowBeamLights(const Context& context) = 0;
        virtual void OnHighBeamLights(const Context& context) = 0;
        virtual void OnIndicatorRight(const Context& context) = 0;
        virtual void OnIndicatorLeft(const Context& context) = 0;
        virtual void OnIndicatorHazard(const Context& context) = 0;
        virtual void OnGearShiftUp(const Context& context) = 0;
        virtual void OnGearShiftDown(const Context& context) = 0;
        virtual void OnNOS(const Context& context) = 0;
        virtual void OnTrailerDetach(const Context& context) = 0;
        virtual void OnNGear(const Context& context) = 0;
        virtual void On_1stGear(const Context& context) = 0;
        virtual void On_2ndGear(const Context& context) = 0;
        virtual void On_3rdGear(const Context& context) = 0;
        virtual void On_4thGear(const Context& context) = 0;
        virtual void On_5thGear(const Context& context) = 0;
        virtual void On_6thGear(const Context& context) = 0;
        virtual void OnRGear(const Context& context) = 0;
        virtual void OnClutch(const Context& context) = 0;
    };
    struct ICameraActions {
        virtual ~ICameraActions() = default;
        virtual void OnOrbit(const Context& context) = 0;
        virtual void OnChangeCamera(const Context& context) = 0;
        virtual void OnLookBack(const Context& context) = 0;
        virtual void OnZoom(const Context& context) = 0;
    };
    struct IOptionalActions {
        virtual ~IOptionalActions() = default;
        virtual void OnRecord(const Context& context) = 0;
        virtual void OnReplay(const Context& context) = 0;
    };

    struct VehicleActions;
    struct CameraActions;
    struct OptionalActions;

    static std::string_view Document();  ///< the built-in action-map document (JSON)

    Kavo_InputActions();  ///< on platform::InputSystem::Main()
    explicit Kavo_InputActions(platform::InputSystem& system);
    Kavo_InputActions(const Kavo_InputActions&) = delete;
    Kavo_InputActions& operator=(const Kavo_InputActions&) = delete;
    ~Kavo_InputActions();

    void Dispose();  ///< destroys `asset`; every map and action handle becomes null

    // Forwarded to `asset`.
    const std::optional<std::string>& bindingMask() const;
    void set_bindingMask(std::optional<std::string> group);
    const std::optional<std::vector<platform::DeviceKind>>& devices() const;
    void set_devices(std::optional<std::vector<platform::DeviceKind>> kinds);
    const std::vector<platform::InputControlScheme>& controlSchemes() const;
    std::vector<const platform::InputBinding*> bindings() const;
    bool Contains(const platform::InputAction* action) const;
    std::vector<platform::InputAction*>::const_iterator begin() const;
    std::vector<platform::InputAction*>::const_iterator end() const;
    void Enable();   ///< all three maps
    void Disable();  ///< all three maps
    // Null when missing; with `failIfNotFound` a missing action is also logged as an error.
    platform::InputAction* FindAction(std::string_view actionNameOrId, bool failIfNotFound = false) const;
    int FindBinding(std::string_view bindingMask, platform::InputAction** action) const;

    VehicleActions Vehicle();
    CameraActions Camera();
    OptionalActions Optional();

    // Looked up by name on first use; the index is cached in the fields below.
    const platform::InputControlScheme& KeyboardMouseScheme();
    const platform::InputControlScheme& GamepadScheme();
    const platform::InputControlScheme& G920Scheme();
    const platform::InputControlScheme& OculusQuestScheme();

    std::unique_ptr<platform::InputActionAsset> asset;

    platform::InputActionMap* m_Vehicle = nullptr;
    std::vector<IVehicleActions*> m_VehicleActionsCallbackInterfaces;
    platform::InputAction* m_Vehicle_Throttle = nullptr;
    platform::InputAction* m_Vehicle_Brake = nullptr;
    platform::InputAction* m_Vehicle_Steering = nullptr;
    platform::InputAction* m_Vehicle_Handbrake = nullptr;
    platform::InputAction* m_Vehicle_StartStopEngine = nullptr;
    platform::InputAction* m_Vehicle_LowBeamLights = nullptr;
    platform::InputAction* m_Vehicle_HighBeamLights = nullptr;
    platform::InputAction* m_Vehicle_IndicatorRight = nullptr;
    platform::InputAction* m_Vehicle_IndicatorLeft = nullptr;
    platform::InputAction* m_Vehicle_IndicatorHazard = nullptr;
    platform::InputAction* m_Vehicle_GearShiftUp = nullptr;
    platform::InputAction* m_Vehicle_GearShiftDown = nullptr;
    platform::InputAction* m_Vehicle_NOS = nullptr;
    platform::InputAction* m_Vehicle_TrailerDetach = nullptr;
    platform::InputAction* m_Vehicle_NGear = nullptr;
    platform::InputAction* m_Vehicle__1stGear = nullptr;
    platform::InputAction* m_Vehicle__2ndGear = nullptr;
    platform::InputAction* m_Vehicle__3rdGear = nullptr;
    platform::InputAction* m_Vehicle__4thGear = nullptr;
    platform::InputAction* m_Vehicle__5thGear = nullptr;
    platform::InputAction* m_Vehicle__6thGear = nullptr;
    platform::InputAction* m_Vehicle_RGear = nullptr;
    platform::InputAction* m_Vehicle_Clutch = nullptr;

    platform::InputActionMap* m_Camera = nullptr;
    std::vector<ICameraActions*> m_CameraActionsCallbackInterfaces;
    platform::InputAction* m_Camera_Orbit = nullptr;
    platform::InputAction* m_Camera_ChangeCamera = nullptr;
    platform::InputAction* m_Camera_LookBack = nullptr;
    platform::InputAction* m_Camera_Zoom = nullptr;

    platform::InputActionMap* m_Optional = nullptr;
    std::vector<IOptionalActions*> m_OptionalActionsCallbackInterfaces;
    platform::InputAction* m_Optional_Record = nullptr;
    platform::InputAction* m_Optional_Replay = nullptr;

    std::int32_t m_KeyboardMouseSchemeIndex = -1;  ///< position in asset's schemes; −1 until asked for
    std::int32_t m_GamepadSchemeIndex = -1;
    std::int32_t m_G920SchemeIndex = -1;
    std::int32_t m_OculusQuestSchemeIndex = -1;

private:
    friend struct Kavo_InputActionsCallbacks;

    const platform::InputControlScheme& Scheme(std::int32_t& index, std::string_view name);

    // What AddCallbacks subscribed, by map (0 Vehicle, 1 Camera, 2 Optional) and listener.
    std::map<std::pair<int, const void*>, std::vector<platform::Subscription>> subscriptions_;
};

// A view holds only the wrapper; it is made anew on every access.
struct Kavo_InputActions::VehicleActions {
    Kavo_InputActions* m_Wrapper;

    platform::InputAction* Throttle() const { return m_Wrapper->m_Vehicle_Throttle; }
    platform::InputAction* Brake() const { return m_Wrapper->m_Vehicle_Brake; }
    platform::InputAction* Steering() const { return m_Wrapper->m_Vehicle_Steering; }
    platform::InputAction* Handbrake() const { return m_Wrapper->m_Vehicle_Handbrake; }
    platform::InputAction* StartStopEngine() const { return m_Wrapper->m_Vehicle_StartStopEngine; }
    platform::InputAction* LowBeamLights() const { return m_Wrapper->m_Vehicle_LowBeamLights; }
    platform::InputAction* HighBeamLights() const { return m_Wrapper->m_Vehicle_HighBeamLights; }
    platform::InputAction* IndicatorRight() const { return m_Wrapper->m_Vehicle_IndicatorRight; }
    platform::InputAction* IndicatorLeft() const { return m_Wrapper->m_Vehicle_IndicatorLeft; }
    platform::InputAction* IndicatorHazard() const { return m_Wrapper->m_Vehicle_IndicatorHazard; }
    platform::InputAction* GearShiftUp() const { return m_Wrapper->m_Vehicle_GearShiftUp; }
    platform::InputAction* GearShiftDown() const { return m_Wrapper->m_Vehicle_GearShiftDown; }
    platform::InputAction* NOS() const { return m_Wrapper->m_Vehicle_NOS; }
    platform::InputAction* TrailerDetach() const { return m_Wrapper->m_Vehicle_TrailerDetach; }
    platform::InputAction* NGear() const { return m_Wrapper->m_Vehicle_NGear; }
    platform::InputAction* _1stGear() const { return m_Wrapper->m_Vehicle__1stGear; }
    platform::InputAction* _2ndGear() const { return m_Wrapper->m_Vehicle__2ndGear; }
    platform::InputAction* _3rdGear() const { return m_Wrapper->m_Vehicle__3rdGear; }
    platform::InputAction* _4thGear() const { return m_Wrapper->m_Vehicle__4thGear; }
    platform::InputAction* _5thGear() const { return m_Wrapper->m_Vehicle__5thGear; }
    platform::InputAction* _6thGear() const { return m_Wrapper->m_Vehicle__6thGear; }
    platform::InputAction* RGear() const { return m_Wrapper->m_Vehicle_RGear; }
    platform::InputAction* Clutch() const { return m_Wrapper->m_Vehicle_Clutch; }

    platform::InputActionMap* Get() const { return m_Wrapper->m_Vehicle; }
    operator platform::InputActionMap*() const { return Get(); }
    void Enable() const;
    void Disable() const;
    bool enabled() const;
    void AddCallbacks(IVehicleActions* instance) const;
    void UnregisterCallbacks(IVehicleActions* instance) const;
    void RemoveCallbacks(IVehicleActions* instance) const;
    void SetCallbacks(IVehicleActions* instance) const;
};

struct Kavo_InputActions::CameraActions {
    Kavo_InputActions* m_Wrapper;

    platform::InputAction* Orbit() const { return m_Wrapper->m_Camera_Orbit; }
    platform::InputAction* ChangeCamera() const { return m_Wrapper->m_Camera_ChangeCamera; }
    platform::InputAction* LookBack() const { return m_Wrapper->m_Camera_LookBack; }
    platform::InputAction* Zoom() const { return m_Wrapper->m_Camera_Zoom; }

    platform::InputActionMap* Get() const { return m_Wrapper->m_Camera; }
    operator platform::InputActionMap*() const { return Get(); }
    void Enable() const;
    void Disable() const;
    bool enabled() const;
    void AddCallbacks(ICameraActions* instance) const;
    void UnregisterCallbacks(ICameraActions* instance) const;
    void RemoveCallbacks(ICameraActions* instance) const;
    void SetCallbacks(ICameraActions* instance) const;
};

struct Kavo_InputActions::OptionalActions {
    Kavo_InputActions* m_Wrapper;

    platform::InputAction* Record() const { return m_Wrapper->m_Optional_Record; }
    platform::InputAction* Replay() const { return m_Wrapper->m_Optional_Replay; }

    platform::InputActionMap* Get() const { return m_Wrapper->m_Optional; }
    operator platform::InputActionMap*() const { return Get(); }
    void Enable() const;
    void Disable() const;
    bool enabled() const;
    void AddCallbacks(IOptionalActions* instance) const;
    void UnregisterCallbacks(IOptionalActions* instance) const;
    void RemoveCallbacks(IOptionalActions* instance) const;
    void SetCallbacks(IOptionalActions* instance) const;
};
