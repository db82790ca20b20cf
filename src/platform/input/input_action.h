#pragma once
// InputAction: one device-independent action ("Throttle", "Change Camera") fed by bindings.
//
// Once per frame (InputSystem::Update) each enabled action reads every binding that takes
// part (see the asset's binding mask): a plain binding is its control's value after the
// binding's processors; a composite is built from its parts (input_composite.h) and then run
// through the composite's processors. A binding whose device is not connected reads nothing
// and is skipped. Of the bindings that read something, the one with the largest magnitude is
// in charge; the action's value is its value after the action's processors. ReadValue hands
// out that value every frame, whatever the phase; interactions only decide the callbacks.
//
// Phases and callbacks, decided on the magnitude of the binding in charge (before the
// action's own processors, so that a scroll delta scaled down for the consumer still presses):
// - Button actions, and any action with a Press interaction (on the action or one of its
//   bindings): started then performed when the magnitude reaches the press point (0.5 unless
//   Press says otherwise), canceled when it falls below 0.75 × the press point.
// - Value actions without Press: started then performed when the magnitude leaves 0, performed
//   again in every frame the value changes, canceled when it is back at 0.
// - An action with initialStateCheck false that is held when its map is enabled stays quiet
//   until it is released (no press is reported for a button that was already down); one with
//   initialStateCheck true reports such a control at the next update.
// - Disabling an action in progress cancels it. A disabled action reads 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/input/input_composite.h"
#include "platform/input/input_control.h"
#include "platform/input/input_processors.h"
#include "platform/input/input_value.h"

namespace platform {

class InputActionMap;
struct InputFrame;

enum class InputActionType : std::uint8_t { Value, Button };
enum class InputActionPhase : std::uint8_t { Disabled, Waiting, Started, Performed, Canceled };

// One entry of a map's binding list: the document's fields and their bound form.
struct InputBinding {
    std::string name;  ///< composite name, or the part's role; "" for plain bindings
    std::string id;
    std::string path;  ///< control path, or composite type with parameters
    std::string interactions;
    std::string processors;
    std::string groups;  ///< control-scheme binding groups, separated by ';'
    std::string action;  ///< name of the action it feeds
    bool isComposite = false;
    bool isPartOfComposite = false;

    // Bound form, filled when the document is read.
    InputControl control;  ///< plain bindings and parts
    std::vector<InputProcessor> processorList;
    InputInteractions interactionList;
    std::optional<InputComposite> composite;    ///< composite bindings
    CompositePart part = CompositePart::Count;  ///< parts: their role
    std::vector<int> partIndices;               ///< composite bindings: their parts in the map's list

    bool InGroup(std::string_view group) const;
};

class InputAction {
public:
    struct CallbackContext {
        InputAction* action = nullptr;
        InputActionPhase phase = InputActionPhase::Waiting;
        InputValue value;
        const InputBinding* binding = nullptr;  ///< the binding in charge, if any

        template <typename T>
        T ReadValue() const;
        bool started() const { return phase == InputActionPhase::Started; }
        bool performed() const { return phase == InputActionPhase::Performed; }
        bool canceled() const { return phase == InputActionPhase::Canceled; }
    };

    InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionType type() const { return type_; }
    InputActionMap& actionMap() const { return map_; }

    // Document fields.
    std::string expectedControlType;
    std::string processors;
    std::string interactions;
    bool initialStateCheck = false;

    template <typename T>
    T ReadValue() const;
    InputValue value() const { return value_; }
    InputActionPhase phase() const { return phase_; }
    bool enabled() const { return phase_ != InputActionPhase::Disabled; }
    bool triggered() const;             ///< performed during the last update
    bool WasPressedThisFrame() const;   ///< reached the press point during the last update
    bool WasReleasedThisFrame() const;  ///< fell below the release point during the last update
    bool IsPressed() const { return pressed_; }
    const InputBinding* activeBinding() const;

    // Plain and composite bindings of this action, as indices into the map's list.
    const std::vector<int>& bindingIndices() const { return bindingIndices_; }

    Event<const CallbackContext&> started;
    Event<const CallbackContext&> performed;
    Event<const CallbackContext&> canceled;

private:
    friend class InputActionMap;
    friend class InputActionDocument;

    void Enable(const InputFrame* now);
    void Disable();
    void Update(const InputFrame& frame);
    void Step(const InputFrame& frame);  ///< Update's reads and phase step
    // The binding in charge and its value (before the action's processors), if any reads.
    std::optional<InputValue> ReadBindings(const InputFrame& frame, int* index) const;
    std::optional<InputValue> ReadBinding(const InputFrame& frame, const InputBinding& binding) const;
    void Fire(InputActionPhase phase);
    void UpdatePhase(float magnitude, bool changed);

    InputActionMap& map_;
    std::string name_;
    std::string id_;
    InputActionType type_;
    std::vector<InputProcessor> processorList_;
    InputInteractions interactionList_;  ///< the action's and its bindings' together
    std::vector<int> bindingIndices_;

    InputValue value_;
    int activeBinding_ = -1;
    InputActionPhase phase_ = InputActionPhase::Disabled;
    bool pressed_ = false;
    bool quietUntilReleased_ = false;  ///< held at enable with initialStateCheck false
    bool firing_ = false;              ///< inside one of the three notifications
    bool cancelPending_ = false;       ///< disabled by a listener while in progress
    std::uint64_t lastUpdate_ = 0;     ///< number of the last update this action took part in
    std::uint64_t performedFrame_ = 0, pressedFrame_ = 0, releasedFrame_ = 0;
    std::uint64_t fires_ = 0;  ///< notifications sent, counted for Update's settled test
    // The stamps of the last update, when it changed nothing: see Update. 0: not settled.
    std::uint64_t settledDevices_ = 0, settledSettings_ = 0;
};

// What an action needs to read its bindings in one update.
struct InputFrame {
    const InputDevices& devices;
    const std::vector<InputBinding>& bindings;
    const std::optional<std::string>& bindingMask;
    const std::optional<std::vector<DeviceKind>>& deviceFilter;
    std::uint64_t number;  ///< counts the asset's updates from 1
    // InputControl::KindsPresent of `devices`: bindings of the other kinds are not read.
    std::uint8_t kindsPresent = 0xFF;
    std::uint64_t devicesStamp = 0;   ///< InputDevices::StateStamp of `devices`
    std::uint64_t settingsStamp = 0;  ///< changes with the mask and the device filter
};

template <>
inline float InputAction::ReadValue<float>() const {
    return value_.AsFloat();
}
template <>
inline Vector2 InputAction::ReadValue<Vector2>() const {
    return value_.AsVector2();
}
template <>
inline float InputAction::CallbackContext::ReadValue<float>() const {
    return value.AsFloat();
}
template <>
inline Vector2 InputAction::CallbackContext::ReadValue<Vector2>() const {
    return value.AsVector2();
}

}  // namespace platform
