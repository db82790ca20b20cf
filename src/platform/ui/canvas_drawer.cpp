// The canvas drawer's walk over the canvases and their elements.
//
// Batching: the sprites and the glyphs live in two textures, so drawing strictly in order
// would switch texture (and draw call) at every image after a text. A canvas's texts are
// therefore held back and drawn later, together, unless an image is about to cover one of
// them: then the held texts are drawn first, so nothing ever shows above what the hierarchy
// puts over it. A driving canvas, whose labels sit on top, draws in two or three calls.

#include "platform/ui/canvas_drawer.h"

#include <chrono>
#include <cmath>
#include <set>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_quads.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_atlas.h"

namespace platform::ui {

namespace {

struct Box {
    Vector2 min{0.0f}, max{0.0f};
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

Box BoundsOf(const std::array<Vector2, 4>& c) {
    Box b{c[0], c[0]};
    for (const Vector2& p : c) b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
    return b;
}

bool Visible(const Color& c) { return std::isfinite(c.w) && c.w > 0.0f; }

class Walker {
public:
    Walker(OverlayDrawList& list, CanvasDrawStats& stats) : list_(list), stats_(stats) {}

    void Canvas(const ui::Canvas& canvas) {
        scale_ = canvas.scaleFactor();
        Object(canvas.gameObject(), true);
        FlushTexts();
    }

private:
    void Object(const SceneObject& o, bool root) {
        if (!o.activeInHierarchy()) return;
        // A canvas inside another is drawn on its own, in its own sort order.
        if (!root && o.GetComponent<ui::Canvas>()) return;
        for (const auto& c : o.components()) {
            if (const auto* image = dynamic_cast<const ui::Image*>(c.get())) {
                DrawImage(*image);
            } else if (const auto* text = dynamic_cast<const ui::Text*>(c.get())) {
                DrawText(*text);
            }
        }
        for (const Transform* child : o.transform().children()) Object(child->gameObject(), false);
    }

    void DrawImage(const ui::Image& image) {
        const RectTransform* rt = image.rectTransform();
        if (!image.enabled || !rt) return;
        const Color colour = image.EffectiveColor();
        if (!Visible(colour)) return;
        SpriteAtlas& atlas = SpriteAtlas::Default();
        const Sprite* sprite = image.sprite.empty() ? &atlas.White() : atlas.Find(image.sprite);
        if (!sprite) {
            if (missing_.insert(image.sprite).second)
                Log::Error("Image '", image.gameObject().path(), "' names the sprite '", image.sprite,
                           "', which the atlas lacks; it is not drawn");
            return;
        }
        const ElementFrame frame{rt->ScreenCorners()};
        if (texts_.vertices().size() > 0) {
            const Box box = BoundsOf(frame.corners);
            for (const Box& t : textBoxes_) {
                if (t.Overlaps(box)) {
                    FlushTexts();
                    break;
                }
            }
        }
        const std::size_t before = list_.vertices().size();
        AddImage(list_, *atlas.texture(), image, *sprite, frame, rt->pivot, scale_, colour);
        if (list_.vertices().size() > before) ++stats_.elements;
    }

    void DrawText(const ui::Text& text) {
        const RectTransform* rt = text.rectTransform();
        if (!text.enabled || !rt || text.text.empty()) return;
        if (!std::isfinite(text.fontSize) || text.fontSize <= 0.0f) return;
        const Color colour = text.EffectiveColor();
        if (!Visible(colour)) return;
        FontAtlas* font = FontAtlas::Default();
        if (!font) return;
        const int pixels = std::max(1, static_cast<int>(std::lround(text.fontSize * rt->ScreenScale().y)));
        const ElementFrame frame{rt->ScreenCorners()};
        const std::size_t before = texts_.vertices().size();
        AddText(texts_, *font, text, frame, pixels, rt->ScreenRotation(), colour);
        if (texts_.vertices().size() == before) return;
        ++stats_.elements;
        // What the glyphs cover, lines that run past the rectangle included.
        Box box{texts_.vertices()[before].position, texts_.vertices()[before].position};
        for (std::size_t i = before; i < texts_.vertices().size(); ++i) {
            box.min = glm::min(box.min, texts_.vertices()[i].position);
            box.max = glm::max(box.max, texts_.vertices()[i].position);
        }
        textBoxes_.push_back(box);
    }

    void FlushTexts() {
        // Texts are quads of the one font texture, four vertices each.
        const auto& v = texts_.vertices();
        if (!texts_.batches().empty()) {
            const Texture& texture = *texts_.batches().front().texture;
            for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
                list_.AddQuad(texture,
                              {v[q].position, v[q + 1].position, v[q + 2].position, v[q + 3].position},
                              {v[q].uv, v[q + 1].uv, v[q + 2].uv, v[q + 3].uv}, v[q].color);
            }
        }
        texts_.Clear();
        textBoxes_.clear();
    }

    OverlayDrawList& list_;
    CanvasDrawStats& stats_;
    OverlayDrawList texts_;
    std::vector<Box> textBoxes_;
    float scale_ = 1.0f;
    static inline std::set<std::string> missing_;  ///< sprite names already reported
};

}  // namespace

CanvasDrawStats CanvasDrawer::Build(OverlayDrawList& list) {
    const auto begin = std::chrono::steady_clock::now();
    CanvasDrawStats stats;
    FontAtlas* font = FontAtlas::Default();
    const int fontHeight = font ? font->texture()->height() : 0;
    for (int pass = 0; pass < 2; ++pass) {
        list.Clear();
        stats = CanvasDrawStats{};
        Walker walker(list, stats);
        for (const Canvas* canvas : Canvas::ActiveCanvases()) walker.Canvas(*canvas);
        // A font atlas that grew moved every glyph's texture coordinates, those of quads
        // already made included: make them again from the grown atlas.
        if (!font || font->texture()->height() == fontHeight) break;
    }
    stats.quads = static_cast<int>(list.indices().size() / 6);
    stats.batches = static_cast<int>(list.batches().size());
    stats.buildMicroseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
    return stats;
}

CanvasDrawStats CanvasDrawer::Draw(Renderer& renderer) {
    CanvasDrawStats stats = Build(list_);
    renderer.DrawOverlay(list_);
    return stats;
}

}  // namespace platform::ui
