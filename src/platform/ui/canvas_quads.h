#pragma once
// Inside of the UI layer: the quads of one image or text, for the canvas drawer.
//
// An element's rectangle on the screen is a parallelogram (rotation, scale); a point of it is
// named by fractions (u, v) of its width and height from its lower left corner, so every
// sub-rectangle (a slice, a fill, a fitted aspect) stays inside it whatever its rotation.

#include <array>
#include <string>
#include <vector>

#include "platform/math/types.h"
#include "platform/render/overlay.h"
#include "platform/ui/graphic.h"

namespace platform::ui {

class FontAtlas;
struct Sprite;

// The four screen corners of an element: lower left, upper left, upper right, lower right.
struct ElementFrame {
    std::array<Vector2, 4> corners;
    Vector2 At(Vector2 uv) const {
        return corners[0] + (corners[3] - corners[0]) * uv.x + (corners[1] - corners[0]) * uv.y;
    }
    float width() const { return glm::length(corners[3] - corners[0]); }
    float height() const { return glm::length(corners[1] - corners[0]); }
};

// Appends an image's quads (or fan); `pixelScale` is screen pixels per sprite border pixel.
void AddImage(OverlayDrawList& list, const Texture& texture, const Image& image, const Sprite& sprite,
              const ElementFrame& frame, Vector2 pivot, float pixelScale, const Color& colour);

// Appends a text's glyph quads; `pixelSize` is its line height on the screen (pixels) and
// `rotationDegrees` its rotation on the screen.
void AddText(OverlayDrawList& list, FontAtlas& font, const Text& text, const ElementFrame& frame,
             int pixelSize, float rotationDegrees, const Color& colour);

// The lines a text breaks into at '\n' and, when wrapping, at `maxWidth` pixels.
std::vector<std::string> BreakLines(FontAtlas& font, const std::string& text, int pixelSize, bool bold,
                                    bool wrap, float maxWidth);

}  // namespace platform::ui
