/*
 * Turns action names into virtual key, pad and wheel presses and plays a timed list of them.
 * CommandControls walks the action map once and keeps one pressable control per button action; the
 * resulting map serves both to check a scenario's action names and to feed CommandPlayer. On each
 * frame the player first lets go of controls whose time is up, then presses those now due, both
 * through SetControl, so the devices must be set before the input update reads them.
 */
#include "app/scenario_controls.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "input/input_actions.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_action.h"
#include "platform/input/input_control.h"
#include "platform/input/input_parameters.h"

namespace app {

using namespace platform;

namespace {

// Translates one binding into a device and index, or nothing when the scripted devices cannot
// press it alone: composites and their parts, paths that do not parse, paths of more than one
// control, and other layouts.
std::optional<PressableControl> Pressable(const InputBinding& binding) {
    if (binding.isComposite || binding.isPartOfComposite) return std::nullopt;
    std::string error;
    const std::optional<ControlPath> path = ParseControlPath(binding.path, error);
    if (!path || path->empty() || path->controls.size() != 1) return std::nullopt;
    const std::string& name = path->controls[0];
    if (EqualsIgnoreCase(path->layout, "Keyboard")) {
        // "shift", "ctrl" and "alt" take either side; the left one is pressed.
        constexpr std::pair<std::string_view, Key> kEitherSide[] = {
            {"shift", Key::LeftShift}, {"ctrl", Key::LeftCtrl}, {"alt", Key::LeftAlt}};
        for (const auto& [n, key] : kEitherSide) {
            if (EqualsIgnoreCase(name, n))
                return PressableControl{PressableControl::Device::Key, static_cast<int>(key)};
        }
        const std::optional<Key> key = KeyFromName(name);
        if (!key) return std::nullopt;
        return PressableControl{PressableControl::Device::Key, static_cast<int>(*key)};
    }
    if (EqualsIgnoreCase(path->layout, "Gamepad")) {
        const std::optional<GamepadButton> button = GamepadButtonFromName(name);
        if (!button) return std::nullopt;
        return PressableControl{PressableControl::Device::PadButton, static_cast<int>(*button)};
    }
    if (EqualsIgnoreCase(path->layout, std::string("HID::") + kScriptWheel)) {
        // Joystick buttons are written from 1 ("button13" is the thirteenth, index 12).
        constexpr std::string_view kPrefix = "button";
        if (name.size() <= kPrefix.size() || !EqualsIgnoreCase(name.substr(0, kPrefix.size()), kPrefix)) {
            return std::nullopt;
        }
        const int n = std::atoi(name.c_str() + kPrefix.size());
        // Converting the number back to text rejects whatever atoi tolerates: "button07" gives 7,
        // and "7" differs from "07"; "button3x" fails likewise. The range check keeps n - 1 within
        // 0 to 17.
        if (n < 1 || n > kScriptWheelButtons || std::to_string(n) != name.substr(kPrefix.size()))
            return std::nullopt;
        return PressableControl{PressableControl::Device::WheelButton, n - 1};
    }
    return std::nullopt;
}

}  // namespace

std::map<std::string, PressableControl> CommandControls(const Kavo_InputActions& actions) {
    std::map<std::string, PressableControl> controls;
    for (InputAction* action : actions) {
        if (action->type() != InputActionType::Button) continue;
        const std::vector<InputBinding>& bindings = action->actionMap().bindings();
        for (const int i : action->bindingIndices()) {
            if (std::optional<PressableControl> c = Pressable(bindings[static_cast<std::size_t>(i)])) {
                // Leaving the loop here makes the first pressable binding win; emplace likewise
                // keeps the earlier entry if two actions share a name.
                controls.emplace(action->name(), *c);
                break;
            }
        }
    }
    return controls;
}

std::string CommandNames(const std::map<std::string, PressableControl>& controls) {
    std::string names;
    for (const auto& [name, control] : controls) names += (names.empty() ? "" : ", ") + name;
    return names;
}

void SetControl(HeadlessInputDevices& devices, int pad, int wheel, const PressableControl& control,
                bool down) {
    switch (control.device) {
        case PressableControl::Device::Key: devices.SetKey(static_cast<Key>(control.index), down); break;
        case PressableControl::Device::PadButton:
            devices.SetGamepadButton(pad, static_cast<GamepadButton>(control.index), down);
            break;
        case PressableControl::Device::WheelButton:
            devices.SetJoystickButton(wheel, control.index, down);
            break;
    }
}

CommandPlayer::CommandPlayer(std::vector<ScenarioCommand> commands,
                             std::map<std::string, PressableControl> controls)
    : commands_(std::move(commands)), controls_(std::move(controls)) {}

// Call once per frame with a rising `now`. With frames of 0.02 s, two commands for one control at
// 1.00 s, both with hold 0, press it at 1.00, let go at 1.02 and press again at 1.04.
void CommandPlayer::Frame(double now, HeadlessInputDevices& devices, int pad, int wheel) {
    constexpr double kSlack = 1e-9;  // frame times are sums of float steps
    auto same = [](const PressableControl& a, const PressableControl& b) {
        return a.device == b.device && a.index == b.index;
    };
    std::vector<PressableControl> released;
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->until <= now + kSlack) {
            SetControl(devices, pad, wheel, it->control, false);
            released.push_back(it->control);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    for (; next_ < commands_.size() && commands_[next_].t <= now + kSlack; ++next_) {
        const ScenarioCommand& c = commands_[next_];
        // at() throws for an unknown action, so names have to be checked against the same map
        // before the player is built.
        const PressableControl& control = controls_.at(c.action);
        const bool busy =
            std::any_of(released.begin(), released.end(), [&](const auto& r) { return same(r, control); }) ||
            std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return same(h.control, control); });
        // next_ stays on this command, so it is tried again next frame.
        if (busy) break;
        SetControl(devices, pad, wheel, control, true);
        // A hold of 0 lets go at the next frame, whatever its length.
        held_.push_back({control, now + std::max(c.hold, kSlack * 1000)});
    }
}

}  // namespace app
