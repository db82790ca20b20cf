// The sprite atlas: every picture the UI names is there, packed apart, and a PNG in the
// assets folder replaces a generated picture unless it cannot be read.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/image.h"
#include "platform/ui/sprite_atlas.h"

namespace {

using namespace platform;
using namespace platform::ui;
namespace fs = std::filesystem;

// Alpha of the atlas at a texture coordinate.
float AlphaAt(const SpriteAtlas& atlas, Vector2 uv) {
    const Texture& t = *atlas.texture();
    // A coordinate of 1.0 falls one pixel outside, so it is held to the last one: 1.0 of 512
    // columns gives 512, clamped to 511.
    const int x = std::clamp(static_cast<int>(uv.x * t.width()), 0, t.width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * t.height()), 0, t.height() - 1);
    return t.GetPixel(x, y).w;
}

// A game library's pictures, added the way it adds them: from a static initialiser. The
// second maker's "white", made only while `clash` is set, clashes with the UI layer's own.
SpriteAtlas::Picture Dot(const char* name) {
    return {name, 2, 2, std::vector<std::uint8_t>(16, 255), Vector4(0.0f)};
}
bool clash = false;
// Initialisers at namespace scope run before the tests do, so both makers are registered before a
// test first asks for the atlas. The results are kept for the first test to check.
const bool kAdded =
    AddGeneratedSprites([] { return std::vector<SpriteAtlas::Picture>{Dot("test_added_dot")}; });
const bool kClash = AddGeneratedSprites([] {
    // The flag is read when the maker is called, not when it is registered, so the duplicate
    // exists only for a call made while `clash` is set. Other calls get an empty list and no
    // clash.
    return clash ? std::vector<SpriteAtlas::Picture>{Dot("white")} : std::vector<SpriteAtlas::Picture>{};
});

TEST(SpriteAtlas, PicturesAddedBeforeTheAtlasIsBuiltArePackedOnceByName) {
    EXPECT_TRUE(kAdded && kClash);
    LogCapture log;
    clash = true;
    // The makers run during this call, so the flag is raised just around it; left set, it could
    // bring the clash into the atlas used below and into later tests.
    const std::vector<SpriteAtlas::Picture> pictures = GeneratedSprites();
    clash = false;
    const auto count = [&](const char* name) {
        return std::count_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p.name == name; });
    };
    EXPECT_EQ(count("test_added_dot"), 1);
    EXPECT_EQ(count("white"), 1);
    const auto white =
        std::find_if(pictures.begin(), pictures.end(), [](const auto& p) { return p.name == "white"; });
    ASSERT_NE(white, pictures.end());
    EXPECT_EQ(white->width, 4) << "the UI layer's own picture is kept";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'white'"));
    EXPECT_NE(SpriteAtlas::Default().Find("test_added_dot"), nullptr);

    // The order matters: Default() above has built the atlas by now, so a maker that comes after
    // it must be turned down with an error in the log.
    EXPECT_FALSE(AddGeneratedSprites([] { return std::vector<SpriteAtlas::Picture>{Dot("too_late")}; }));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already built"));
}

