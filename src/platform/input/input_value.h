#pragma once
// InputValue: what a control, binding or action reads: one axis value or a two-component
// vector.
//
// Reading a vector as a float gives its length; reading a float as a vector gives (v, 0).
// The magnitude (|v| or the vector's length) is what decides actuation, presses and which of
// several bindings of one action is in charge.

#include <cmath>

#include "platform/math/types.h"

namespace platform {

struct InputValue {
    Vector2 value{0.0f};
    bool isVector = false;

    static InputValue Axis(float v) { return InputValue{Vector2{v, 0.0f}, false}; }
    static InputValue Vector(Vector2 v) { return InputValue{v, true}; }

    float Magnitude() const { return isVector ? glm::length(value) : std::abs(value.x); }
    float AsFloat() const { return isVector ? glm::length(value) : value.x; }
    Vector2 AsVector2() const { return isVector ? value : Vector2{value.x, 0.0f}; }
    bool operator==(const InputValue&) const = default;
};

}  // namespace platform
