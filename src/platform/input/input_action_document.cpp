// Reading an action document into an InputActionAsset (layout in input_action_asset.h).
//
// Everything is checked before anything is handed out: the first fault ends the read with
// one line that says where it is, and the half-built asset is dropped.

#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/json_document.h"
#include "platform/core/log.h"
#include "platform/input/input_action_asset.h"
#include "platform/input/input_parameters.h"
#include "platform/input/input_system.h"

namespace platform {

using json = nlohmann::json;

// Turns the text of an action document into an InputActionAsset. Read parses the text, then reads
// the maps, each with its actions before its bindings, then the control schemes, and at the end
// links bindings to actions. The readers share asset_, the asset being built, at_, the place named
// in an error, and ids_, the ids seen so far. Each step returns false once Fail has logged the
// fault, and the callers pass that false up until Read returns null. ids_ is not cleared between
// reads, so a reader serves one document, as in FromJson.
class InputActionDocument {
public:
    std::unique_ptr<InputActionAsset> Read(std::string_view text);

private:
    // Where the reader is, for the error line.
    struct Place {
        // Both stay empty until the name has been read, and Fail leaves empty ones out of the
        // line.
        std::string map, action;
        int binding = 0;  ///< position in the map's list from 1; 0: not in a binding
        std::string bindingName;
    };

    bool Fail(const std::string& reason);
    bool Text(const json& object, const char* key, std::string& out);
    bool Flag(const json& object, const char* key, bool& out);
    bool List(const json& object, const char* key, const json*& out);
    bool NewId(const std::string& id);

    bool ReadMap(const json& m);
    bool ReadActions(const json& list, InputActionMap& map);
    bool ReadBindings(const json& list, InputActionMap& map);
    bool ReadBinding(const json& b, InputActionMap& map, int& composite);
    bool ReadSchemes(const json& list);
    void Link(InputActionMap& map);

    // Must be set before Fail can run, since Fail looks up the asset's name. Read gives it away on
    // success.
    std::unique_ptr<InputActionAsset> asset_;
    Place at_;
    // One set for maps, actions and bindings together, so a binding cannot reuse the id of a map
    // either.
    std::set<std::string> ids_;
};

// Logs the reason behind the place in at_, for example: Input action document "Game": map "Play",
// action "Jump", binding 3 "up": reason. The result is false in every case, so that a caller can
// write "return Fail(...)".
bool InputActionDocument::Fail(const std::string& reason) {
    std::string where = "Input action document";
    if (!asset_->name_.empty()) where += " \"" + asset_->name_ + "\"";
    if (!at_.map.empty()) where += ": map \"" + at_.map + "\"";
    if (!at_.action.empty()) where += ", action \"" + at_.action + "\"";
    if (at_.binding > 0) {
        where += ", binding " + std::to_string(at_.binding);
        if (!at_.bindingName.empty()) where += " \"" + at_.bindingName + "\"";
    }
    Log::Error(where, ": ", reason);
    return false;
}

// A missing key and a null both succeed and leave `out` as it was, so the caller's initial value
// acts as the default. Only a value of another type is a fault. Flag follows the same rule.
bool InputActionDocument::Text(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return Fail(std::string("\"") + key + "\" is not a text");
    out = it->get<std::string>();
    return true;
}

bool InputActionDocument::Flag(const json& object, const char* key, bool& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_boolean()) return Fail(std::string("\"") + key + "\" is not true or false");
    out = it->get<bool>();
    return true;
}

// Points `out` into the parsed document instead of copying the list, so the pointer is good only
// while Read's `root` lives. A missing or null list gives an empty one, and callers can loop
// without a null check.
bool InputActionDocument::List(const json& object, const char* key, const json*& out) {
    // Static, because `out` still points to it after the function returns.
    static const json kEmpty = json::array();
    const auto it = object.find(key);
    out = &kEmpty;
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_array()) return Fail(std::string("\"") + key + "\" is not a list");
    out = &*it;
    return true;
}

