#pragma once
// The elements that draw: images (a sprite or a plain colour, optionally filled part way) and
// texts. Both need a RectTransform on their object; a graphic without one draws nothing.
//
// A graphic's colour is multiplied by the alpha of every CanvasGroup above it and by the tint
// of a Button on its object. `raycastTarget` makes the element catch pointers: the event
// system sends a pointer to the topmost raycast target under it.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

namespace platform::ui {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< sRGB and opacity, each [0, 1]
    bool raycastTarget = true;            ///< catches pointers

    RectTransform* rectTransform() const;
    // The colour as drawn: color × canvas-group alpha × button tint.
    Color EffectiveColor() const;
    // Whether pointers may reach it now: active, enabled, a raycast target, and every canvas
    // group above it blocks raycasts.
    bool CatchesPointers() const;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    std::string sprite;                  ///< atlas sprite name; empty: a plain colour
    ImageType type = ImageType::Simple;  ///< Sliced keeps the sprite's borders unscaled
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;           ///< 0 left/bottom/top (radial: from the top, clockwise), 1 right/top
    float fillAmount = 1.0f;      ///< [0, 1]: the drawn part of a Filled image
    bool preserveAspect = false;  ///< fit the sprite's aspect inside the rectangle
};

// Nine placements of a text inside its rectangle.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;        ///< UTF-8; '\n' breaks lines
    float fontSize = 24.0f;  ///< reference units of line height, above 0
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool bold = false;
    bool wrap = false;  ///< break lines at the rectangle's width
};

}  // namespace platform::ui
