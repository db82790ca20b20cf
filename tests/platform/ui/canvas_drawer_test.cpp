// The canvas drawer's draw list: where each kind of image and text puts its quads, what it
// leaves out, and how few batches a canvas takes.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/canvas_drawer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/sprite_atlas.h"
#include "ui_fixture.h"

namespace {

using namespace platform;
using namespace platform::ui;

// The tests lay out elements on the fixture's canvas, call Build and compare the vertices, indices
// and batches in the list with positions worked out by hand, in screen pixels with y up.
class CanvasDrawerTest : public ui::testing::UiFixture {
protected:
    // Each build replaces what the list held, so a test may change an element and build again
    // without clearing anything.
    CanvasDrawStats Build() { return drawer.Build(list); }
    // The bounds of vertices [first, last) of the list.
    std::pair<Vector2, Vector2> Bounds(std::size_t first, std::size_t last) const {
        // Starts inside out so that the first vertex sets both corners; an empty range comes back
        // with lo above hi.
        Vector2 lo(1e9f), hi(-1e9f);
        for (std::size_t i = first; i < last; ++i) {
            lo = glm::min(lo, list.vertices()[i].position);
            hi = glm::max(hi, list.vertices()[i].position);
        }
        return {lo, hi};
    }
    Text* MakeText(const std::string& name, Vector2 centre, Vector2 size, const std::string& text) {
        // The box brings the rectangle and its placement, and the text component is then added to
        // the same object.
        Text* t = MakeBox(name, canvas->transform(), centre, size)->gameObject().AddComponent<Text>();
        t->text = text;
        return t;
    }
    CanvasDrawer drawer;
    OverlayDrawList list;
    const SpriteAtlas& atlas = SpriteAtlas::Default();
};

void ExpectNear(Vector2 a, Vector2 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
}

TEST_F(CanvasDrawerTest, ASimpleImageIsOneQuadOnItsCornersWithItsSpritesCoordinates) {
    Image* image = MakeImage("Wheel", canvas->transform(), {300, 200}, {100, 80});
    image->sprite = "wheel";
    image->color = {1, 0, 0, 0.5f};
    image->transform().SetLocalEulerAngles({0, 0, 30});
    const CanvasDrawStats stats = Build();
    EXPECT_EQ(stats.elements, 1);
    EXPECT_EQ(stats.quads, 1);
    EXPECT_EQ(stats.batches, 1);
    ASSERT_EQ(list.vertices().size(), 4u);
    const auto corners = image->rectTransform()->ScreenCorners();
    const Sprite& s = *atlas.Find("wheel");
    // The pairs follow the order of ScreenCorners: the first two share the left u and the last two
    // the right, while v goes max, min, min, max. Another order would mirror or turn the sprite.
    const Vector2 uvs[] = {{s.uvMin.x, s.uvMax.y}, s.uvMin, {s.uvMax.x, s.uvMin.y}, s.uvMax};
    for (std::size_t i = 0; i < 4; ++i) {
        // The corners already contain the 30 degree turn, so this also checks that the quad turns
        // with its transform.
        ExpectNear(list.vertices()[i].position, corners[i]);
        ExpectNear(list.vertices()[i].uv, uvs[i]);
        EXPECT_EQ(list.vertices()[i].color, Color(1, 0, 0, 0.5f));
    }
    EXPECT_EQ(list.batches()[0].texture, atlas.texture().get());
}

TEST_F(CanvasDrawerTest, ASlicedImageKeepsItsBordersAtTheCanvasScale) {
    SetScreen(2560, 1440);  // twice the reference: borders twice as many pixels
    Image* image = MakeImage("Panel", canvas->transform(), {300, 200}, {200, 100});
    image->sprite = "panel";
    image->type = ImageType::Sliced;
    Build();
    // Nine pieces, each a quad of its own with four vertices and two triangles.
    ASSERT_EQ(list.indices().size(), 9u * 6u);
    const float border = atlas.Find("panel")->border.x * 2.0f;
    const auto [lo, hi] = Bounds(0, 4);  // the lower left corner piece
    // The rectangle spans 200..400 by 150..250 in canvas units, which the scale of 2 turns into
    // 400..800 by 300..500 pixels.
    ExpectNear(lo, Vector2(400, 300));
    ExpectNear(hi, Vector2(400 + border, 300 + border));
    // Four vertices a piece, so piece 4 of 0 to 8 starts at vertex 16.
    const auto [clo, chi] = Bounds(16, 20);  // the middle piece
    ExpectNear(clo, Vector2(400 + border, 300 + border));
    ExpectNear(chi, Vector2(800 - border, 500 - border));
    // Too small for its borders: they shrink to meet, nothing turns inside out.
    image->rectTransform()->sizeDelta = {10, 10};
    // Ten units around x = 300 become the pixels 590 to 610. Borders kept at full size would
    // overlap and push vertices past those edges.
    Build();
    for (const OverlayVertex& v : list.vertices()) {
        EXPECT_GE(v.position.x, 590.0f - 1e-3f);
        EXPECT_LE(v.position.x, 610.0f + 1e-3f);
    }
}

TEST_F(CanvasDrawerTest, FilledImagesDrawThePartFromTheirOrigin) {
    Image* image = MakeImage("Bar", canvas->transform(), {300, 200}, {200, 100});  // 200..400, 150..250
    image->type = ImageType::Filled;
    image->fillAmount = 0.25f;
    struct Case {
        FillMethod method;
        int origin;
        Vector2 lo, hi;
    };
    // A quarter of the width is 50 and a quarter of the height is 25. Origin 0 measures that from
    // the left or the bottom, origin 1 from the right or the top.
    for (const Case& c : {Case{FillMethod::Horizontal, 0, {200, 150}, {250, 250}},
                          Case{FillMethod::Horizontal, 1, {350, 150}, {400, 250}},
                          Case{FillMethod::Vertical, 0, {200, 150}, {400, 175}},
                          Case{FillMethod::Vertical, 1, {200, 225}, {400, 250}}}) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        Build();
        ASSERT_EQ(list.vertices().size(), 4u);
        const auto [lo, hi] = Bounds(0, 4);
        ExpectNear(lo, c.lo);
        ExpectNear(hi, c.hi);
    }
    // NaN fails every ordered comparison, so a plain test for amounts of zero or less would let it
    // through to the vertices.
    for (float amount : {0.0f, -1.0f, std::nanf("")}) {
        image->fillAmount = amount;
        EXPECT_EQ(Build().quads, 0) << amount;
    }
}