// Ids are optional: an empty one passes and is not stored, so many entries may lack one. Other ids
// are compared as exact text, and insert reports whether the id was new.
bool InputActionDocument::NewId(const std::string& id) {
    if (id.empty() || ids_.insert(id).second) return true;
    return Fail("id " + id + " is used twice");
}

std::unique_ptr<InputActionAsset> InputActionDocument::Read(std::string_view text) {
    // Comes before the parse, because Fail reads asset_->name_ even when the text is not JSON at
    // all.
    asset_.reset(new InputActionAsset());
    json root;
    std::string error;
    if (!ParseJson(text, "does not parse", root, error)) {
        Fail(error);  // "does not parse: not valid JSON at line 1, column 29: ..."
        return nullptr;
    }
    if (!root.is_object()) {
        Fail("is not a JSON object");
        return nullptr;
    }
    // Read first, so that the errors after this point carry the document's name.
    if (!Text(root, "name", asset_->name_)) return nullptr;
    const json* maps = nullptr;
    const json* schemes = nullptr;
    if (!List(root, "maps", maps) || !List(root, "controlSchemes", schemes)) return nullptr;
    for (const json& m : *maps) {
        if (!ReadMap(m)) return nullptr;
    }
    // Clears the last map's place, which would otherwise be named in an error about a control
    // scheme.
    at_ = Place{};
    if (!ReadSchemes(*schemes)) return nullptr;
    // Linking waits until the whole document has been accepted. The asset's flat action list then
    // follows the maps in document order, and the actions of each map in the order the map gives
    // them.
    for (const auto& map : asset_->maps_) {
        Link(*map);
        for (InputAction* action : map->actions()) asset_->actions_.push_back(action);
    }
    // asset_ is a member, so it would not be moved without std::move. It is null afterwards, and
    // Fail must not be called any more.
    return std::move(asset_);
}

bool InputActionDocument::ReadMap(const json& m) {
    // Drops the place left by the previous map, so that an error before the new name is known does
    // not blame the old one.
    at_ = Place{};
    if (!m.is_object()) return Fail("a map is not a JSON object");
    std::string name, id;
    if (!Text(m, "name", name) || !Text(m, "id", id)) return false;
    at_.map = name;
    if (name.empty()) return Fail("a map has no name");
    // A map joins asset_ only after it has been read in full, so this looks among the earlier maps
    // and cannot find the map itself.
    if (asset_->FindActionMap(name)) return Fail("the map name is used twice");
    if (!NewId(id)) return false;
    // Made on the heap before its actions, which are constructed with a reference to it. Moving
    // the pointer into maps_ later does not change the map's address.
    auto map = std::make_unique<InputActionMap>(*asset_, name, id);
    const json* actions = nullptr;
    const json* bindings = nullptr;
    if (!List(m, "actions", actions) || !List(m, "bindings", bindings)) return false;
    // Actions come first: ReadBinding looks up the action of a binding in the map and refuses a
    // name that is not there yet.
    if (!ReadActions(*actions, *map) || !ReadBindings(*bindings, *map)) return false;
    asset_->maps_.push_back(std::move(map));
    return true;
}

