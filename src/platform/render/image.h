#pragma once
// Image: RGBA pixels read back from the GPU (screenshots, tests), top row first.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/types.h"

namespace platform {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< 4 bytes a pixel, row 0 at the top

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at x from the left and y from the top, channels [0, 1].
    Color Pixel(int x, int y) const;
};

// Writes the image as a PNG file, complete or not at all (see AtomicFile); false with a
// logged error naming the file and the reason on failure.
bool WritePng(const std::string& path, const Image& image);
// The same with the error line handed back instead of logged.
bool WritePng(const std::string& path, const Image& image, std::string& error);

// Text in a small built-in bitmap font (printable ASCII and line breaks; any other byte is a
// space): its top left at (x, y) pixels from the image's top left, one font unit `scale`
// pixels, [1, 256] (a capital is 7 units tall, lines 12 apart). Pixels off the image are left
// out; a scale below 1 draws nothing. Returns the text's width in pixels, as TextWidth.
int DrawText(Image& image, int x, int y, const std::string& text, const Color& colour, int scale = 2);
int TextWidth(const std::string& text, int scale = 2);  ///< pixels; 0 for a scale below 1

}  // namespace platform