TEST_F(CanvasDrawerTest, ARadialFillSweepsClockwiseFromTheTop) {
    Image* image = MakeImage("Gauge", canvas->transform(), {300, 300}, {200, 200});  // 200..400
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillAmount = 0.5f;
    Build();
    // The centre, then the top middle, the upper and lower right corners and the bottom middle.
    const Vector2 expected[] = {{300, 300}, {300, 400}, {400, 400}, {400, 200}, {300, 200}};
    ASSERT_EQ(list.vertices().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) ExpectNear(list.vertices()[i].position, expected[i]);
    // Five vertices make a fan of three triangles around the centre.
    EXPECT_EQ(list.indices().size(), 9u);
    image->fillAmount = 0.125f / 2.0f;  // 22.5°: the sweep is by angle, not along the edge
    Build();
    ASSERT_EQ(list.vertices().size(), 3u);
    // The end of the sweep lies on the top edge at 100 * tan(22.5°), about 41 right of the middle.
    // Sharing out the edge evenly would put it at 50, since the corner is at 45 degrees.
    ExpectNear(list.vertices()[2].position, {300.0f + 100.0f * std::tan(glm::radians(22.5f)), 400.0f});
    image->fillAmount = 1.0f;
    Build();
    // A full gauge is a plain quad again, with no centre vertex.
    EXPECT_EQ(list.vertices().size(), 4u);
}