bool InputActionDocument::ReadActions(const json& list, InputActionMap& map) {
    for (const json& a : list) {
        // Until the new name is read, an error should name the map alone and not the action
        // before.
        at_.action.clear();
        if (!a.is_object()) return Fail("an action is not a JSON object");
        std::string name, id, type;
        if (!Text(a, "name", name) || !Text(a, "id", id) || !Text(a, "type", type)) return false;
        at_.action = name;
        if (name.empty()) return Fail("an action has no name");
        if (map.FindAction(name)) return Fail("the action name is used twice in the map");
        if (!NewId(id)) return false;
        // The type is required and its case counts: a missing one leaves the text empty and fails
        // here, and so does "button".
        if (type != "Value" && type != "Button") return Fail("type \"" + type + "\" is not Value or Button");
        auto action = std::make_unique<InputAction>(
            map, name, id, type == "Button" ? InputActionType::Button : InputActionType::Value);
        if (!Text(a, "expectedControlType", action->expectedControlType) ||
            !Text(a, "processors", action->processors) || !Text(a, "interactions", action->interactions) ||
            !Flag(a, "initialStateCheck", action->initialStateCheck)) {
            return false;
        }
        std::string error;
        // The texts stay on the action as written, and the parsed forms are stored beside them.
        // Parsing here makes a bad processor or interaction fail the read with the action's name
        // in the error.
        std::optional<std::vector<InputProcessor>> processors =
            InputProcessor::ParseList(action->processors, error);
        if (!processors) return Fail(error);
        std::optional<InputInteractions> interactions = InputInteractions::Parse(action->interactions, error);
        if (!interactions) return Fail(error);
        action->processorList_ = std::move(*processors);
        action->interactionList_ = *interactions;
        // The plain pointer has to be taken before the next line moves the owner away. The action
        // itself stays where it is, so the view remains good.
        map.actionViews_.push_back(action.get());
        map.actions_.push_back(std::move(action));
    }
    at_.action.clear();
    return true;
}

bool InputActionDocument::ReadBindings(const json& list, InputActionMap& map) {
    int composite = -1;  // the composite that parts join, while parts follow it
    for (std::size_t i = 0; i < list.size(); ++i) {
        at_.action.clear();
        // Counted from 1 for the reader of the log: the entry at i = 2 is reported as binding 3.
        at_.binding = static_cast<int>(i) + 1;
        at_.bindingName.clear();
        if (!ReadBinding(list[i], map, composite)) return false;
    }
    at_.binding = 0;
    at_.bindingName.clear();
    return true;
}

// Reads one binding in three steps: its fields and its place among composites, then its path,
// processors and interactions, then the append to the map. `composite` is the index of the open
// composite, or -1, and carries over from one call to the next.
bool InputActionDocument::ReadBinding(const json& j, InputActionMap& map, int& composite) {
    if (!j.is_object()) return Fail("the binding is not a JSON object");
    InputBinding b;
    if (!Text(j, "action", b.action) || !Text(j, "name", b.name)) return false;
    // Set as soon as both names are known, so that a fault in the remaining fields already names
    // the binding.
    at_.action = b.action;
    at_.bindingName = b.name;
    if (!Text(j, "id", b.id) || !Text(j, "path", b.path) || !Text(j, "interactions", b.interactions) ||
        !Text(j, "processors", b.processors) || !Text(j, "groups", b.groups) ||
        !Flag(j, "isComposite", b.isComposite) || !Flag(j, "isPartOfComposite", b.isPartOfComposite)) {
        return false;
    }
    if (!NewId(b.id)) return false;
    if (b.isComposite && b.isPartOfComposite)
        return Fail("a binding cannot be a composite and a part at once");
    if (b.isPartOfComposite) {
        if (composite < 0) return Fail("a composite part does not follow a composite");
        // The reference holds only while bindings_ does not grow, and the append comes last in
        // this function. `composite` itself is an index for the same reason.
        const InputBinding& head = map.bindings_[composite];
        // A part may leave out its action and then takes that of its composite. Naming a different
        // one is a fault, and so is naming one when the composite has none.
        if (b.action.empty()) b.action = head.action;
        at_.action = b.action;
        if (b.action != head.action)
            return Fail("the part feeds another action than its composite \"" + head.action + "\"");
        // Set for certain, since `composite` only ever points to a binding whose path was parsed
        // as a composite.
        const std::optional<CompositePart> part = head.composite->PartFromName(b.name);
        if (!part) return Fail("\"" + b.name + "\" is not a part of composite " + head.path);
        b.part = *part;
    } else if (!b.action.empty() && !map.FindAction(b.action)) {
        return Fail("the binding feeds no action of the map");
    }

    std::string error;
    if (b.isComposite) {
        std::optional<InputComposite> c = InputComposite::Parse(b.path, error);
        if (!c) return Fail(error);
        b.composite = *c;
    } else {
        std::optional<ControlPath> path = ParseControlPath(b.path, error);
        // When the path does not parse, Resolve is not called and `error` keeps the parser's
        // message, so the one check below serves both faults.
        std::optional<InputControl> control = path ? InputControl::Resolve(*path, error) : std::nullopt;
        if (!control) return Fail(error);
        b.control = *control;
    }
    std::optional<std::vector<InputProcessor>> processors = InputProcessor::ParseList(b.processors, error);
    if (!processors) return Fail(error);
    std::optional<InputInteractions> interactions = InputInteractions::Parse(b.interactions, error);
    if (!interactions) return Fail(error);
    b.processorList = std::move(*processors);
    b.interactionList = *interactions;

    // The slot this binding will get. With a composite at 4 and parts at 5 and 6, `composite`
    // stays 4 and the partIndices of binding 4 become {5, 6}. A plain binding at 7 sets it to -1,
    // and a part at 8 would then be refused.
    const int index = static_cast<int>(map.bindings_.size());
    if (b.isComposite) composite = index;
    if (!b.isComposite && !b.isPartOfComposite) composite = -1;
    if (b.isPartOfComposite) map.bindings_[composite].partIndices.push_back(index);
    map.bindings_.push_back(std::move(b));
    return true;
}

