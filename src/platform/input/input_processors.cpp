/*
 * Turns processor and interaction lists from text into objects, and runs input values through the
 * processors. InputProcessor::ParseList picks a kind by name and stores its parameters in shared
 * fields, which Apply later reads according to that kind. ApplyProcessors feeds the result of one
 * processor into the next, so the written order matters: 0.5 through "Invert,Clamp" gives 0,
 * through "Clamp,Invert" it gives -0.5. One bad entry makes the whole list fail.
 */
#include "platform/input/input_processors.h"

#include <algorithm>

#include "platform/input/input_parameters.h"

namespace platform {
namespace {

// Dead-zone limits when a binding gives none: small enough that a worn stick's rest drift is
// hidden, large enough that the rim still reaches 1 on sticks that never quite get there.
constexpr float kDefaultDeadzoneMin = 0.125f;
constexpr float kDefaultDeadzoneMax = 0.925f;

// Values below `min` become 0 and the rest is stretched so that `max` reaches 1, keeping the sign.
// With 0.125 and 0.925, an input of 0.525 gives 0.4 / 0.8 = 0.5. If `max` is not above `min`,
// anything at or past `min` gives a full 1, which avoids dividing by zero.
float AxisDeadzone(float v, float min, float max) {
    const float m = std::abs(v);
    if (m < min) return 0.0f;
    const float k = max > min ? std::min((m - min) / (max - min), 1.0f) : 1.0f;
    return v < 0.0f ? -k : k;
}

float Normalize(float v, float min, float max, float zero) {
    if (min == max) return 0.0f;
    const float z = std::clamp(zero, std::min(min, max), std::max(min, max));
    if (z == min) return std::clamp((v - min) / (max - min), 0.0f, 1.0f);
    // The product is non-negative when `v` lies on the `max` side of `z`, whichever way the range
    // runs. Testing z != max first keeps the division from having a zero divisor.
    if (z != max && (v - z) * (max - z) >= 0.0f) return std::clamp((v - z) / (max - z), 0.0f, 1.0f);
    return std::clamp(-(v - z) / (min - z), -1.0f, 0.0f);
}

// A scalar has its number in x, so y is left untouched.
template <typename Fn>
InputValue EachComponent(InputValue v, Fn fn) {
    v.value.x = fn(v.value.x);
    if (v.isVector) v.value.y = fn(v.value.y);
    return v;
}

}  // namespace

std::optional<std::vector<InputProcessor>> InputProcessor::ParseList(std::string_view text,
                                                                     std::string& error) {
    std::optional<std::vector<NamedParameters>> entries = ParseNameList(text, error);
    if (!entries) return std::nullopt;
    std::vector<InputProcessor> list;
    for (const NamedParameters& e : *entries) {
        // The meaning of a_, b_ and c_ depends on the kind, so a change to what is stored here
        // needs the same change in Apply.
        InputProcessor p;
        ParameterReader r(e, error);
        const std::string& n = e.name;
        if (EqualsIgnoreCase(n, "Scale")) {
            p.kind_ = Kind::Scale;
            p.a_ = r.Float("factor", 1.0f);
        } else if (EqualsIgnoreCase(n, "ScaleVector2")) {
            p.kind_ = Kind::ScaleVector2;
            p.a_ = r.Float("x", 1.0f);
            p.b_ = r.Float("y", 1.0f);
        } else if (EqualsIgnoreCase(n, "Invert")) {
            p.kind_ = Kind::Invert;
        } else if (EqualsIgnoreCase(n, "InvertVector2")) {
            p.kind_ = Kind::InvertVector2;
            p.flagX_ = r.Bool("invertX", true);
            p.flagY_ = r.Bool("invertY", true);
        } else if (EqualsIgnoreCase(n, "Clamp")) {
            p.kind_ = Kind::Clamp;
            p.a_ = r.Float("min", 0.0f);
            p.b_ = r.Float("max", 1.0f);
        } else if (EqualsIgnoreCase(n, "AxisDeadzone") || EqualsIgnoreCase(n, "StickDeadzone")) {
            p.kind_ = EqualsIgnoreCase(n, "AxisDeadzone") ? Kind::AxisDeadzone : Kind::StickDeadzone;
            p.a_ = r.Float("min", kDefaultDeadzoneMin);
            p.b_ = r.Float("max", kDefaultDeadzoneMax);
        } else if (EqualsIgnoreCase(n, "Normalize")) {
            p.kind_ = Kind::Normalize;
            p.a_ = r.Float("min", 0.0f);
            p.b_ = r.Float("max", 1.0f);
            p.c_ = r.Float("zero", 0.0f);
        } else {
            error = "unknown processor \"" + n + "\"";
            return std::nullopt;
        }
        if (!r.Finish()) return std::nullopt;
        list.push_back(p);
    }
    return list;
}

InputValue InputProcessor::Apply(InputValue v) const {
    switch (kind_) {
        case Kind::Scale: v.value *= a_; return v;
        case Kind::ScaleVector2:
            v.value.x *= a_;
            if (v.isVector) v.value.y *= b_;
            return v;
        case Kind::Invert: v.value = -v.value; return v;
        case Kind::InvertVector2:
            if (flagX_) v.value.x = -v.value.x;
            if (flagY_ && v.isVector) v.value.y = -v.value.y;
            return v;
        case Kind::Clamp:
            // std::clamp requires ordered bounds, so they are sorted first in case a binding gives
            // min above max.
            return EachComponent(
                v, [this](float x) { return std::clamp(x, std::min(a_, b_), std::max(a_, b_)); });
        case Kind::AxisDeadzone: return EachComponent(v, [this](float x) { return AxisDeadzone(x, a_, b_); });
        case Kind::StickDeadzone: {
            if (!v.isVector) return InputValue::Axis(AxisDeadzone(v.value.x, a_, b_));
            // Applies the dead zone to the length and scales both components alike, which keeps
            // the direction. With the default limits (0.315, 0.42) has length 0.525, which becomes
            // 0.5, giving (0.3, 0.4).
            const float m = glm::length(v.value);
            // A centred stick would otherwise divide by zero below.
            if (m <= 0.0f) return v;
            v.value *= std::abs(AxisDeadzone(m, a_, b_)) / m;
            return v;
        }
        case Kind::Normalize: return EachComponent(v, [this](float x) { return Normalize(x, a_, b_, c_); });
    }
    return v;
}

InputValue ApplyProcessors(const std::vector<InputProcessor>& processors, InputValue v) {
    for (const InputProcessor& p : processors) v = p.Apply(v);
    return v;
}

std::optional<InputInteractions> InputInteractions::Parse(std::string_view text, std::string& error) {
    std::optional<std::vector<NamedParameters>> entries = ParseNameList(text, error);
    if (!entries) return std::nullopt;
    InputInteractions result;
    for (const NamedParameters& e : *entries) {
        if (!EqualsIgnoreCase(e.name, "Press")) {
            error = "unknown interaction \"" + e.name + "\"";
            return std::nullopt;
        }
        ParameterReader r(e, error);
        const float point = r.Float("pressPoint", 0.5f);
        // Comes before the range check so that a malformed number is reported as such; Float has
        // by then returned the 0.5 fallback.
        if (!r.Finish()) return std::nullopt;
        if (point <= 0.0f) {
            error = "press point of Press must be above 0";
            return std::nullopt;
        }
        // Later entries are still checked, but "Press(pressPoint=0.3),Press(pressPoint=0.7)" keeps
        // 0.3.
        if (!result.press) result.pressPoint = point;  // the first one written counts
        result.press = true;
    }
    return result;
}

}  // namespace platform
