/*
 * Turns device state into an action's value, phase and callbacks. In an update, Update calls Step,
 * which has ReadBindings choose the strongest binding, stores the processed value and passes the
 * raw magnitude to UpdatePhase, which decides which notifications Fire sends. Listeners run inside
 * Fire and may disable the action there, so phase_ is tested again after a notification, and
 * cancelPending_ carries a postponed cancel from Disable back to Fire. Frame numbers, with 0 for
 * "not since enabling", tell whether a press, release or perform belongs to the latest update.
 */
#include "platform/input/input_action.h"

#include <algorithm>
#include <tuple>

#include "platform/input/input_action_asset.h"

namespace platform {
namespace {

// Press point of Button actions without a Press interaction: a trigger or pedal counts as a
// button once it is half way down.
constexpr float kDefaultPressPoint = 0.5f;

bool TakesPart(const InputFrame& frame, const InputBinding& binding) {
    return !frame.bindingMask || binding.InGroup(*frame.bindingMask);
}

// A filter that is set but holds no kinds rejects every control; only an unset filter lets all
// through.
bool DeviceAllowed(const InputFrame& frame, const InputControl& control) {
    if (!frame.deviceFilter) return true;
    const std::vector<DeviceKind>& kinds = *frame.deviceFilter;
    return std::find(kinds.begin(), kinds.end(), control.device()) != kinds.end();
}

}  // namespace

// Compares whole pieces between semicolons, with case: in "Pad;Touch", "Touch" fails against
// "Pad", then matches the remainder, while "Tou" matches neither.
bool InputBinding::InGroup(std::string_view group) const {
    std::string_view rest = groups;
    while (true) {
        const std::size_t semicolon = rest.find(';');
        if (rest.substr(0, semicolon) == group) return true;
        if (semicolon == std::string_view::npos) return false;
        rest.remove_prefix(semicolon + 1);
    }
}

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type)
    : map_(map), name_(std::move(name)), id_(std::move(id)), type_(type) {}

// The test against 0 keeps an action that has not performed since it was enabled from matching a
// lastUpdate_ that is still 0.
bool InputAction::triggered() const {
    return enabled() && performedFrame_ != 0 && performedFrame_ == lastUpdate_;
}
bool InputAction::WasPressedThisFrame() const {
    return enabled() && pressedFrame_ != 0 && pressedFrame_ == lastUpdate_;
}
bool InputAction::WasReleasedThisFrame() const {
    return enabled() && releasedFrame_ != 0 && releasedFrame_ == lastUpdate_;
}

const InputBinding* InputAction::activeBinding() const {
    return activeBinding_ >= 0 ? &map_.bindings()[activeBinding_] : nullptr;
}

void InputAction::Enable(const InputFrame* now) {
    if (phase_ != InputActionPhase::Disabled) return;
    phase_ = InputActionPhase::Waiting;
    // Forgetting the settled stamp makes the first update after enabling run in full, even if no
    // control has moved.
    settledDevices_ = 0;
    if (initialStateCheck || !now) return;
    // Take the controls' state at this moment as the starting point, without telling anyone.
    const std::optional<InputValue> v = ReadBindings(*now, nullptr);
    const float magnitude = v ? v->Magnitude() : 0.0f;
    const bool pressDriven = type_ == InputActionType::Button || interactionList_.press;
    const float pressPoint = interactionList_.press ? interactionList_.pressPoint : kDefaultPressPoint;
    pressed_ = magnitude >= pressPoint;
    // With the default press point, a Button action held at 0.6 stays quiet until released, while
    // one at 0.2 does not. A Value action without Press is quiet at 0.2 already, since anything
    // above 0 actuates it.
    quietUntilReleased_ = pressDriven ? pressed_ : magnitude > 0.0f;
}

void InputAction::Disable() {
    if (phase_ == InputActionPhase::Disabled) return;
    if (phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed) {
        // Inside a notification the cancel waits until every listener has had that one.
        if (firing_) {
            cancelPending_ = true;
        } else {
            // Fired before the fields below are cleared, so listeners still get the last value and
            // binding.
            Fire(InputActionPhase::Canceled);
        }
    }
    phase_ = InputActionPhase::Disabled;
    value_ = InputValue{};
    activeBinding_ = -1;
    pressed_ = quietUntilReleased_ = false;
    performedFrame_ = pressedFrame_ = releasedFrame_ = 0;
    settledDevices_ = 0;
}

// An empty result means the binding takes no part, which differs from a control that reads 0: the
// latter can still be in charge.
std::optional<InputValue> InputAction::ReadBinding(const InputFrame& frame,
                                                   const InputBinding& binding) const {
    if (!binding.composite) {
        if (!binding.control.KindIn(frame.kindsPresent)) return std::nullopt;  // no such device
        if (!TakesPart(frame, binding) || !DeviceAllowed(frame, binding.control)) return std::nullopt;
        std::optional<InputValue> v = binding.control.Read(frame.devices);
        if (!v) return std::nullopt;
        return ApplyProcessors(binding.processorList, *v);
    }
    CompositePartValues parts{};
    bool anyRead = false;
    for (const int index : binding.partIndices) {
        const InputBinding& part = frame.bindings[index];
        if (!part.control.KindIn(frame.kindsPresent)) continue;
        // A part that names groups is judged by them alone; one without groups follows its
        // composite.
        const bool inMask = !frame.bindingMask || part.InGroup(*frame.bindingMask) ||
                            (part.groups.empty() && binding.InGroup(*frame.bindingMask));
        if (!inMask || !DeviceAllowed(frame, part.control)) continue;
        std::optional<InputValue> v = part.control.Read(frame.devices);
        if (!v) continue;
        anyRead = true;
        float& slot = parts[static_cast<int>(part.part)];
        // Several parts may share a role, and the strongest counts: 0.4 and 1 give 1. The clamp
        // turns a part reading -0.7 into 0, so a part cannot push against its own role.
        slot = std::max(slot, std::clamp(ApplyProcessors(part.processorList, *v).AsFloat(), 0.0f, 1.0f));
    }
    if (!anyRead) return std::nullopt;
    return ApplyProcessors(binding.processorList, binding.composite->Evaluate(parts));
}

