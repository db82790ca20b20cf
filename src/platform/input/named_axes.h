#pragma once
// NamedAxes: the plain input layer's named axes, for code that does not use an action map.
//
// Each axis combines keys and one analog source. Its keys give a target of −1, 0 or +1 that
// the smoothed value follows at `sensitivity` units per second (back to 0 at `gravity` units
// per second; `snap` makes a reversal start from 0). Its analog source passes a dead zone and
// a scale and is not smoothed. The axis reads whichever of the two is larger in magnitude.
// GetRaw skips the smoothing: keys give exactly −1, 0 or +1.
//
// The default table (DefaultTable):
// | Axis           | Keys (−  /  +)                 | Gamepad                     | Dead zone | Rise, fall
// (1/s) | | Kavo_Throttle  | — / W, Up arrow                | right trigger               | 0.05      | 3, 3
// | | Kavo_Brake     | S, Down arrow / —              | left trigger, negated       | 0.05      | 3, 3 | |
// Kavo_Steering  | A, Left arrow / D, Right arrow | left stick x                | 0.15      | 3, 3, snap | |
// Kavo_Clutch    | — / X                          | —                           | —         | 5, 5 | |
// Kavo_Handbrake | — / Space                      | south button                | —         | at once | |
// Kavo_Nos       | — / F                          | east button                 | —         | at once | |
// Mouse X        | —                              | mouse delta x × 0.1         | —         | not smoothed |
// | Mouse Y        | —                              | mouse delta y × 0.1 (y up)  | —         | not smoothed
// | The brake axis reads negative while braking, so its reader negates it. Pedals ramp over a third of a
// second, which is what keyboard drivers expect of a car; the stick dead zone hides the drift of worn sticks;
// the mouse scale turns pixels into a comfortable orbit rate.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_devices.h"

namespace platform {

struct NamedAxis {
    enum class Analog : std::uint8_t { None, Gamepad, MouseX, MouseY };

    std::string name;
    std::vector<Key> negativeKeys;
    std::vector<Key> positiveKeys;
    std::vector<GamepadButton> positiveButtons;  ///< act like positive keys
    Analog analog = Analog::None;
    GamepadAxis gamepadAxis = GamepadAxis::LeftX;  ///< with Analog::Gamepad
    float analogScale = 1.0f;                      ///< analog value × this (−1 flips it)
    float deadZone = 0.0f;                         ///< analog |v| below this reads 0, [0, 1)
    float sensitivity = 0.0f;                      ///< key rise rate (1/s); 0: at once
    float gravity = 0.0f;                          ///< fall rate back to 0 (1/s); 0: at once
    bool snap = false;                             ///< reversing keys jump to 0 first
};

class NamedAxes {
public:
    NamedAxes();  ///< with the default table
    static std::vector<NamedAxis> DefaultTable();

    void Set(NamedAxis axis);  ///< adds, or replaces the axis of that name
    const NamedAxis* Find(std::string_view name) const;

    void Update(const InputDevices& devices, float deltaTime);

    // 0 (and one logged warning per name) for an axis that does not exist.
    float Get(std::string_view name) const;
    float GetRaw(std::string_view name) const;

private:
    struct State {
        NamedAxis axis;
        float keys = 0.0f;  ///< smoothed key value
        float value = 0.0f;
        float raw = 0.0f;
    };
    const State* Lookup(std::string_view name) const;

    std::vector<State> states_;
    mutable std::vector<std::string> warned_;
};

}  // namespace platform