TEST_F(CanvasDrawerTest, PreserveAspectFitsTheSpriteByThePivot) {
    Image* image = MakeImage("Wheel", canvas->transform(), {300, 200}, {200, 100});  // a square sprite
    image->sprite = "wheel";
    image->preserveAspect = true;
    Build();
    auto [lo, hi] = Bounds(0, 4);
    // The square sprite is limited by the height of 100, and the pivot in the middle splits the
    // spare 100 of width evenly: 250..350.
    ExpectNear(lo, {250, 150});
    ExpectNear(hi, {350, 250});
    image->rectTransform()->pivot = {0, 0.5f};
    // The anchored position places the pivot, so with the pivot on the left edge x = 200 keeps the
    // rectangle at 200..400. All the spare width now falls on the right.
    image->rectTransform()->anchoredPosition = {200, 200};
    Build();
    std::tie(lo, hi) = Bounds(0, 4);
    ExpectNear(lo, {200, 150});
    ExpectNear(hi, {300, 250});
}

TEST_F(CanvasDrawerTest, InactiveDisabledAndInvisibleElementsAreLeftOut) {
    LogCapture log;
    MakeImage("Hidden", canvas->transform(), {100, 100}, {10, 10})->gameObject().SetActive(false);
    MakeImage("Off", canvas->transform(), {100, 100}, {10, 10})->enabled = false;
    MakeImage("Clear", canvas->transform(), {100, 100}, {10, 10})->color.w = 0.0f;
    RectTransform* group = MakeBox("Group", canvas->transform(), {100, 100}, {50, 50});
    // The group's alpha of 0 hides the image below it, although that image has a visible colour of
    // its own.
    group->gameObject().AddComponent<CanvasGroup>()->alpha = 0.0f;
    MakeImage("InGroup", group->transform(), {10, 10}, {10, 10});
    MakeText("Empty", {100, 100}, {50, 50}, "");
    MakeText("Tiny", {100, 100}, {50, 50}, "x")->fontSize = 0.0f;
    Image* unknown = MakeImage("Unknown", canvas->transform(), {100, 100}, {10, 10});
    unknown->sprite = "no_such_sprite";
    EXPECT_EQ(Build().elements, 0);
    EXPECT_EQ(Build().quads, 0);
    // Two builds have run by now, so a count of one also shows that the error is not repeated for
    // each build.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // the unknown sprite, once
    EXPECT_TRUE(log.Contains("no_such_sprite"));
    // A canvas that is switched off draws nothing either.
    MakeImage("Shown", canvas->transform(), {100, 100}, {10, 10});
    // The elements made above are still on the canvas, so the count of 1 is the new image alone.
    EXPECT_EQ(Build().elements, 1);
    canvas->enabled = false;
    EXPECT_EQ(Build().elements, 0);
}

TEST_F(CanvasDrawerTest, TextsJoinOneBatchUnlessALaterImageCoversThem) {
    MakeImage("Back", canvas->transform(), {200, 200}, {300, 100});
    MakeText("Label", {200, 200}, {300, 100}, "Şoför");
    MakeImage("Beside", canvas->transform(), {600, 200}, {100, 100});
    MakeText("Other", {600, 200}, {100, 100}, "ığdır");
    CanvasDrawStats stats = Build();
    EXPECT_EQ(stats.elements, 4);
    ASSERT_EQ(stats.batches, 2);
    // Images and glyphs come from different textures, and a change of texture starts a new batch.
    // Since the second image does not touch the first label, it can be drawn ahead of it, which
    // puts both image quads, 12 indices, in one batch.
    EXPECT_EQ(list.batches()[0].indexCount, 12u);  // both images first
    EXPECT_EQ(list.batches()[1].texture, FontAtlas::Default()->texture().get());
    // A later image over the first label: the held labels are drawn before it.
    MakeImage("Cover", canvas->transform(), {200, 200}, {50, 50});
    stats = Build();
    // The cover overlaps the first label, so it cannot join the earlier images without ending up
    // beneath the text: images, texts, then the cover's own 6 indices.
    ASSERT_EQ(stats.batches, 3);
    EXPECT_EQ(list.batches()[0].indexCount, 12u);
    EXPECT_EQ(list.batches()[1].texture, FontAtlas::Default()->texture().get());
    EXPECT_EQ(list.batches()[2].indexCount, 6u);
    EXPECT_EQ(list.batches()[2].texture, atlas.texture().get());
}

