/*
 * Computes the scale between layout units and screen pixels, and keeps the list of enabled
 * canvases in drawing order. scaleFactor reads the current Screen size on every call, and rootSize
 * divides the screen by it, so neither needs a resize notice. OnEnable and OnDisable maintain a
 * shared list, which ActiveCanvases filters to the active scene and sorts into a fresh copy.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/render/screen.h"

namespace platform::ui {

namespace {
// A screen or reference size below one pixel would make the log blend infinite.
constexpr float kMinimumExtent = 1.0f;
}  // namespace

float Canvas::scaleFactor() const {
    const float width = std::max(static_cast<float>(Screen::width), kMinimumExtent);
    const float height = std::max(static_cast<float>(Screen::height), kMinimumExtent);
    const float refWidth = std::max(referenceResolution.x, kMinimumExtent);
    const float refHeight = std::max(referenceResolution.y, kMinimumExtent);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blended in log space: 2× as wide and ½ as high is 1× at a match of one half.
    const float logWidth = std::log2(width / refWidth);
    const float logHeight = std::log2(height / refHeight);
    const float density = pixelDensity > 0.0f ? pixelDensity : 1.0f;
    // A 2560×720 screen with a 1280×720 reference has logs 1 and 0; a match of 0.5 gives 2^0.5,
    // about 1.41 pixels per unit. Density multiplies afterwards, outside the blend.
    return std::exp2(logWidth + (logHeight - logWidth) * match) * density;
}

Vector2 Canvas::rootSize() const {
    const float scale = scaleFactor();
    return {static_cast<float>(Screen::width) / scale, static_cast<float>(Screen::height) / scale};
}

namespace {
std::vector<Canvas*>& Enabled() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

void Canvas::Awake() {
    static unsigned long long next = 0;
    // Counted from 1 in the order Awake runs; this is what breaks ties between equal sortOrder
    // values.
    serial_ = ++next;
}

void Canvas::OnEnable() { Enabled().push_back(this); }

void Canvas::OnDisable() { std::erase(Enabled(), this); }

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> canvases;
    Scene* scene = Scene::Active();
    if (!scene) return canvases;
    for (Canvas* c : Enabled()) {
        // The list spans scenes, so canvases of a scene that is not active are dropped here.
        if (&c->scene() == scene && c->isActiveAndEnabled()) canvases.push_back(c);
    }
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        // std::sort does not keep the order of equal elements, so without the serial, canvases
        // sharing a sortOrder could swap places between calls.
        return a->sortOrder != b->sortOrder ? a->sortOrder < b->sortOrder : a->serial_ < b->serial_;
    });
    return canvases;
}

KAVO_REGISTER_COMPONENT_NAMED(Canvas, "Canvas") {
    KAVO_FIELD_ABOVE(referenceResolution, 0, kNoLimit);
    KAVO_FIELD_RANGE(matchWidthOrHeight, 0, 1);
    KAVO_FIELD(sortOrder);
    KAVO_FIELD_ABOVE(pixelDensity, 0, kNoLimit);
}

}  // namespace platform::ui