// The strict comparison lets the earlier binding win a tie, so with everything at rest the first
// binding that reads is in charge. `index` is left untouched when nothing reads, so the caller
// must preset it.
std::optional<InputValue> InputAction::ReadBindings(const InputFrame& frame, int* index) const {
    std::optional<InputValue> best;
    for (const int i : bindingIndices_) {
        std::optional<InputValue> v = ReadBinding(frame, frame.bindings[i]);
        if (v && (!best || v->Magnitude() > best->Magnitude())) {
            best = v;
            if (index) *index = i;
        }
    }
    return best;
}

void InputAction::Update(const InputFrame& frame) {
    if (phase_ == InputActionPhase::Disabled) return;
    // Set before the skip below, so that triggered and the pressed and released tests turn false
    // even in an update that does no work.
    lastUpdate_ = frame.number;
    // An update reads only the devices, the settings and the action's own state. One that
    // changed nothing and sent nothing, followed by devices and settings that are the same,
    // would change nothing again: it is skipped, as on a run where no control moves.
    if (frame.devicesStamp != 0 && frame.devicesStamp == settledDevices_ &&
        frame.settingsStamp == settledSettings_) {
        return;
    }
    const auto state = [this] {
        return std::tuple(value_, activeBinding_, phase_, pressed_, quietUntilReleased_, performedFrame_,
                          pressedFrame_, releasedFrame_, fires_);
    };
    const auto before = state();
    Step(frame);
    const bool settled = state() == before && phase_ != InputActionPhase::Disabled;
    settledDevices_ = settled ? frame.devicesStamp : 0;
    settledSettings_ = frame.settingsStamp;
}

// When no binding reads, the value becomes the default, no binding is in charge and the magnitude
// is 0, which cancels an action in progress, for instance when its device is unplugged.
void InputAction::Step(const InputFrame& frame) {
    int bestIndex = -1;
    const std::optional<InputValue> best = ReadBindings(frame, &bestIndex);
    const InputValue out = best ? ApplyProcessors(processorList_, *best) : InputValue{};
    // Compared before value_ is overwritten and after the action's processors, so a movement they
    // flatten out does not count as a change.
    const bool changed = !(out == value_);
    value_ = out;
    activeBinding_ = bestIndex;
    UpdatePhase(best ? best->Magnitude() : 0.0f, changed);
}

void InputAction::UpdatePhase(float magnitude, bool changed) {
    const bool pressDriven = type_ == InputActionType::Button || interactionList_.press;
    const float pressPoint = interactionList_.press ? interactionList_.pressPoint : kDefaultPressPoint;
    const bool wasPressed = pressed_;
    if (!pressed_ && magnitude >= pressPoint) pressed_ = true;
    // The gap between the two thresholds stops flicker: with a press point of 0.5 and a factor of
    // 0.75, a press holds at 0.4 and ends below 0.375.
    if (pressed_ && magnitude < pressPoint * InputInteractions::kReleaseFactor) pressed_ = false;
    const bool actuated = pressDriven ? pressed_ : magnitude > 0.0f;
    // pressed_ keeps following the control here, but no frame is stamped and nothing is sent, not
    // even in the update that sees the release. The next press is the first one reported.
    if (quietUntilReleased_) {
        quietUntilReleased_ = actuated;
        return;
    }
    // Stamped for Value actions too, at the press point, although their Started may have come
    // earlier, at a smaller magnitude.
    if (pressed_ && !wasPressed) pressedFrame_ = lastUpdate_;
    if (!pressed_ && wasPressed) releasedFrame_ = lastUpdate_;

    const bool inProgress = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
    if (actuated && !inProgress) {
        Fire(InputActionPhase::Started);
        // A Started listener may have disabled the action; performing then would overwrite the
        // Disabled phase.
        if (phase_ == InputActionPhase::Started) Fire(InputActionPhase::Performed);
    } else if (actuated && changed && !pressDriven) {
        Fire(InputActionPhase::Performed);
    } else if (!actuated && inProgress) {
        Fire(InputActionPhase::Canceled);
    }
}

void InputAction::Fire(InputActionPhase phase) {
    ++fires_;
    phase_ = phase;
    // Set before the listeners run, so triggered() is already true inside a performed callback.
    if (phase == InputActionPhase::Performed) performedFrame_ = lastUpdate_;
    // The context keeps its own copy of the value, because a listener that disables the action
    // clears value_ while later listeners are still to be called.
    const CallbackContext context{this, phase, value_, activeBinding()};
    firing_ = true;
    switch (phase) {
        case InputActionPhase::Started: started.Invoke(context); break;
        case InputActionPhase::Performed: performed.Invoke(context); break;
        case InputActionPhase::Canceled: canceled.Invoke(context); break;
        default: break;
    }
    firing_ = false;
    if (cancelPending_) {  // a listener disabled the map
        cancelPending_ = false;
        // Invoked directly rather than through Fire, which would replace the Disabled phase that
        // Disable has already set.
        canceled.Invoke(CallbackContext{this, InputActionPhase::Canceled, context.value, context.binding});
        return;
    }
    // A listener may have disabled the map; otherwise a cancel ends in waiting.
    if (phase == InputActionPhase::Canceled && phase_ == InputActionPhase::Canceled) {
        phase_ = InputActionPhase::Waiting;
    }
}

}  // namespace platform