TEST(SpriteAtlas, HasEveryPictureTheControlsAndDashboardName) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    for (const char* name : {"white",
                             "wheel",
                             "pedal_throttle",
                             "pedal_brake",
                             "pedal_clutch",
                             "pedal",
                             "button_round",
                             "button_rounded",
                             "joystick_base",
                             "joystick_knob",
                             "lamp",
                             "needle",
                             "dial",
                             "panel",
                             "icon_engine",
                             "icon_headlights",
                             "icon_indicator_left",
                             "icon_indicator_right",
                             "icon_hazard",
                             "icon_camera",
                             "icon_abs",
                             "icon_esp",
                             "icon_tcs",
                             "icon_handbrake",
                             "icon_nos",
                             "arrow_left",
                             "arrow_right",
                             "icon_settings"}) {
        const Sprite* s = atlas.Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->pixelSize.x, 0.0f) << name;
        // Something is drawn inside every picture (the panel and joystick base are see-through).
        float most = 0.0f;
        // Samples a 15 by 15 grid from 1/16 to 15/16 of the picture and keeps the highest alpha.
        // One solid spot among the 225 points is enough, and the outermost edges are not looked
        // at.
        for (int i = 1; i < 16; ++i) {
            for (int j = 1; j < 16; ++j) {
                const Vector2 f{i / 16.0f, j / 16.0f};
                most = std::max(most, AlphaAt(atlas, s->uvMin + (s->uvMax - s->uvMin) * f));
            }
        }
        EXPECT_GT(most, 0.5f) << name;
    }
    EXPECT_EQ(atlas.Find("no_such_sprite"), nullptr);
    EXPECT_EQ(&atlas.White(), atlas.Find("white"));
    // The sliced ones keep borders; the plain colour is opaque right to its edges.
    EXPECT_GT(atlas.Find("panel")->border.x, 0.0f);
    EXPECT_GT(atlas.Find("button_rounded")->border.w, 0.0f);
    const Sprite& white = atlas.White();
    EXPECT_FLOAT_EQ(AlphaAt(atlas, white.uvMin), 1.0f);
    // The far corner of the rectangle is its exclusive end, so the sample is moved back a little:
    // in a 1024-pixel texture 1e-4 is about a tenth of a pixel, which lands in the picture's last
    // column and row.
    EXPECT_FLOAT_EQ(AlphaAt(atlas, white.uvMax - Vector2(1e-4f)), 1.0f);
}

TEST(SpriteAtlas, PicturesAreApartAndInsideTheTexture) {
    const SpriteAtlas& atlas = SpriteAtlas::Default();
    const Vector2 size(static_cast<float>(atlas.texture()->width()),
                       static_cast<float>(atlas.texture()->height()));
    std::vector<const Sprite*> sprites;
    for (const std::string& name : atlas.Names()) sprites.push_back(atlas.Find(name));
    ASSERT_GE(sprites.size(), 28u);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Rounding outwards gives whole pixel edges even if the coordinates are inset by a
        // fraction: edges at 10.5 and 13.5 become 10 and 14, a width of 4, which must match
        // pixelSize.
        const Vector2 a0 = glm::floor(sprites[i]->uvMin * size), a1 = glm::ceil(sprites[i]->uvMax * size);
        EXPECT_GE(a0.x, 1.0f);
        EXPECT_GE(a0.y, 1.0f);
        EXPECT_LE(a1.x, size.x - 1.0f);
        EXPECT_LE(a1.y, size.y - 1.0f);
        EXPECT_EQ(a1 - a0, sprites[i]->pixelSize) << sprites[i]->name;
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            // The ends are exclusive: a picture ending at 10 covers columns up to 9, so a
            // neighbour starting at 11 leaves column 10 empty. A gap in one direction, across or
            // down, is enough.
            const Vector2 b0 = glm::floor(sprites[j]->uvMin * size), b1 = glm::ceil(sprites[j]->uvMax * size);
            // At least one pixel of padding between any two.
            const bool apart = a1.x + 1 <= b0.x || b1.x + 1 <= a0.x || a1.y + 1 <= b0.y || b1.y + 1 <= a0.y;
            EXPECT_TRUE(apart) << sprites[i]->name << " and " << sprites[j]->name;
        }
    }
}

