#pragma once
// Composite bindings: one value built from several part bindings.
//
// - "1DAxis(minValue=-1,maxValue=1,whichSideWins=0)": parts "negative" and "positive". The
//   axis rests at 0, or at the range end nearest 0 when 0 is outside [minValue, maxValue], and
//   each part moves it linearly from there towards its end: value = rest + (max − rest)·p −
//   (rest − min)·n. With minValue=0 the axis therefore reads 0 at rest, p while the positive
//   part is pressed to p, and a negative part cannot pull it below 0. With both sides pressed
//   they cancel (whichSideWins=0), or the positive (1) or the negative (2) side alone counts.
// - "2DVector(mode=0)": parts "up", "down", "left", "right"; x = right − left, y = up − down.
//   mode 0: each part counts as pressed (1) from 0.5, and the vector is scaled to length 1;
//   mode 1: the same without the scaling (diagonals read (±1, ±1)); mode 2: analog, the part
//   values pass through unchanged.
// Part values are their controls' values after the part's processors, clamped to [0, 1]; a
// role with several parts takes the largest. Part names ignore case.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/input_value.h"

namespace platform {

enum class CompositePart : std::uint8_t { Negative, Positive, Up, Down, Left, Right, Count };
using CompositePartValues = std::array<float, static_cast<int>(CompositePart::Count)>;

class InputComposite {
public:
    // `path` is the composite binding's path, e.g. "1DAxis(minValue=0)".
    static std::optional<InputComposite> Parse(std::string_view path, std::string& error);

    std::optional<CompositePart> PartFromName(std::string_view name) const;
    InputValue Evaluate(const CompositePartValues& parts) const;
    bool isVector() const { return kind_ == Kind::Vector2D; }

private:
    enum class Kind : std::uint8_t { Axis1D, Vector2D };

    Kind kind_ = Kind::Axis1D;
    float minValue_ = -1.0f;
    float maxValue_ = 1.0f;
    int whichSideWins_ = 0;
    int mode_ = 0;
};

}  // namespace platform