bool InputActionDocument::ReadSchemes(const json& list) {
    for (const json& s : list) {
        if (!s.is_object()) return Fail("a control scheme is not a JSON object");
        InputControlScheme scheme;
        if (!Text(s, "name", scheme.name) || !Text(s, "bindingGroup", scheme.bindingGroup)) return false;
        if (scheme.name.empty()) return Fail("a control scheme has no name");
        if (asset_->FindControlSchemeIndex(scheme.name) >= 0) {
            return Fail("control scheme \"" + scheme.name + "\" is listed twice");
        }
        // Comes after the check for an empty name, so the group is never empty: a scheme "Pad"
        // without a bindingGroup gets the group "Pad".
        if (scheme.bindingGroup.empty()) scheme.bindingGroup = scheme.name;
        const json* devices = nullptr;
        if (!List(s, "devices", devices)) return false;
        for (const json& d : *devices) {
            if (!d.is_object())
                return Fail("a device of control scheme \"" + scheme.name + "\" is not a JSON object");
            InputDeviceRequirement r;
            if (!Text(d, "devicePath", r.devicePath) || !Flag(d, "isOptional", r.isOptional) ||
                !Flag(d, "isOR", r.isOR)) {
                return false;
            }
            // Requirements keep the order of the document, and isOptional and isOR are stored
            // without being interpreted here.
            scheme.devices.push_back(std::move(r));
        }
        asset_->controlSchemes_.push_back(std::move(scheme));
    }
    return true;
}

// Hands each action its plain and composite bindings, and the Press of its bindings.
void InputActionDocument::Link(InputActionMap& map) {
    for (std::size_t i = 0; i < map.bindings_.size(); ++i) {
        const InputBinding& b = map.bindings_[i];
        InputAction* action = b.action.empty() ? nullptr : map.FindAction(b.action);
        if (!action) continue;
        // Parts are left out because they are reached through the partIndices of their composite.
        // Indices are added in rising order.
        if (!b.isPartOfComposite) action->bindingIndices_.push_back(static_cast<int>(i));
        // A press written on the action itself comes first; otherwise the first binding in list
        // order that has one supplies it, and parts count too. The whole interaction list is taken
        // over, not just the press.
        if (b.interactionList.press && !action->interactionList_.press)
            action->interactionList_ = b.interactionList;
    }
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(std::string_view json, InputSystem& system) {
    // Null when the document was refused. The system is then left untouched, as only a finished
    // asset is registered.
    std::unique_ptr<InputActionAsset> asset = InputActionDocument().Read(json);
    if (asset) {
        asset->registry_ = system.Register(*asset);
        asset->system_ = &system;
    }
    return asset;
}

}  // namespace platform
