// A small canvas drawn over a rendered scene offscreen, checked by its pixels: a panel that
// lets the scene through, a turned steering wheel in its tint, a radial gauge filled three
// quarters, and a Turkish label.

#include <cmath>

#include <gtest/gtest.h>

#include "../render/render_rig.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_drawer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_atlas.h"

namespace {

using namespace platform;
using namespace platform::ui;
using namespace render_rig;

constexpr int kShotWidth = 640, kShotHeight = 360;

class CanvasScreenshot : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        gl().context->SetSize(kShotWidth, kShotHeight);
        SceneObject* o = lit.scene.CreateObject("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<Canvas>();
        canvas->referenceResolution = {kShotWidth, kShotHeight};
    }
    template <typename T>
    T* Make(const std::string& name, Vector2 centre, Vector2 size) {
        SceneObject* o = lit.scene.CreateObject(name, &canvas->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.0f);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o->AddComponent<T>();
    }
    // A picture pixel at a point given with y up.
    static Color At(const platform::Image& image, Vector2 p) {
        return image.Pixel(static_cast<int>(p.x), image.height - 1 - static_cast<int>(p.y));
    }
    LitScene lit;
    Canvas* canvas = nullptr;
    CanvasDrawer drawer;
};

TEST_F(CanvasScreenshot, ACanvasOverTheSceneShowsEachElementWhereItStands) {
    ui::Image* panel = Make<ui::Image>("Panel", {120, 90}, {200, 140});
    panel->sprite = "panel";
    panel->type = ImageType::Sliced;
    panel->color = {0.0f, 0.0f, 1.0f, 0.5f};
    ui::Image* wheel = Make<ui::Image>("Wheel", {480, 180}, {200, 200});
    wheel->sprite = "wheel";
    wheel->color = {1.0f, 0.1f, 0.1f, 1.0f};
    wheel->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    ui::Image* gauge = Make<ui::Image>("Gauge", {120, 270}, {120, 120});
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Radial360;
    gauge->fillAmount = 0.75f;
    gauge->color = {0.0f, 1.0f, 0.0f, 1.0f};
    Text* label = Make<Text>("Label", {120, 60}, {200, 40});
    label->text = "Şoför ığdır İĞÜŞÇÖ";
    label->fontSize = 22;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};

    renderer().Render(lit.scene);
    const platform::Image scene = gl().context->ReadPixels();
    const CanvasDrawStats stats = drawer.Draw(renderer());
    const platform::Image shot = gl().context->ReadPixels();
    EXPECT_EQ(stats.elements, 4);
    EXPECT_EQ(renderer().stats().overlayDrawCalls, stats.batches);
    EXPECT_LE(stats.batches, 2);

    // The wheel's rim, 112/256 of its size from the centre, turned with it: red whatever the angle.
    for (float degrees : {20.0f, 100.0f, 200.0f, 300.0f}) {
        const float r = glm::radians(degrees);
        const Vector2 p = Vector2(480, 180) + Vector2(std::sin(r), std::cos(r)) * (200.0f * 112.0f / 256.0f);
        const Color c = At(shot, p);
        EXPECT_GT(c.x, 0.5f) << degrees;
        EXPECT_LT(c.y, 0.2f) << degrees;
        EXPECT_LT(c.z, 0.2f) << degrees;
    }
    // Its top marker turned 30° counter-clockwise: left of straight up.
    const float marker = glm::radians(30.0f);
    const Vector2 markerAt =
        Vector2(480, 180) + Vector2(-std::sin(marker), std::cos(marker)) * (200.0f * 112.0f / 256.0f);
    EXPECT_GT(At(shot, markerAt).x, 0.9f);

    // The panel lets the scene through: the sprite's own alpha times the colour's half.
    const Sprite& ps = *SpriteAtlas::Default().Find("panel");
    const Texture& atlas = *SpriteAtlas::Default().texture();
    const Vector2 mid = (ps.uvMin + ps.uvMax) * 0.5f;
    const Color texel =
        atlas.GetPixel(static_cast<int>(mid.x * atlas.width()), static_cast<int>(mid.y * atlas.height()));
    const float a = texel.w * 0.5f;
    const Vector2 inPanel{120, 120};
    const Color under = At(scene, inPanel), over = At(shot, inPanel);
    EXPECT_NEAR(over.x, under.x * (1.0f - a), 0.03f);
    EXPECT_NEAR(over.z, texel.z * a + under.z * (1.0f - a), 0.03f);
    EXPECT_GT(over.z, under.z + 0.05f);

    // The gauge: filled clockwise from the top through three quarters; the last quarter is the scene.
    EXPECT_EQ(At(shot, {150, 300}), Color(0, 1, 0, 1));    // upper right
    EXPECT_EQ(At(shot, {90, 240}), Color(0, 1, 0, 1));     // lower left
    EXPECT_EQ(At(shot, {90, 300}), At(scene, {90, 300}));  // upper left, not reached

    // The label: white glyph pixels inside its rectangle, none outside it.
    int bright = 0, brightOutside = 0;
    for (int y = 30; y < 95; ++y) {
        for (int x = 10; x < 235; ++x) {
            const Color c = At(shot, Vector2(x, y));
            if (c.x > 0.85f && c.y > 0.85f && c.z > 0.85f)
                ((y >= 40 && y < 80 && x >= 20 && x < 220) ? bright : brightOutside)++;
        }
    }
    EXPECT_GT(bright, 100);
    EXPECT_EQ(brightOutside, 0);
}

}  // namespace
