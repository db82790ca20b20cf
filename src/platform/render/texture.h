#pragma once
// Textures: RGBA images made in code, and render textures a camera draws into.
//
// Pixels are stored top row first, 8 bits per channel; texture coordinate (0, 0) is the
// top-left pixel. After changing the pixels of a texture already drawn, call MarkChanged.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/types.h"

namespace platform {

enum class TextureFilter { Point, Bilinear, Trilinear };
enum class TextureWrap { Repeat, Clamp };

class Texture : public Asset {
public:
    Texture();
    Texture(int width, int height);  ///< opaque white

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFilter filter = TextureFilter::Trilinear;
    TextureWrap wrap = TextureWrap::Repeat;

    void SetPixel(int x, int y, const Color& c);  ///< x from the left, y from the top; [0, 1] channels
    Color GetPixel(int x, int y) const;
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  ///< RGBA, top row first
    std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
    void Resize(int width, int height);  ///< contents become opaque white (a render target: undefined)

    void MarkChanged() { ++version_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    virtual bool isRenderTarget() const { return false; }

    // Generators.
    // Squares of two colours, `cells` along each side.
    static std::shared_ptr<Texture> Checker(int size, int cells, const Color& a, const Color& b);
    // A base colour with per-pixel brightness noise of ± amount (repeatable for a seed).
    static std::shared_ptr<Texture> Noise(int size, const Color& base, float amount, std::uint32_t seed = 1);
    // From top (y = 0) to bottom, blending two colours.
    static std::shared_ptr<Texture> VerticalGradient(int width, int height, const Color& top,
                                                     const Color& bottom);

private:
    std::uint64_t id_;
    std::uint64_t version_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

// A texture the GPU fills: set it as a camera's targetTexture, and as a material's texture
// to show what that camera sees (a dashboard screen, a mirror).
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height);
    bool isRenderTarget() const override { return true; }
};

}  // namespace platform
