/*
 * Finds maps, actions and bindings by name, id or group, and passes enabling, disabling and frame
 * updates from the asset through its maps to their actions. For an update the asset advances its
 * frame number, and each enabled map gathers devices, bindings, mask and device filter into one
 * InputFrame that its actions read in turn. Listeners run during that loop and may disable the
 * map, so enabled_ is tested before each action. The registry shared with the input system tells
 * whether that system still exists.
 */
#include "platform/input/input_action_asset.h"

#include <algorithm>

#include "platform/input/input_parameters.h"
#include "platform/input/input_system.h"

namespace platform {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

// Names ignore case, ids must match exactly. The first action that fits either way wins, so an
// earlier action's name beats a later one's id.
InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    for (InputAction* action : actionViews_) {
        if (EqualsIgnoreCase(action->name(), nameOrId) || action->id() == nameOrId) return action;
    }
    return nullptr;
}

void InputActionMap::Enable() {
    enabled_ = true;
    // Actions that ignore controls already held need the devices' state of this moment.
    const bool reachable = !asset_.registry_.expired() && asset_.system_;
    if (!reachable) {
        // Without a device state to start from, a control that is already held is reported at the
        // next update, whatever initialStateCheck says.
        for (InputAction* action : actionViews_) action->Enable(nullptr);
        return;
    }
    const InputDevices& devices = asset_.system_->devices();
    const InputFrame now{devices,
                         bindings_,
                         asset_.bindingMask_,
                         asset_.devices_,
                         asset_.frame_,
                         InputControl::KindsPresent(devices),
                         devices.StateStamp(),
                         asset_.settingsStamp_};
    for (InputAction* action : actionViews_) action->Enable(&now);
}

void InputActionMap::Disable() {
    // Cleared before the actions are disabled, so cancel listeners see a disabled map and an
    // Update in progress stops at its next check.
    enabled_ = false;
    for (InputAction* action : actionViews_) action->Disable();
}

void InputActionMap::Update(const InputDevices& devices, std::uint64_t frame) {
    if (!enabled_) return;
    // Mask and filter are references, the stamps are copies. If a listener changes the mask, later
    // actions read with the new one but record the old stamp, so the next update does not skip
    // them.
    const InputFrame f{devices,
                       bindings_,
                       asset_.bindingMask_,
                       asset_.devices_,
                       frame,
                       InputControl::KindsPresent(devices),
                       devices.StateStamp(),
                       asset_.settingsStamp_};
    for (InputAction* action : actionViews_) {
        if (!enabled_) return;  // a listener disabled the map
        action->Update(f);
    }
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json) {
    return FromJson(json, InputSystem::Main());
}

InputActionAsset::~InputActionAsset() {
    // The lock fails once the system is gone, and there is then no list to leave. Otherwise the
    // entry must go, or the registry would keep a dangling pointer.
    if (std::shared_ptr<std::vector<InputActionAsset*>> registry = registry_.lock())
        std::erase(*registry, this);
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> all;
    for (const auto& map : maps_) {
        for (const InputBinding& b : map->bindings()) all.push_back(&b);
    }
    return all;
}

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId) const {
    for (const auto& map : maps_) {
        if (EqualsIgnoreCase(map->name(), nameOrId) || map->id() == nameOrId) return map.get();
    }
    return nullptr;
}

// Only the first slash splits: "Car/Start/Stop Engine" looks for "Start/Stop Engine" in map "Car".
InputAction* InputActionAsset::FindAction(std::string_view nameOrId) const {
    const std::size_t slash = nameOrId.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(nameOrId.substr(0, slash));
        if (map) {
            if (InputAction* action = map->FindAction(nameOrId.substr(slash + 1))) return action;
        }
        // Action names may hold a slash ("Start/Stop Engine"): fall through to a plain lookup.
    }
    for (const auto& map : maps_) {
        if (InputAction* action = map->FindAction(nameOrId)) return action;
    }
    return nullptr;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < controlSchemes_.size(); ++i) {
        if (EqualsIgnoreCase(controlSchemes_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

bool InputActionAsset::Contains(const InputAction* action) const {
    // Compares addresses without dereferencing, so a pointer to an action that no longer exists
    // can be passed.
    return action && std::find(actions_.begin(), actions_.end(), action) != actions_.end();
}

// The index runs on across maps: if the first map has 4 bindings and none match, a hit on the
// second binding of the next map returns 5. `action` may be null.
int InputActionAsset::FindBinding(std::string_view group, InputAction** action) const {
    int index = 0;
    for (const auto& map : maps_) {
        for (const InputBinding& b : map->bindings()) {
            if (b.InGroup(group)) {
                if (action) *action = map->FindAction(b.action);
                return index;
            }
            ++index;
        }
    }
    if (action) *action = nullptr;
    return -1;
}

void InputActionAsset::Enable() {
    for (const auto& map : maps_) map->Enable();
}

void InputActionAsset::Disable() {
    for (const auto& map : maps_) map->Disable();
}

void InputActionAsset::Update(const InputDevices& devices) {
    // Raised before the maps run, so the first update is number 1 and 0 stays free to mean "not
    // yet" in the actions.
    ++frame_;
    for (const auto& map : maps_) map->Update(devices, frame_);
}

}  // namespace platform
