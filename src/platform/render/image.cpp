#include "platform/render/image.h"

#include <stb_image_write.h>

#include "platform/core/log.h"

namespace platform {

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool WritePng(const std::string& path, const Image& image) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("Cannot write '", path, "': the image is empty");
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        Log::Error("Cannot write '", path, "'");
        return false;
    }
    return true;
}

}  // namespace platform
