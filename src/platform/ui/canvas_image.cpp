// The geometry of an image: simple, sliced (nine parts), filled (a bar or a clockwise sweep)
// and fitted to its sprite's aspect.

#include <algorithm>
#include <cmath>

#include "platform/ui/canvas_quads.h"
#include "platform/ui/sprite_atlas.h"

namespace platform::ui {

namespace {

// A part of the element (fractions of it) and of the sprite (fractions of its picture, v up).
struct Part {
    Vector2 min{0.0f}, max{1.0f};
    Vector2 spriteMin{0.0f}, spriteMax{1.0f};
};

// Fractions of the sprite (v up from its bottom) as atlas texture coordinates (v down).
Vector2 AtlasUv(const Sprite& sprite, Vector2 f) {
    return {sprite.uvMin.x + (sprite.uvMax.x - sprite.uvMin.x) * f.x,
            sprite.uvMax.y - (sprite.uvMax.y - sprite.uvMin.y) * f.y};
}

void AddPart(OverlayDrawList& list, const Texture& texture, const Sprite& sprite, const ElementFrame& frame,
             const Part& p, const Color& colour) {
    if (p.max.x <= p.min.x || p.max.y <= p.min.y) return;
    const std::array<Vector2, 4> corners{frame.At(p.min), frame.At({p.min.x, p.max.y}), frame.At(p.max),
                                         frame.At({p.max.x, p.min.y})};
    const std::array<Vector2, 4> uvs{
        AtlasUv(sprite, p.spriteMin), AtlasUv(sprite, {p.spriteMin.x, p.spriteMax.y}),
        AtlasUv(sprite, p.spriteMax), AtlasUv(sprite, {p.spriteMax.x, p.spriteMin.y})};
    list.AddQuad(texture, corners, uvs, colour);
}

// The part of the element the sprite fills when it keeps its aspect, placed by the pivot.
Part Fitted(const Sprite& sprite, const ElementFrame& frame, Vector2 pivot) {
    Part p;
    const float w = frame.width(), h = frame.height();
    if (w <= 0.0f || h <= 0.0f || sprite.pixelSize.x <= 0.0f || sprite.pixelSize.y <= 0.0f) return p;
    const float spriteAspect = sprite.pixelSize.x / sprite.pixelSize.y;
    if (w / h > spriteAspect) {
        const float f = h * spriteAspect / w;
        p.min.x = (1.0f - f) * pivot.x;
        p.max.x = p.min.x + f;
    } else {
        const float f = w / spriteAspect / h;
        p.min.y = (1.0f - f) * pivot.y;
        p.max.y = p.min.y + f;
    }
    return p;
}

void AddSliced(OverlayDrawList& list, const Texture& texture, const Sprite& sprite, const ElementFrame& frame,
               float pixelScale, const Color& colour) {
    const float w = frame.width(), h = frame.height();
    if (w <= 0.0f || h <= 0.0f) return;
    const Vector4 b = sprite.border;
    // Borders in fractions of the element, shrunk together when they would overlap.
    float left = b.x * pixelScale / w, right = b.z * pixelScale / w;
    float bottom = b.y * pixelScale / h, top = b.w * pixelScale / h;
    if (left + right > 1.0f) left /= (left + right), right = 1.0f - left;
    if (bottom + top > 1.0f) bottom /= (bottom + top), top = 1.0f - bottom;
    const Vector2 px = glm::max(sprite.pixelSize, Vector2(1.0f));
    const float xs[] = {0.0f, left, 1.0f - right, 1.0f};
    const float ys[] = {0.0f, bottom, 1.0f - top, 1.0f};
    const float sxs[] = {0.0f, b.x / px.x, 1.0f - b.z / px.x, 1.0f};
    const float sys[] = {0.0f, b.y / px.y, 1.0f - b.w / px.y, 1.0f};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            AddPart(list, texture, sprite, frame,
                    Part{{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {sxs[i], sys[j]}, {sxs[i + 1], sys[j + 1]}},
                    colour);
        }
    }
}

// The point of the unit square's edge in a direction (degrees clockwise from straight up).
Vector2 EdgePoint(float degrees) {
    const float r = glm::radians(degrees);
    const Vector2 d{std::sin(r), std::cos(r)};
    return Vector2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

void AddRadial(OverlayDrawList& list, const Texture& texture, const Sprite& sprite, const ElementFrame& frame,
               const Part& area, float amount, const Color& colour) {
    const float end = 360.0f * amount;
    std::vector<float> angles{0.0f};
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        if (corner < end) angles.push_back(corner);
    }
    angles.push_back(end);
    std::vector<Vector2> points, uvs;
    const auto add = [&](Vector2 f) {
        points.push_back(frame.At(area.min + (area.max - area.min) * f));
        uvs.push_back(AtlasUv(sprite, f));
    };
    add(Vector2(0.5f));
    for (float a : angles) add(EdgePoint(a));
    list.AddFan(texture, points, uvs, colour);
}

}  // namespace

void AddImage(OverlayDrawList& list, const Texture& texture, const Image& image, const Sprite& sprite,
              const ElementFrame& frame, Vector2 pivot, float pixelScale, const Color& colour) {
    if (image.type == ImageType::Sliced) {
        AddSliced(list, texture, sprite, frame, pixelScale, colour);
        return;
    }
    Part area = image.preserveAspect ? Fitted(sprite, frame, pivot) : Part{};
    if (image.type == ImageType::Simple) {
        AddPart(list, texture, sprite, frame, area, colour);
        return;
    }
    const float amount = std::isfinite(image.fillAmount) ? std::clamp(image.fillAmount, 0.0f, 1.0f) : 0.0f;
    if (amount <= 0.0f) return;
    if (image.fillMethod == FillMethod::Radial360 && amount < 1.0f) {
        AddRadial(list, texture, sprite, frame, area, amount, colour);
        return;
    }
    // A bar: the part from the origin's side.
    const int axis = image.fillMethod == FillMethod::Vertical ? 1 : 0;
    const float span = area.max[axis] - area.min[axis];
    if (image.fillOrigin == 1) {
        area.min[axis] = area.max[axis] - span * amount;
        area.spriteMin[axis] = 1.0f - amount;
    } else {
        area.max[axis] = area.min[axis] + span * amount;
        area.spriteMax[axis] = amount;
    }
    AddPart(list, texture, sprite, frame, area, colour);
}

}  // namespace platform::ui
