#include "platform/render/image.h"

#include <stb_image_write.h>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"

namespace platform {

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f);
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    if (image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = path + ": cannot be written: the image is empty";
        return false;
    }
    // stb hands the encoded bytes over in pieces; they go through the file so that a full
    // disk or a failed rename is seen, and a cut-short picture never takes the name.
    AtomicFile file;
    if (!file.Open(path)) {
        error = file.error();
        return false;
    }
    auto sink = [](void* context, void* data, int size) {
        static_cast<AtomicFile*>(context)->Write(data, static_cast<std::size_t>(size));
    };
    const int encoded =
        stbi_write_png_to_func(sink, &file, image.width, image.height, 4, image.rgba.data(), image.width * 4);
    if (encoded == 0 && !file.failed()) {
        error = path + ": cannot be written: the PNG encoder ran out of memory";
        return false;
    }
    if (!file.Commit()) {
        error = file.error();
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Image& image) {
    std::string error;
    if (WritePng(path, image, error)) return true;
    Log::Error(error);
    return false;
}

}  // namespace platform
