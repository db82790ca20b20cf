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

}  // namespace platform
