#pragma once
// OverlayDrawList: screen-space quads drawn over a finished picture, in order, with alpha
// blending and no depth test (the UI). Consecutive quads on one texture form one batch, one
// draw call. Positions are pixels of the target, origin bottom left, y up; texture coordinates
// have (0, 0) at the texture's top left, as Texture stores it.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/types.h"

namespace platform {

class Texture;

struct OverlayVertex {
    Vector2 position{0.0f};  ///< target pixels
    Vector2 uv{0.0f};
    Color color{1.0f};  ///< multiplies the texture; sRGB and opacity, [0, 1]
};

struct OverlayBatch {
    const Texture* texture = nullptr;  ///< must outlive the draw
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class OverlayDrawList {
public:
    // Corners and their texture coordinates in the order lower left, upper left, upper right,
    // lower right.
    void AddQuad(const Texture& texture, const std::array<Vector2, 4>& corners,
                 const std::array<Vector2, 4>& uvs, const Color& color);
    // A triangle fan around corners[0] (the radial fill of an image).
    void AddFan(const Texture& texture, const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                const Color& color);
    void Clear();

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<OverlayBatch>& batches() const { return batches_; }

private:
    void Extend(const Texture& texture, std::uint32_t indexCount);
    std::vector<OverlayVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<OverlayBatch> batches_;
};

}  // namespace platform
