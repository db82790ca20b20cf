/*
 * Translates control names to Key and GamepadButton values, and keys back to names. The names sit
 * in tables whose positions follow the enum order, so a table index converts straight into an enum
 * value. Adding or moving an enumerator therefore means changing the matching table at the same
 * place. The views KeyName returns point into static storage, so they stay valid after the call.
 */
#include "platform/input/input_devices.h"

#include "platform/input/input_parameters.h"

#include <cctype>

namespace platform {
namespace {

// Names of the keys after the letters and digits, in enum order from Key::Space.
constexpr std::array<std::string_view, kKeyCount - static_cast<int>(Key::Space)> kNamedKeys = {
    "space",    "enter",     "escape",    "tab",        "backspace", "leftArrow", "rightArrow",
    "upArrow",  "downArrow", "leftShift", "rightShift", "leftCtrl",  "rightCtrl", "leftAlt",
    "rightAlt", "f1",        "f2",        "f3",         "f4",        "f5",        "f6",
    "f7",       "f8",        "f9",        "f10",        "f11",       "f12",
};

// Entry i names the GamepadButton with value i. A missing entry would still compile and leave an
// empty view at the end, which an empty name would then match.
constexpr std::array<std::string_view, static_cast<int>(GamepadButton::Count)> kGamepadButtonNames = {
    "buttonSouth",   "buttonEast",     "buttonWest",      "buttonNorth", "leftShoulder",
    "rightShoulder", "leftStickPress", "rightStickPress", "start",       "select",
    "dpad/up",       "dpad/down",      "dpad/left",       "dpad/right",
};

// Letter and digit names are built once; the views point into this table.
const std::array<std::string, 36>& LetterAndDigitNames() {
    static const std::array<std::string, 36> names = [] {
        std::array<std::string, 36> n;
        for (int i = 0; i < 26; ++i) n[i] = std::string(1, static_cast<char>('a' + i));
        for (int i = 0; i < 10; ++i) n[26 + i] = std::string(1, static_cast<char>('0' + i));
        return n;
    }();
    return names;
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        if (c >= 'a' && c <= 'z') return static_cast<Key>(c - 'a');
        if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
        return std::nullopt;
    }
    // The one character left takes the branch above, so this recurses once: "digit7" becomes "7"
    // and gives Key::Digit0 + 7.
    if (name.size() == 6 && EqualsIgnoreCase(name.substr(0, 5), "digit")) return KeyFromName(name.substr(5));
    for (std::size_t i = 0; i < kNamedKeys.size(); ++i) {
        if (EqualsIgnoreCase(name, kNamedKeys[i])) return static_cast<Key>(static_cast<int>(Key::Space) + i);
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const int k = static_cast<int>(key);
    // Letters and digits fill the values below Key::Space, so the enum value is the index:
    // Key::Digit3 is 29, and entry 29 is "3". Key::Count falls through to "".
    if (k < static_cast<int>(Key::Space)) return LetterAndDigitNames()[k];
    if (k < kKeyCount) return kNamedKeys[k - static_cast<int>(Key::Space)];
    return "";
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < kGamepadButtonNames.size(); ++i) {
        if (EqualsIgnoreCase(name, kGamepadButtonNames[i])) return static_cast<GamepadButton>(i);
    }
    return std::nullopt;
}

}  // namespace platform
