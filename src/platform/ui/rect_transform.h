#pragma once
// RectTransform: the rectangle of a UI element, placed in its parent's rectangle.
//
// The element's anchors are fractions of the parent rectangle (anchorMin = anchorMax: a point,
// so the element keeps its size; apart: the element stretches with the parent). `pivot` is the
// point of the element ([0, 1] of its own size) that `anchoredPosition` places, relative to the
// anchors' reference point, and that the element rotates and scales about. Sizes and positions
// are in the canvas's reference units; the object's Transform gives the element's local
// rotation (about z, positive counter-clockwise on screen) and scale (x, y).
//
// The screen queries walk up to the canvas on every call, so they always reflect the current
// screen size, anchors and rotations (a phone that turns is seen at once).

#include <array>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace platform::ui {

class Canvas;

// An axis-aligned rectangle: x, y of its lower left corner and its size.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};         ///< [0, 1] of the parent rectangle
    Vector2 anchorMax{0.5f, 0.5f};         ///< [0, 1] of the parent rectangle, each ≥ anchorMin
    Vector2 pivot{0.5f, 0.5f};             ///< [0, 1] of the element's own size
    Vector2 anchoredPosition{0.0f, 0.0f};  ///< reference units from the anchors to the pivot
    Vector2 sizeDelta{100.0f, 100.0f};     ///< reference units added to the anchors' span

    // The element's rectangle in its own frame (pivot at the origin), reference units.
    Rect rect() const;
    // The canvas this element belongs to (nearest above, itself included); null if none.
    Canvas* canvas() const;
    // The four corners on the screen (pixels), after every rotation and scale above:
    // lower left, upper left, upper right, lower right.
    std::array<Vector2, 4> ScreenCorners() const;
    // The pivot on the screen (pixels).
    Vector2 ScreenPosition() const;
    // Pixels per reference unit along the element's x and y (canvas scale × every scale above).
    Vector2 ScreenScale() const;
    // The element's rotation on the screen: the sum of the z rotations above and its own, degrees.
    float ScreenRotation() const;
    // Whether a screen point (pixels) lies inside the rotated rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The screen point in the element's own frame (reference units, pivot at the origin).
    Vector2 ScreenToLocal(Vector2 screenPoint) const;

    // Sets the anchors and pivot to one point and the size, keeping anchoredPosition.
    void SetAnchoredBox(Vector2 anchorAndPivot, Vector2 size);
};

}  // namespace platform::ui
