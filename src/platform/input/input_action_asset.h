#pragma once
// Action maps, control schemes and the asset that holds them, read from a JSON document.
//
// Document layout (keys in this order; missing text fields read ""):
//   { "name": …, "maps": [ { "name", "id",
//       "actions": [ { "name", "type" ("Value" | "Button"), "id", "expectedControlType",
//                      "processors", "interactions", "initialStateCheck" } ],
//       "bindings": [ { "name", "id", "path", "interactions", "processors", "groups",
//                       "action", "isComposite", "isPartOfComposite" } ] } ],
//     "controlSchemes": [ { "name", "bindingGroup",
//       "devices": [ { "devicePath", "isOptional", "isOR" } ] } ] }
// A composite binding has its type in "path" ("1DAxis(minValue=0)") and is followed directly
// by its parts, whose "name" is their role. A document that does not parse, or names an
// unknown composite, part, processor, interaction, action or control, is refused whole: one
// error line naming the map, the action and the binding (by its position in the map's list,
// counted from 1) is logged, and nothing is returned.
//
// Control schemes: a binding belongs to the schemes whose binding groups appear in its
// "groups". With a binding mask set (a binding group), only bindings of that group take part;
// a composite part with no groups of its own goes with its composite. The schemes' device
// requirements are kept as written; nothing here pairs devices with schemes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_action.h"

namespace platform {

class InputActionAsset;
class InputSystem;

class InputActionMap {
public:
    InputActionMap(InputActionAsset& asset, std::string name, std::string id);
    InputActionMap(const InputActionMap&) = delete;
    InputActionMap& operator=(const InputActionMap&) = delete;

    const std::string& name() const { return name_; }
    const std::string& id() const { return id_; }
    InputActionAsset& asset() const { return asset_; }
    const std::vector<InputAction*>& actions() const { return actionViews_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }

    // By name (ignoring case) or id; null when missing.
    InputAction* FindAction(std::string_view nameOrId) const;

    void Enable();
    void Disable();
    bool enabled() const { return enabled_; }

private:
    friend class InputActionAsset;
    friend class InputActionDocument;

    void Update(const InputDevices& devices, std::uint64_t frame);

    InputActionAsset& asset_;
    std::string name_;
    std::string id_;
    std::vector<std::unique_ptr<InputAction>> actions_;
    std::vector<InputAction*> actionViews_;
    std::vector<InputBinding> bindings_;
    bool enabled_ = false;
};

struct InputDeviceRequirement {
    std::string devicePath;  ///< "<Keyboard>"
    bool isOptional = false;
    bool isOR = false;
};

struct InputControlScheme {
    std::string name;
    std::string bindingGroup;
    std::vector<InputDeviceRequirement> devices;
};

class InputActionAsset {
public:
    // Reads a document; registers the asset with `system`, whose Update drives it. Nothing
    // (and one logged error line) when the document is refused.
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json, InputSystem& system);
    static std::unique_ptr<InputActionAsset> FromJson(std::string_view json);  ///< on InputSystem::Main()

    InputActionAsset(const InputActionAsset&) = delete;
    InputActionAsset& operator=(const InputActionAsset&) = delete;
    ~InputActionAsset();

    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
    const std::vector<InputControlScheme>& controlSchemes() const { return controlSchemes_; }
    const std::vector<InputAction*>& actions() const { return actions_; }  ///< every map's, in order
    std::vector<const InputBinding*> bindings() const;                     ///< every map's, in order

    InputActionMap* FindActionMap(std::string_view nameOrId) const;
    // "Map/Action", an action name (first map that has it, ignoring case) or an action id.
    InputAction* FindAction(std::string_view nameOrId) const;
    int FindControlSchemeIndex(std::string_view name) const;  ///< -1 when missing
    bool Contains(const InputAction* action) const;
    // Position in bindings() of the first binding in `group`, and its action; -1 when none.
    int FindBinding(std::string_view group, InputAction** action) const;

    void Enable();   ///< every map
    void Disable();  ///< every map

    // Only bindings of this binding group take part; nothing: all of them.
    const std::optional<std::string>& bindingMask() const { return bindingMask_; }
    void SetBindingMask(std::optional<std::string> group) {
        bindingMask_ = std::move(group);
        ++settingsStamp_;
    }
    // Only controls of these kinds of device take part; nothing: all of them.
    const std::optional<std::vector<DeviceKind>>& devices() const { return devices_; }
    void SetDevices(std::optional<std::vector<DeviceKind>> kinds) {
        devices_ = std::move(kinds);
        ++settingsStamp_;
    }

    // One frame: every enabled map reads its bindings and fires its callbacks. Called by the
    // input system; do not destroy the asset from its own callbacks.
    void Update(const InputDevices& devices);

private:
    friend class InputActionDocument;
    friend class InputActionMap;

    InputActionAsset() = default;

    std::string name_;
    std::vector<std::unique_ptr<InputActionMap>> maps_;
    std::vector<InputControlScheme> controlSchemes_;
    std::vector<InputAction*> actions_;
    std::optional<std::string> bindingMask_;
    std::optional<std::vector<DeviceKind>> devices_;
    std::uint64_t frame_ = 0;
    std::uint64_t settingsStamp_ = 1;  ///< counts the changes of the mask and the device kinds
    std::weak_ptr<std::vector<InputActionAsset*>> registry_;  ///< alive while the system is
    InputSystem* system_ = nullptr;
};

}  // namespace platform
