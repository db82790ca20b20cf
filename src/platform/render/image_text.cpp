// Text drawn into images with stb's easy font: each glyph is a few axis-aligned quads, which
// are filled straight into the pixels.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <stb_easy_font.h>

#include "platform/render/image.h"

namespace platform {

namespace {

constexpr int kQuadBytes = 64;          ///< four vertices of x, y, z (floats) and an RGBA colour
constexpr int kMostQuadsPerGlyph = 16;  ///< the font's busiest glyph has 11
constexpr int kMaxScale = 256;  ///< pixels per font unit; larger asks are clamped (keeps sizes in int)

// The font's tables cover printable ASCII only; every other byte but a line break would read
// past them, so it becomes a space.
std::string Printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (c != '\n' && (byte < 32 || byte > 126)) c = ' ';
    }
    return out;
}

std::uint8_t Channel(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Corners in 64 bits: a text placed far off the image must not wrap round onto it.
void FillRect(Image& image, long long x0, long long y0, long long x1, long long y1,
              const std::uint8_t (&rgba)[4]) {
    x0 = std::max(x0, 0LL);
    y0 = std::max(y0, 0LL);
    x1 = std::min(x1, static_cast<long long>(image.width));
    y1 = std::min(y1, static_cast<long long>(image.height));
    for (long long y = y0; y < y1; ++y) {
        for (long long x = x0; x < x1; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            std::copy(rgba, rgba + 4, p);
        }
    }
}

}  // namespace

int TextWidth(const std::string& text, int scale) {
    if (scale < 1) return 0;
    scale = std::min(scale, kMaxScale);
    std::string printable = Printable(text);
    return stb_easy_font_width(printable.data()) * scale;
}

int DrawText(Image& image, int x, int y, const std::string& text, const Color& colour, int scale) {
    if (scale < 1) return 0;
    scale = std::min(scale, kMaxScale);
    std::string printable = Printable(text);
    const int width = stb_easy_font_width(printable.data()) * scale;
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return width;
    std::vector<char> quads((printable.size() + 1) * kMostQuadsPerGlyph * kQuadBytes);
    const int count = stb_easy_font_print(0.0f, 0.0f, printable.data(), nullptr, quads.data(),
                                          static_cast<int>(quads.size()));
    const std::uint8_t rgba[4] = {Channel(colour.x), Channel(colour.y), Channel(colour.z), Channel(colour.w)};
    const auto* vertex = reinterpret_cast<const float*>(quads.data());
    for (int q = 0; q < count; ++q) {
        const float* quad = vertex + q * (kQuadBytes / 4);
        // The first vertex is the quad's top left, the third its bottom right (font units).
        const long long qx0 = static_cast<int>(quad[0]), qy0 = static_cast<int>(quad[1]);
        const long long qx1 = static_cast<int>(quad[8]), qy1 = static_cast<int>(quad[9]);
        FillRect(image, x + qx0 * scale, y + qy0 * scale, x + qx1 * scale, y + qy1 * scale, rgba);
    }
    return width;
}

}  // namespace platform
