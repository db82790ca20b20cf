// Text drawn into images: where the glyphs land, what is left alone, and bad input.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/render/image.h"

namespace {

using namespace platform;

// Draws strings into transparent images and judges them by the pixels whose alpha is no longer
// zero. InkOf reduces an image to the number of those pixels and the box around them, which the
// tests compare with the start position, the scale and the width from TextWidth. Pixels are four
// RGBA bytes each, row after row, with y growing downwards.
Image Blank(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    return image;
}

// The box starts inside out, so the first inked pixel sets all four sides. With no ink it stays
// that way, so check count before trusting the sides.
struct Ink {
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

Ink InkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] == 0) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxX = std::max(ink.maxX, x);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

TEST(ImageText, GlyphsLandInsideTheirBoxInTheColourAsked) {
    Image image = Blank(200, 60);
    // Dividing by 255 gives the 0 to 1 colour; the bytes must come back exactly as 30, 90, 200 and
    // 255, with no blended edges.
    const int width = DrawText(image, 10, 20, "H1", Color(30, 90, 200, 255) / 255.0f, 2);
    EXPECT_EQ(width, TextWidth("H1", 2));
    EXPECT_GT(width, 0);
    const Ink ink = InkOf(image);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.minX, 10);
    EXPECT_GE(ink.minY, 20);
    EXPECT_LT(ink.maxX, 10 + width);
    EXPECT_LE(ink.maxY, 20 + 2 * 8) << "a capital is about 7 font units tall";
    EXPECT_GE(ink.maxY - ink.minY, 2 * 6);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        if (image.rgba[i + 3] == 0) continue;
        EXPECT_EQ(image.rgba[i], 30);
        EXPECT_EQ(image.rgba[i + 1], 90);
        EXPECT_EQ(image.rgba[i + 2], 200);
        EXPECT_EQ(image.rgba[i + 3], 255);
    }
}

TEST(ImageText, ScaleGrowsTheTextAndALineBreakStartsANewLine) {
    Image small = Blank(400, 200), large = Blank(400, 200);
    DrawText(small, 0, 0, "Kavo", Color(1.0f), 1);
    DrawText(large, 0, 0, "Kavo", Color(1.0f), 3);
    EXPECT_EQ(TextWidth("Kavo", 3), 3 * TextWidth("Kavo", 1));
    // Scale 3 turns each font pixel into a 3 by 3 block, hence nine times the ink. This holds only
    // while both texts fit their images uncut.
    EXPECT_EQ(InkOf(large).count, 9 * InkOf(small).count);

    Image lines = Blank(400, 200);
    // The width of several lines is that of the widest, not their sum.
    EXPECT_EQ(TextWidth("ab\nlonger", 2), TextWidth("longer", 2));
    DrawText(lines, 0, 0, "ab\nlonger", Color(1.0f), 2);
    EXPECT_GE(InkOf(lines).maxY, 2 * 12) << "the second line is 12 font units down";
}

TEST(ImageText, TextOffTheImageIsCutAndBadInputDrawsNothingOrSpaces) {
    Image image = Blank(40, 20);
    const Image before = image;
    // Wholly off every edge, some far enough away that pixel sums would overflow an int.
    for (const auto& [x, y] : {std::pair{-60, 5}, std::pair{5, -40}, std::pair{41, 0}, std::pair{0, 20},
                               std::pair{2000000000, 2000000000}, std::pair{-2000000000, -2000000000}}) {
        DrawText(image, x, y, "WWWW", Color(1.0f), 2);
    }
    EXPECT_EQ(InkOf(image).count, 0);
    DrawText(image, -30, 5, "WWWW", Color(1.0f), 2);  // partly on the image
    const Ink cut = InkOf(image);
    EXPECT_GT(cut.count, 0);
    // Starting at x = -30, the text is cut at the left edge and its remainder begins in column 0,
    // not shifted to fit.
    EXPECT_EQ(cut.minX, 0);
    image = before;
    EXPECT_EQ(DrawText(image, 0, 0, "H", Color(1.0f), 0), 0);
    EXPECT_EQ(DrawText(image, 0, 0, "H", Color(1.0f), -3), 0);
    EXPECT_EQ(TextWidth("H", 0), 0);
    EXPECT_EQ(image.rgba, before.rgba) << "a scale below 1 draws nothing";
    EXPECT_EQ(TextWidth("", 2), 0);

    // Bytes the font has no glyph for (controls, UTF-8, DEL) are spaces, not reads past its tables.
    const std::string odd = std::string("\x01\x7f\xc3\xbc\t", 5);
    // Five bytes count as five spaces: the two-byte UTF-8 letter takes two, and the tab takes one
    // instead of jumping to a stop.
    EXPECT_EQ(TextWidth(odd, 1), TextWidth("     ", 1));
    EXPECT_EQ(DrawText(image, 0, 0, odd, Color(1.0f), 1), TextWidth(odd, 1));
    EXPECT_EQ(InkOf(image).count, 0);

    Image broken;  // sizes that do not match its pixels
    broken.width = 100;
    broken.height = 100;
    // A 100 by 100 image needs 40000 bytes and this one has none, so nothing may be written or
    // allocated, yet the text's width is still returned.
    EXPECT_EQ(DrawText(broken, 0, 0, "H", Color(1.0f), 2), TextWidth("H", 2));
    EXPECT_TRUE(broken.rgba.empty());
}

}  // namespace
