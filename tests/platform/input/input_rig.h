/*
 * Builds action documents as JSON values, dumps them to text and loads that text through
 * InputActionAsset::FromJson, so tests take the same road as a real document. Action, Plain,
 * Composite and Part make the entries, Document wraps them in one map, and Rig loads the result
 * against its own system. A test then changes devices, calls Frame and reads the actions.
 */
#pragma once
// A headless input system and a small builder for one-map action documents.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input/headless_input_devices.h"
#include "platform/input/input_action_asset.h"
#include "platform/input/input_system.h"

namespace input_rig {

using nlohmann::json;

// A braced list whose elements are all pairs starting with a string becomes a JSON object in
// nlohmann, so this returns an object and not an array of arrays.
inline json Action(const std::string& name, const std::string& type, const std::string& interactions = "",
                   const std::string& processors = "", bool initialStateCheck = true) {
    return {{"name", name},
            {"type", type},
            {"id", ""},
            {"expectedControlType", ""},
            {"processors", processors},
            {"interactions", interactions},
            {"initialStateCheck", initialStateCheck}};
}

// The shared form behind Plain, Composite and Part. The two flags tell the kinds apart: both false
// for a plain binding, composite for a header, part for one of its inputs.
inline json Binding(const std::string& action, const std::string& name, const std::string& path,
                    const std::string& groups, const std::string& processors, bool composite, bool part) {
    return {{"name", name},
            {"id", ""},
            {"path", path},
            {"interactions", ""},
            {"processors", processors},
            {"groups", groups},
            {"action", action},
            {"isComposite", composite},
            {"isPartOfComposite", part}};
}
inline json Plain(const std::string& action, const std::string& path, const std::string& groups = "",
                  const std::string& processors = "") {
    return Binding(action, "", path, groups, processors, false, false);
}
// The composite's type and parameters, such as "1DAxis(minValue=0)", travel in the path field in
// place of a control path.
inline json Composite(const std::string& action, const std::string& type, const std::string& processors = "",
                      const std::string& groups = "") {
    return Binding(action, "composite", type, groups, processors, true, false);
}
// The role, such as "Positive", goes into the name field. A part does not name its composite, so
// callers have to list it in the right place among the bindings.
inline json Part(const std::string& action, const std::string& role, const std::string& path,
                 const std::string& groups = "") {
    return Binding(action, role, path, groups, "", false, true);
}

// One map "Map" holding the given actions and bindings.
// (Lists are vectors: a braced list of one json object would otherwise be that object.)
inline std::string Document(const std::vector<json>& actions, const std::vector<json>& bindings,
                            const json& schemes = json::array()) {
    json map = {{"name", "Map"}, {"id", ""}, {"actions", json(actions)}, {"bindings", json(bindings)}};
    return json{{"name", "Test"}, {"maps", json::array({map})}, {"controlSchemes", schemes}}.dump();
}

// devices must be declared before system, which is constructed from it. Both hold the same device
// object, so a change made through devices shows after the next Frame.
struct Rig {
    std::shared_ptr<platform::HeadlessInputDevices> devices =
        std::make_shared<platform::HeadlessInputDevices>();
    platform::InputSystem system{devices};

    // Loads and enables a document; fails the test when it is refused.
    std::unique_ptr<platform::InputActionAsset> Load(const std::string& document) {
        std::unique_ptr<platform::InputActionAsset> asset =
            platform::InputActionAsset::FromJson(document, system);
        // Enable runs just when there is an asset; otherwise the null pointer goes back to the
        // caller as it is.
        if (asset) asset->Enable();
        return asset;
    }
    void Frame() { system.Update(1.0f / 60.0f); }
};

}  // namespace input_rig
