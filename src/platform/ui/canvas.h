#pragma once
// Canvas: the root of a tree of UI elements drawn over the 3D view, in screen pixels.
//
// Layout is in reference units: a canvas made for `referenceResolution` keeps its look on any
// screen by scaling every element by scaleFactor() (pixels per reference unit), a blend of the
// width and height ratios (in log space, so a screen twice as wide and half as high is 1×
// whichever way it is matched). A phone turned to portrait, a desktop window or a
// high-density screen all use the same layout.
//
// Screen coordinates of the whole UI layer: pixels of the picture the game is shown in
// (platform::Screen), origin at the bottom left, x right, y up.
//
// The canvas object carries the root RectTransform, which always covers the whole screen.
// Canvases draw and take pointers in sortOrder (higher on top); elements of one canvas in
// hierarchy order (a later sibling on top of an earlier one, children on top of parents).

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

namespace platform::ui {

class Canvas final : public Behaviour {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};  ///< reference units of the layout; each above 0
    float matchWidthOrHeight = 0.5f;               ///< [0, 1]: 0 scales by width, 1 by height
    int sortOrder = 0;                             ///< higher draws on top and takes pointers first
    float pixelDensity = 1.0f;                     ///< extra scale on high-density screens, above 0

    // Screen pixels per reference unit for the current Screen size.
    float scaleFactor() const;
    // Size of the root rectangle in reference units (the screen divided by scaleFactor()).
    Vector2 rootSize() const;

    // Every enabled canvas on an active object of the active scene, lowest sortOrder first
    // (ties in creation order). Canvases keep a list of themselves while enabled, so this
    // does not search the scene: it is asked several times a frame on a map of thousands of
    // objects.
    static std::vector<Canvas*> ActiveCanvases();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long serial_ = 0;  ///< creation order
};

}  // namespace platform::ui
