// Offscreen contexts: screenshots, resizing, and the same shaders under OpenGL ES 3.0.

#include <cstdio>
#include <string>

#include <SDL2/SDL_hints.h>
#include <stb/stb_image.h>

#include "render_rig.h"

namespace {

using namespace platform;
using namespace render_rig;

using RenderContext = RenderTest;

TEST_F(RenderContext, ScreenshotIsAPngOfThePictureTopRowFirst) {
    LitScene s;
    renderer().Render(s.scene);
    const Image picture = gl().context->ReadPixels();
    const std::string path = ::testing::TempDir() + "render_scene.png";
    ASSERT_TRUE(gl().context->SaveScreenshot(path));

    int w = 0, h = 0, channels = 0;
    stbi_uc* png = stbi_load(path.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(png, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    for (const auto& [x, y] :
         {std::pair{5, 2}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 3, kHeight - 2}}) {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(png[i + c], picture.rgba[i + c]) << x << "," << y;
    }
    const std::size_t top = (2 * kWidth + kWidth / 2) * 4;
    EXPECT_GT(png[top + 2], png[top]) << "the first row of the file is the sky";
    stbi_image_free(png);
    std::remove(path.c_str());
}

// SDL would make a mouse event of every touch, and on some systems a touch of every click;
// the game reads both devices, so either would make one finger two pointers.
TEST_F(RenderContext, SdlMakesNoMouseOfATouchNorATouchOfTheMouse) {
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_TOUCH_MOUSE_EVENTS, SDL_TRUE));
    EXPECT_FALSE(SDL_GetHintBoolean(SDL_HINT_MOUSE_TOUCH_EVENTS, SDL_TRUE));
}

TEST_F(RenderContext, ResizedPictureKeepsTheViewInProportion) {
    LitScene s;
    gl().context->SetSize(200, 300);
    const Image image = Draw(s.scene);
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 300);
    EXPECT_EQ(Screen::width, 200);
    EXPECT_FLOAT_EQ(s.camera->aspect(), 200.0f / 300.0f);
    // The box still sits where the camera projects it: its lit face keeps the box's colour.
    const float lit = Luma(Patch(image, PixelOf(*s.camera, s.LeftFaceCentre())));
    const float dark = Luma(Patch(image, PixelOf(*s.camera, s.RightFaceCentre())));
    EXPECT_GT(lit, dark + 0.15f);
}

TEST(RenderContextEs, SceneDrawsUnderAnEs30Context) {
    Gl es = Gl::Create(GraphicsApi::OpenGLES);
    if (!es.context) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << es.error;
    ASSERT_TRUE(es.renderer) << "the shaders must build as GLSL ES 3.00: " << es.error;
    EXPECT_EQ(es.context->api(), GraphicsApi::OpenGLES);
    QualitySettings::SetQualityLevel(3);
    RenderSettings::Reset();
    LitScene s;
    es.renderer->Render(s.scene);
    const Image image = es.context->ReadPixels();
    EXPECT_EQ(es.renderer->stats().drawCalls, 4);
    EXPECT_GT(Luma(Patch(image, PixelOf(*s.camera, s.LeftFaceCentre()))),
              Luma(Patch(image, PixelOf(*s.camera, s.RightFaceCentre()))) + 0.15f);
    EXPECT_GT(image.Pixel(kWidth / 2, 2).z, image.Pixel(kWidth / 2, 2).x) << "sky at the top";
}

TEST(RenderContextFallback, DriverWithoutGlGivesAClearErrorNotAContext) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    WindowOptions o;
    o.offscreen = true;
    const ContextResult c = GraphicsContext::Create(o);
    UseOffscreenDriver();
    EXPECT_FALSE(c);
    EXPECT_NE(c.error.find("dummy"), std::string::npos) << c.error;
}

}  // namespace

namespace {

// A picture larger than the driver can hold is refused before anything is allocated, with
// the largest it allows.
TEST(GraphicsContextSize, APictureBeyondTheDriversLimitIsRefusedWithTheLimit) {
    platform::WindowOptions options;
    options.offscreen = true;
    options.width = 1 << 20;
    options.height = 16;
    const platform::ContextResult result = platform::GraphicsContext::Create(options);
    if (!result && result.maxWidth == 0) GTEST_SKIP() << "no GL here: " << result.error;
    ASSERT_FALSE(result);
    EXPECT_GT(result.maxWidth, 0);
    EXPECT_LT(result.maxWidth, 1 << 20);
    EXPECT_GT(result.maxHeight, 16);
    EXPECT_NE(result.error.find("1048576x16"), std::string::npos) << result.error;
}

}  // namespace