TEST_F(CanvasDrawerTest, CanvasesDrawInSortOrder) {
    Canvas* top = MakeCanvas("Top", 5);
    // This image is made before the low one, so the order of the vertices below can only come from
    // the canvases' sorting.
    MakeImage("High", top->transform(), {100, 100}, {10, 10})->color = {0, 1, 0, 1};
    MakeImage("Low", canvas->transform(), {100, 100}, {10, 10})->color = {1, 0, 0, 1};
    Build();
    ASSERT_EQ(list.vertices().size(), 8u);
    EXPECT_EQ(list.vertices()[0].color, Color(1, 0, 0, 1));
    EXPECT_EQ(list.vertices()[4].color, Color(0, 1, 0, 1));
}

TEST_F(CanvasDrawerTest, TextsAreAlignedBrokenAndWrappedInsideTheirRectangle) {
    FontAtlas& font = *FontAtlas::Default();
    Text* text = MakeText("Label", {400, 300}, {300, 200}, "İĞÜŞÇÖ");  // 250..550, 200..400
    text->fontSize = 30;
    Build();
    auto [lo, hi] = Bounds(0, list.vertices().size());
    // The tolerances allow for the blank space around glyphs, because the bounds are those of the
    // quads and not of the line.
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 400.0f, 3.0f);
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 300.0f, 8.0f);
    text->alignment = TextAlignment::UpperLeft;
    Build();
    std::tie(lo, hi) = Bounds(0, list.vertices().size());
    EXPECT_NEAR(lo.x, 250.0f, 4.0f);
    EXPECT_LE(hi.y, 400.0f + 1.0f);
    EXPECT_GT(hi.y, 400.0f - 10.0f);
    text->alignment = TextAlignment::LowerRight;
    Build();
    std::tie(lo, hi) = Bounds(0, list.vertices().size());
    EXPECT_NEAR(hi.x, 550.0f, 4.0f);
    EXPECT_GE(lo.y, 200.0f - 10.0f);  // a descender may reach below the baseline
    // Two lines: the second a line height lower, its letters the same.
    text->alignment = TextAlignment::UpperLeft;
    // The same letter twice makes vertices 0 and 4 the same corner of the same glyph, so their
    // difference is the line step alone. The line break adds no quad, which leaves eight vertices.
    text->text = "Ş\nŞ";
    Build();
    ASSERT_EQ(list.vertices().size(), 8u);
    EXPECT_NEAR(list.vertices()[0].position.y - list.vertices()[4].position.y, font.LineHeight(30), 1.0f);
    // Wrapped: no line wider than the rectangle, and more than one line.
    text->text = "Şoför ığdır İĞÜŞÇÖ şoför ığdır";
    text->wrap = true;
    Build();
    std::tie(lo, hi) = Bounds(0, list.vertices().size());
    EXPECT_GE(lo.x, 250.0f - 2.0f);
    EXPECT_LE(hi.x, 550.0f + 2.0f);
    // Text reaching more than a line height below the top edge must have a second line.
    EXPECT_LT(lo.y, 400.0f - font.LineHeight(30));
    // Malformed UTF-8 lays out without a crash.
    text->text = "\xC3\x28\xFF\xE2\x82 ok";
    // The bytes hold a lead byte without its continuation, a byte that UTF-8 never uses and a
    // three-byte sequence cut short. The readable characters among them must still give quads.
    EXPECT_GT(Build().quads, 0);
}

}  // namespace
