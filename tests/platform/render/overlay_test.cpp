// Renderer::DrawOverlay: screen-space quads over the finished picture, blended, one draw call
// a batch, at the output's full size whatever the scene was drawn at.

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "render_rig.h"

namespace {

using namespace platform;
using namespace render_rig;

using Overlay = RenderTest;

// All four texels have the same colour, so filtering between them still gives exactly c. That is
// what lets the tests compare drawn pixels with EXPECT_EQ.
std::shared_ptr<Texture> Plain(const Color& c) {
    auto t = std::make_shared<Texture>(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) t->SetPixel(x, y, c);
    }
    return t;
}

// A quad of the whole texture from (x0, y0) to (x1, y1), pixels with y up.
void AddBox(OverlayDrawList& list, const Texture& t, float x0, float y0, float x1, float y1, const Color& c) {
    // The corners run bottom left, top left, top right, bottom right. With y up, v = 0 goes with
    // the top edge and v = 1 with the bottom. Edges lie on pixel borders, so a box from 10 to 60
    // fills pixels 10 to 59.
    list.AddQuad(t, {Vector2(x0, y0), Vector2(x0, y1), Vector2(x1, y1), Vector2(x1, y0)},
                 {Vector2(0, 1), Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)}, c);
}

// A picture pixel of a point given with y up.
Color At(const Image& image, int x, int yUp) { return image.Pixel(x, image.height - 1 - yUp); }

TEST(OverlayDrawList, BatchesCoverTheIndicesInOrderAndSplitAtEachTextureChange) {
    // Same size, different objects: batches are told apart by the texture's address, so both must
    // outlive the checks below.
    Texture a(1, 1), b(1, 1);
    OverlayDrawList list;
    AddBox(list, a, 0, 0, 1, 1, Color(1.0f));
    AddBox(list, a, 0, 0, 1, 1, Color(1.0f));
    // A fan of n points makes n - 2 triangles: here 4 points, 2 triangles, 6 indices. The new
    // texture closes the batch the two boxes shared.
    list.AddFan(b, {Vector2(0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)},
                std::vector<Vector2>(4, Vector2(0)), Color(1.0f));
    AddBox(list, a, 0, 0, 1, 1, Color(1.0f));
    ASSERT_EQ(list.batches().size(), 3u);
    // Two boxes of 6 indices fill 0 to 11, the fan 12 to 17, the last box 18 to 23. That box uses
    // a again but can't join the first batch, since it would then be drawn beneath the fan.
    const std::uint32_t first[] = {0, 12, 18}, count[] = {12, 6, 6};
    const Texture* texture[] = {&a, &b, &a};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list.batches()[i].firstIndex, first[i]) << i;
        EXPECT_EQ(list.batches()[i].indexCount, count[i]) << i;
        EXPECT_EQ(list.batches()[i].texture, texture[i]) << i;
    }
    EXPECT_EQ(list.indices().size(), 24u);
    EXPECT_EQ(list.indices()[18], 12u);  // the last quad's vertices follow the fan's four
}

TEST_F(Overlay, QuadsBlendOverTheSceneInOrderWithOneCallPerBatch) {
    LitScene lit;
    renderer().Render(lit.scene);
    // Read before the overlay is drawn, as the reference for blending and for untouched pixels.
    const Image scene = gl().context->ReadPixels();
    auto red = Plain({1, 0, 0, 1});
    auto blue = Plain({0, 0, 1, 1});
    OverlayDrawList list;
    AddBox(list, *red, 10, 10, 60, 60, Color(1.0f));
    AddBox(list, *red, 70, 10, 120, 60, Color(1.0f, 1.0f, 1.0f, 0.5f));  // half see-through
    AddBox(list, *blue, 40, 40, 90, 90, Color(1.0f));                    // over the first two
    auto white = Plain(Color(1.0f));
    AddBox(list, *white, 200, 100, 220, 120, Color(0.0f, 1.0f, 0.0f, 1.0f));  // tinted green
    // Four boxes, three batches: the two red boxes are neighbours with one texture, and their
    // different colours don't split them.
    ASSERT_EQ(list.batches().size(), 3u);
    renderer().DrawOverlay(list);
    EXPECT_EQ(renderer().stats().overlayDrawCalls, 3);
    EXPECT_GT(renderer().stats().overlayMicroseconds, 0.0);
    const Image image = gl().context->ReadPixels();
    EXPECT_EQ(At(image, 20, 20), Color(1, 0, 0, 1));
    EXPECT_EQ(At(image, 50, 50), Color(0, 0, 1, 1));
    EXPECT_EQ(At(image, 210, 110), Color(0, 1, 0, 1));
    // (100, 20) is inside the half see-through box and clear of the blue one, which ends at 90.
    // The result is half red plus half scene: a scene pixel of 0.6 grey becomes about (0.8, 0.3,
    // 0.3).
    const Color under = At(scene, 100, 20), half = At(image, 100, 20);
    EXPECT_NEAR(half.x, 0.5f + 0.5f * under.x, 0.02f);
    EXPECT_NEAR(half.y, 0.5f * under.y, 0.02f);
    EXPECT_NEAR(half.z, 0.5f * under.z, 0.02f);
    // Outside every quad the scene is untouched.
    EXPECT_EQ(At(image, 300, 170), At(scene, 300, 170));
    EXPECT_EQ(At(image, 150, 20), At(scene, 150, 20));
}

