/*
 * Keeps RGBA images as bytes in main memory and generates simple patterns into them. The
 * constructors draw an id from one atomic counter, Resize allocates the pixel store, the
 * generators fill it through SetPixel, and MarkChanged raises the version that tells a changed
 * image from its earlier state. SetPixel leaves the version alone, so a batch of writes ends with
 * a single MarkChanged.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/core/type_registry.h"

namespace platform {

namespace {

std::atomic<std::uint64_t> gNextTextureId{1};

std::uint8_t ToByte(float channel) {
    // Clamping first keeps out-of-range channels from wrapping in the cast; 0.5 gives 127.5, which
    // rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture() : id_(gNextTextureId++) {}

Texture::Texture(int width, int height) : Texture() { Resize(width, height); }

void Texture::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // A render target's pixels live on the GPU only.
    const std::size_t bytes = isRenderTarget() ? 0 : static_cast<std::size_t>(width_) * height_ * 4;
    pixels_.assign(bytes, 255);
    MarkChanged();
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    for (int i = 0; i < 4; ++i) p[i] = ToByte(c[i]);
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color(0.0f);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return Color(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::shared_ptr<Texture> Texture::Checker(int size, int cells, const Color& a, const Color& b) {
    auto t = std::make_shared<Texture>(size, size);
    // At least one pixel, so asking for more cells than pixels cannot lead to a division by zero
    // in the loop.
    const int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    }
    t->MarkChanged();
    return t;
}

std::shared_ptr<Texture> Texture::Noise(int size, const Color& base, float amount, std::uint32_t seed) {
    auto t = std::make_shared<Texture>(size, size);
    // Xorshift never leaves a zero state, so seed 0 is replaced and gives the same image as seed
    // 1.
    std::uint32_t state = seed ? seed : 1u;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // xorshift32: cheap, repeatable, good enough for surface grain.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const float unit = static_cast<float>(state & 0xFFFFu) / 65535.0f;  // [0, 1]
            // An amount of 0.2 spreads the scale from 0.8 to 1.2; alpha is not scaled.
            const float scale = 1.0f + amount * (2.0f * unit - 1.0f);
            t->SetPixel(x, y, Color(Vector3(base) * scale, base.w));
        }
    }
    t->MarkChanged();
    return t;
}

std::shared_ptr<Texture> Texture::VerticalGradient(int width, int height, const Color& top,
                                                   const Color& bottom) {
    auto t = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y) {
        // The last row reaches exactly 1: with height 5, row 1 gets 0.25. A single row takes the
        // top colour.
        const float f = height > 1 ? static_cast<float>(y) / (height - 1) : 0.0f;
        for (int x = 0; x < width; ++x) t->SetPixel(x, y, glm::mix(top, bottom, f));
    }
    t->MarkChanged();
    return t;
}

RenderTexture::RenderTexture(int width, int height) {
    // Called here rather than through the sized base constructor, where the virtual isRenderTarget
    // would still answer false and pixels would be allocated.
    Resize(width, height);
    filter = TextureFilter::Bilinear;
    wrap = TextureWrap::Clamp;
}

KAVO_REGISTER_ASSET_NAMED(Texture, "Texture") {
    KAVO_FIELD(filter);
    KAVO_FIELD(wrap);
}

}  // namespace platform