TEST(SpriteAtlas, BadPicturesAreLeftOutAndWhiteIsAlwaysThere) {
    LogCapture log;
    // A 4 by 4 picture needs 64 bytes and "short" has 10. "huge" has all of its 20000 bytes and is
    // refused for its width. "white" is not in this list and must come from the atlas itself.
    SpriteAtlas atlas({{"short", 4, 4, std::vector<std::uint8_t>(10, 255), Vector4(0.0f)},
                       {"huge", 5000, 1, std::vector<std::uint8_t>(5000 * 4, 255), Vector4(0.0f)},
                       {"ok", 2, 2, std::vector<std::uint8_t>(16, 255), Vector4(0.0f)}});
    EXPECT_EQ(atlas.Names(), (std::vector<std::string>{"ok", "white"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'short'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'huge'"));
}

// Gives each test an override folder of its own making. Tests in one process share the path, so
// removing it afterwards keeps a wheel.png of one from being picked up by the next; the process id
// keeps parallel runs apart. Resources are unloaded before and after so that loads and failures of
// other tests do not count here.
class SpriteOverride : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("kavo_sprites_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        Resources::UnloadAll();
    }
    void TearDown() override {
        fs::remove_all(folder_);
        Resources::UnloadAll();
    }
    // Keeps two of the pictures in the order GeneratedSprites gives them, so callers must go by
    // the name and not by the index.
    std::vector<SpriteAtlas::Picture> Generated() const {
        std::vector<SpriteAtlas::Picture> all = GeneratedSprites();
        std::erase_if(all, [](const auto& p) { return p.name != "wheel" && p.name != "panel"; });
        return all;
    }
    fs::path folder_;
};

TEST_F(SpriteOverride, APngOfTheSameNameWins) {
    Image red{6, 4, {}};
    for (int i = 0; i < 24; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    ASSERT_TRUE(WritePng((folder_ / "wheel.png").string(), red));
    Image panel{128, 128, std::vector<std::uint8_t>(128 * 128 * 4, 200)};
    ASSERT_TRUE(WritePng((folder_ / "panel.png").string(), panel));
    SpriteAtlas atlas(SpriteAtlas::WithOverrides(Generated(), folder_.string()));
    const Sprite* wheel = atlas.Find("wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->pixelSize, Vector2(6.0f, 4.0f));
    const Texture& t = *atlas.texture();
    // Two columns and one row in from the corner is still inside the 6 by 4 picture and clear of
    // its edges.
    const Color c = t.GetPixel(static_cast<int>(wheel->uvMin.x * t.width()) + 2,
                               static_cast<int>(wheel->uvMin.y * t.height()) + 1);
    EXPECT_EQ(c, Color(1.0f, 0.0f, 0.0f, 1.0f));
    // A sliced picture drawn twice as large keeps its borders in proportion.
    const float generatedBorder =
        Generated()[0].name == "panel" ? Generated()[0].border.x : Generated()[1].border.x;
    // The generated panel is 64 pixels wide and the PNG 128, hence the factor of 2.
    EXPECT_FLOAT_EQ(atlas.Find("panel")->border.x, generatedBorder * 2.0f);
    EXPECT_TRUE(Resources::Failures().empty());
}

TEST_F(SpriteOverride, ABrokenOrOversizedPngIsReportedOnceAndTheGeneratedOneKept) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the folder is read.
    std::ofstream(folder_ / "wheel.png") << "not a picture";
    Image wide{5000, 1, std::vector<std::uint8_t>(5000 * 4, 255)};
    ASSERT_TRUE(WritePng((folder_ / "panel.png").string(), wide));
    LogCapture log;
    // The second pass meets the same two bad files; the totals of two checked below show that it
    // adds no further failure or log entry.
    for (int i = 0; i < 2; ++i) {
        const auto pictures = SpriteAtlas::WithOverrides(Generated(), folder_.string());
        ASSERT_EQ(pictures.size(), 2u);
        for (const auto& p : pictures) {
            EXPECT_EQ(p.width, p.name == "wheel" ? 256 : 64) << p.name;
        }
    }
    ASSERT_EQ(Resources::Failures().size(), 2u);
    // The two messages are joined so that the checks do not depend on which file was reported
    // first.
    const std::string both = Resources::Failures()[0] + Resources::Failures()[1];
    EXPECT_NE(both.find("wheel.png"), std::string::npos);
    EXPECT_NE(both.find("5000x1 pixels is larger"), std::string::npos);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

}  // namespace
