#include "platform/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas.h"

namespace platform::ui {

namespace {

// 2D affine maps as glm's column-major 3×3 matrices acting on (x, y, 1).
using Affine = glm::mat3;

Affine Translation(Vector2 t) {
    Affine m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

Affine RotationScale(float degrees, Vector2 scale) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    Affine m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

Vector2 Apply(const Affine& m, Vector2 p) { return Vector2(m * glm::vec3(p, 1.0f)); }

// The rotation about z of a transform's local rotation, degrees counter-clockwise. Read from
// where it turns the x axis, so a rotation built from any Euler angles gives its on-screen turn.
float LocalZDegrees(const Transform& t) {
    const Vector3 x = t.localRotation() * kVectorRight;
    if (x.x == 0.0f && x.y == 0.0f) return 0.0f;
    return glm::degrees(std::atan2(x.y, x.x));
}

Vector2 LocalScale2(const Transform& t) {
    const Vector3 s = t.localScale();
    return {s.x, s.y};
}

// The nearest RectTransform strictly above this element's object; objects in between that
// have none are passed over.
const RectTransform* ParentRect(const RectTransform& rt) {
    for (const Transform* t = rt.transform().parent(); t; t = t->parent()) {
        if (const auto* p = t->gameObject().GetComponent<RectTransform>()) return p;
    }
    return nullptr;
}

// An anchorMax below anchorMin (set in code) counts as anchorMin: the element never turns
// inside out.
Vector2 AnchorMax(const RectTransform& rt) { return glm::max(rt.anchorMin, rt.anchorMax); }

// The canvas on this element's own object, if it is one (a canvas root covers the screen).
const Canvas* OwnCanvas(const RectTransform& rt) { return rt.gameObject().GetComponent<Canvas>(); }

// Element frame (reference units, pivot at the origin) to screen pixels.
Affine LocalToScreen(const RectTransform& rt) {
    if (const Canvas* canvas = OwnCanvas(rt)) {
        const float scale = canvas->scaleFactor();
        return Translation(rt.pivot * canvas->rootSize() * scale) * RotationScale(0.0f, Vector2(scale));
    }
    const RectTransform* parent = ParentRect(rt);
    Vector2 pivotInParent = rt.anchoredPosition;
    Affine parentToScreen(1.0f);
    if (parent) {
        const Rect pr = parent->rect();
        const Vector2 size{pr.width, pr.height};
        const Vector2 lo = pr.min() + rt.anchorMin * size;
        const Vector2 hi = pr.min() + AnchorMax(rt) * size;
        pivotInParent += lo + (hi - lo) * rt.pivot;
        parentToScreen = LocalToScreen(*parent);
    }
    const Transform& t = rt.transform();
    return parentToScreen * Translation(pivotInParent) * RotationScale(LocalZDegrees(t), LocalScale2(t));
}

}  // namespace

Rect RectTransform::rect() const {
    Vector2 size = sizeDelta;
    if (const Canvas* canvas = OwnCanvas(*this)) {
        size = canvas->rootSize();
    } else if (const RectTransform* parent = ParentRect(*this)) {
        const Rect pr = parent->rect();
        size += (AnchorMax(*this) - anchorMin) * Vector2(pr.width, pr.height);
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Canvas* RectTransform::canvas() const { return GetComponentInParent<Canvas>(true); }

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    const Affine m = LocalToScreen(*this);
    const Rect r = rect();
    return {Apply(m, {r.x, r.y}), Apply(m, {r.x, r.y + r.height}), Apply(m, r.max()),
            Apply(m, {r.x + r.width, r.y})};
}

Vector2 RectTransform::ScreenPosition() const { return Apply(LocalToScreen(*this), Vector2(0.0f)); }

Vector2 RectTransform::ScreenScale() const {
    Vector2 scale{1.0f};
    for (const RectTransform* rt = this; rt; rt = ParentRect(*rt)) {
        if (const Canvas* canvas = OwnCanvas(*rt)) return scale * canvas->scaleFactor();
        scale *= LocalScale2(rt->transform());
    }
    return scale;
}

float RectTransform::ScreenRotation() const {
    float degrees = 0.0f;
    for (const RectTransform* rt = this; rt && !OwnCanvas(*rt); rt = ParentRect(*rt)) {
        degrees += LocalZDegrees(rt->transform());
    }
    return degrees;
}

Vector2 RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    const Affine m = LocalToScreen(*this);
    // A zero scale squashes the element to a line or a point: no screen point maps back.
    const float det = glm::determinant(m);
    if (!(std::fabs(det) > std::numeric_limits<float>::min())) {
        return Vector2(std::numeric_limits<float>::infinity());
    }
    return Apply(glm::inverse(m), screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    return rect().Contains(ScreenToLocal(screenPoint));
}

void RectTransform::SetAnchoredBox(Vector2 anchorAndPivot, Vector2 size) {
    anchorMin = anchorMax = pivot = anchorAndPivot;
    sizeDelta = size;
}

KAVO_REGISTER_COMPONENT_NAMED(RectTransform, "RectTransform") {
    KAVO_FIELD_RANGE(anchorMin, 0, 1);
    KAVO_FIELD_RANGE(anchorMax, 0, 1);
    KAVO_FIELD_RANGE(pivot, 0, 1);
    KAVO_FIELD(anchoredPosition);
    KAVO_FIELD(sizeDelta);
}

}  // namespace platform::ui
