// The glyph atlas over the system's font: Turkish letters, measuring, bad UTF-8, growth.

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/font_atlas.h"

namespace {

using namespace platform;
using namespace platform::ui;

// Turns a null default atlas into an exception, which GoogleTest reports as a failure of the
// running test, so callers can use the reference without a check.
FontAtlas& Font() {
    FontAtlas* font = FontAtlas::Default();
    if (!font) throw std::runtime_error("no UI font");
    return *font;
}

// Whether any pixel of a glyph's rectangle in the atlas is inked.
bool Inked(FontAtlas& font, const Glyph& g) {
    const Texture& t = *font.texture();
    // Texture coordinates times the texture's size, cut to whole numbers, give a half-open pixel
    // range: 0.25 to 0.5 of a 512-row texture is rows 128 to 255. An empty rectangle has no pixels
    // and counts as not inked.
    for (int y = static_cast<int>(g.uvMin.y * t.height()); y < static_cast<int>(g.uvMax.y * t.height());
         ++y) {
        for (int x = static_cast<int>(g.uvMin.x * t.width()); x < static_cast<int>(g.uvMax.x * t.width());
             ++x) {
            if (t.GetPixel(x, y).w > 0.5f) return true;
        }
    }
    return false;
}

TEST(FontAtlas, TheSystemFontHasEveryTurkishLetter) {
    std::string error;
    EXPECT_FALSE(FontAtlas::FindSystemFont(error).empty()) << error;
    FontAtlas& font = Font();
    const std::string letters = "çğıİöşüÇĞÖŞÜ";
    int count = 0;
    // NextCodePoint moves i past the bytes it reads, so the loop header steps only the count. Each
    // of these letters takes two bytes in UTF-8: 24 bytes must give 12 code points.
    for (std::size_t i = 0; i < letters.size(); ++count) {
        const char32_t code = NextCodePoint(letters, i);
        ASSERT_NE(code, 0xFFFDu);
        for (bool bold : {false, true}) {
            const Glyph* g = font.Find(code, 24, bold);
            ASSERT_NE(g, nullptr) << static_cast<unsigned>(code);
            EXPECT_GT(g->advance, 0.0f);
            EXPECT_GT(g->size.y, 0.0f);
            EXPECT_TRUE(Inked(font, *g)) << static_cast<unsigned>(code);
        }
    }
    EXPECT_EQ(count, 12);
    // The dotted capital reaches higher than the dotless small letter.
    EXPECT_GT(font.Find(U'İ', 24)->offset.y + font.Find(U'İ', 24)->size.y,
              font.Find(U'ı', 24)->offset.y + font.Find(U'ı', 24)->size.y);
    EXPECT_EQ(font.Find(U'\U0010FFFD', 24), nullptr);  // a private-use code point no font has
}

TEST(FontAtlas, MeasureLineGrowsWithTextAndSize) {
    FontAtlas& font = Font();
    EXPECT_EQ(font.MeasureLine("", 24), 0.0f);
    const float one = font.MeasureLine("Ş", 24);
    const float word = font.MeasureLine("Şoför", 24);
    EXPECT_GT(one, 0.0f);
    EXPECT_GT(word, one);
    EXPECT_GT(font.MeasureLine("Şoför ığdır", 24), word);
    // If the word is 60 wide at size 24, size 48 may measure from 111 to 129.
    EXPECT_NEAR(font.MeasureLine("Şoför", 48), 2.0f * word, 0.15f * word);
    EXPECT_GE(font.MeasureLine("Şoför", 24, true), word);
    // A line ends at a break.
    EXPECT_FLOAT_EQ(font.MeasureLine("Şoför\nığdır ığdır", 24), word);
    EXPECT_FLOAT_EQ(font.LineHeight(30), 30.0f);
    EXPECT_GT(font.Ascent(30), 15.0f);
    EXPECT_LT(font.Ascent(30), 30.0f);
}

TEST(FontAtlas, MalformedUtf8IsMeasuredAsReplacements) {
    FontAtlas& font = Font();
    const float replacement = font.MeasureLine("\xEF\xBF\xBD", 20);
    struct Case {
        std::string text;
        int replacements;
    };
    // One replacement is expected for each bad byte: a lead byte alone, a three-byte sequence cut
    // short, bytes UTF-8 has no use for, an overlong slash, a surrogate and a value above
    // U+10FFFF. The last case passes its length to keep the zero byte inside the string, where it
    // must not count as an error.
    for (const Case& c :
         {Case{"\xC3", 1}, Case{"\xE2\x82", 2}, Case{"\xFF\xFE", 2}, Case{"\xC0\xAF", 2},
          Case{"\xED\xA0\x80", 3}, Case{"\xF4\x90\x80\x80", 4}, Case{std::string("a\0b", 3), 0}}) {
        std::size_t i = 0, n = 0;
        while (i < c.text.size()) {
            if (NextCodePoint(c.text, i) == 0xFFFD) ++n;
        }
        EXPECT_EQ(n, static_cast<std::size_t>(c.replacements)) << c.text;
        const float width = font.MeasureLine(c.text, 20);
        if (replacement > 0.0f && c.replacements > 0) {
            EXPECT_GE(width, replacement * static_cast<float>(c.replacements) - 0.01f);
        }
        EXPECT_TRUE(std::isfinite(width));
    }
}

TEST(FontAtlas, GrowingKeepsEveryGlyphWhereItsTextureCoordinatesSay) {
    FontAtlas& font = Font();
    const Glyph* first = font.Find(U'Ğ', 200);
    ASSERT_NE(first, nullptr);
    const int height = font.texture()->height();
    const auto version = font.texture()->version();
    // Large glyphs, alternately regular and bold, fill the atlas until its height changes; the
    // assert below stops the test if these 58 characters were not enough.
    for (char32_t c = U'A'; c <= U'z' && font.texture()->height() == height; ++c)
        font.Find(c, 256, c % 2 == 0);
    ASSERT_GT(font.texture()->height(), height);
    EXPECT_GT(font.texture()->version(), version);
    EXPECT_EQ(font.Find(U'Ğ', 200), first);
    // The pointer dates from before the growth, so its coordinates must have been rescaled in
    // place. A glyph ending at row 300 of 512 goes from 0.59 to 0.29 when the height doubles.
    EXPECT_TRUE(Inked(font, *first));
    EXPECT_LT(first->uvMax.y, 0.5f + 1e-6f);  // its rows stay where they were, now the upper half
}

TEST(FontAtlas, AFileThatIsNoFontIsRefusedByName) {
    std::string error;
    EXPECT_EQ(FontAtlas::Open("no/such/font.ttf", error), nullptr);
    EXPECT_NE(error.find("no/such/font.ttf"), std::string::npos);
}

}  // namespace
