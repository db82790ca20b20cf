#pragma once
// Processors: value shaping written on a binding or an action, "Scale(factor=2),Invert".
//
// - Scale(factor=1): multiplies the value (both components of a vector).
// - ScaleVector2(x=1,y=1): multiplies each component (a single axis by x).
// - Invert: negates the value.
// - InvertVector2(invertX=true,invertY=true): negates the chosen components.
// - Clamp(min=0,max=1): clamps an axis (each component of a vector).
// - AxisDeadzone(min=0.125,max=0.925): |v| below min reads 0, above max reads ±1, linear
//   between.
// - StickDeadzone(min=0.125,max=0.925): the same on a vector's length, keeping its direction
//   (a radial dead zone); on a single axis it works as AxisDeadzone.
// - Normalize(min=0,max=1,zero=0): maps the raw range [min, max] linearly. When `zero` equals
//   `min` (the control rests at one end, as a pedal does) the result is [0, 1]: min → 0,
//   max → 1. Otherwise the result is [-1, 1] with zero → 0, max → 1 and min → -1; min and max
//   may be given in either order. The result is clamped to its range; min = max reads 0.
//
// Interactions: "Press(pressPoint=0.5)" is the only one. It starts and performs the action
// when the magnitude reaches the press point and cancels it when the magnitude falls below
// 0.75 × the press point (the margin stops a control resting on the threshold from chattering).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_value.h"

namespace platform {

class InputProcessor {
public:
    // "" gives an empty list; an unknown name or parameter gives nothing and a reason.
    static std::optional<std::vector<InputProcessor>> ParseList(std::string_view text, std::string& error);

    InputValue Apply(InputValue v) const;

private:
    enum class Kind : std::uint8_t {
        Scale,
        ScaleVector2,
        Invert,
        InvertVector2,
        Clamp,
        AxisDeadzone,
        StickDeadzone,
        Normalize
    };

    Kind kind_ = Kind::Scale;
    float a_ = 1.0f, b_ = 1.0f, c_ = 0.0f;  ///< the kind's parameters in the order listed above
    bool flagX_ = true, flagY_ = true;
};

InputValue ApplyProcessors(const std::vector<InputProcessor>& processors, InputValue v);

struct InputInteractions {
    bool press = false;       ///< a Press interaction is present
    float pressPoint = 0.5f;  ///< its press point, magnitude

    static constexpr float kReleaseFactor = 0.75f;  ///< release below this share of the press point

    static std::optional<InputInteractions> Parse(std::string_view text, std::string& error);
};

}  // namespace platform