TEST_F(Overlay, DrawsAtTheOutputsFullSizeWhenTheSceneIsScaledDown) {
    LitScene lit;
    // Must come before Render, which draws the scene at the size the level gives. The fixture's
    // SetUp puts level 3 back for the next test.
    QualitySettings::SetQualityLevel(0);  // the scene at half the resolution
    renderer().Render(lit.scene);
    ASSERT_EQ(renderer().stats().renderWidth, kWidth / 2);
    auto white = Plain(Color(1.0f));
    OverlayDrawList list;
    // The edges are odd on purpose: one pixel of a half-size picture would cover columns 300 and
    // 301 together, so an overlay drawn at that size could not start at 301 and stop before 303.
    AddBox(list, *white, 301, 171, 303, 173, Color(1.0f));  // two pixels near the top right
    renderer().DrawOverlay(list);
    const Image image = gl().context->ReadPixels();
    EXPECT_EQ(At(image, 301, 171), Color(1.0f));
    EXPECT_EQ(At(image, 302, 172), Color(1.0f));
    EXPECT_NE(At(image, 300, 171), Color(1.0f));
    EXPECT_NE(At(image, 303, 172), Color(1.0f));
}

TEST_F(Overlay, ChangedPixelsAreUploadedAgain) {
    LitScene lit;
    auto t = Plain({1, 0, 0, 1});
    OverlayDrawList list;
    AddBox(list, *t, 0, 0, 50, 50, Color(1.0f));
    renderer().Render(lit.scene);
    renderer().DrawOverlay(list);
    // Shows the red pixels were really uploaded, so the green read further down can come only from
    // a second upload.
    EXPECT_EQ(At(gl().context->ReadPixels(), 25, 25), Color(1, 0, 0, 1));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) t->SetPixel(x, y, {0, 1, 0, 1});
    }
    // Called after the last SetPixel, so the next draw takes the finished picture.
    t->MarkChanged();
    // Drawing the scene again covers the old overlay. The list is reused as it is: it refers to
    // the texture, so it needs no rebuilding when the pixels change.
    renderer().Render(lit.scene);
    renderer().DrawOverlay(list);
    EXPECT_EQ(At(gl().context->ReadPixels(), 25, 25), Color(0, 1, 0, 1));
}

TEST_F(Overlay, ADegenerateFanOrAnEmptyTextureDrawsNothing) {
    LitScene lit;
    renderer().Render(lit.scene);
    const Image scene = gl().context->ReadPixels();
    auto t = Plain({1, 0, 0, 1});
    OverlayDrawList fan;
    // Two points give 2 - 2 = 0 triangles, so the list must stay without a batch.
    fan.AddFan(*t, {Vector2(0, 0), Vector2(0, 50)}, {Vector2(0), Vector2(0)}, Color(1.0f));  // too few points
    EXPECT_TRUE(fan.batches().empty());
    // In place before both overlay draws, so the error count at the end covers the two of them.
    LogCapture log;
    renderer().DrawOverlay(fan);
    EXPECT_EQ(renderer().stats().overlayDrawCalls, 0);
    // An empty texture is skipped without a GL error.
    Texture empty(0, 0);
    OverlayDrawList none;
    AddBox(none, empty, 0, 0, 50, 50, Color(1.0f));
    renderer().DrawOverlay(none);
    EXPECT_EQ(renderer().stats().overlayDrawCalls, 0);
    // The box with the empty texture would have covered this pixel.
    EXPECT_EQ(At(gl().context->ReadPixels(), 25, 25), At(scene, 25, 25));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A plain TEST, because the RenderTest fixture shares a desktop GL context and this test needs one
// of its own.
TEST(OverlayEs, DrawsUnderAnEs30Context) {
    Gl es = Gl::Create(GraphicsApi::OpenGLES);
    // No context means the machine can't run the test, so it is skipped. A context without a
    // renderer, checked next, is a failure. Gl::Create fills error in both cases.
    if (!es.context) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << es.error;
    ASSERT_TRUE(es.renderer) << "the overlay shader must build as GLSL ES 3.00: " << es.error;
    LitScene lit;
    es.renderer->Render(lit.scene);
    auto red = Plain({1, 0, 0, 1});
    OverlayDrawList list;
    AddBox(list, *red, 10, 10, 60, 60, Color(1.0f));
    es.renderer->DrawOverlay(list);
    EXPECT_EQ(es.renderer->stats().overlayDrawCalls, 1);
    EXPECT_EQ(At(es.context->ReadPixels(), 30, 30), Color(1, 0, 0, 1));
    // Releases the renderer before the context it was created from.
    es.Reset();
}

}  // namespace
