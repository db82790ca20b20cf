/*
 * Collects textured triangles into one vertex list, one index list and the batches that split the
 * indices by texture. Each add appends vertices, then indices offset by the vertex count before
 * it, then calls Extend to record the range.
 */
#include "platform/render/overlay.h"

namespace platform {

// Called after the indices are added: the new batch starts at the first of them.
void OverlayDrawList::Extend(const Texture& texture, std::uint32_t indexCount) {
    // Only the last batch is compared, so textures A, B, A give three batches and the drawing
    // order holds.
    if (batches_.empty() || batches_.back().texture != &texture) {
        batches_.push_back(
            OverlayBatch{&texture, static_cast<std::uint32_t>(indices_.size()) - indexCount, 0});
    }
    batches_.back().indexCount += indexCount;
}

void OverlayDrawList::AddQuad(const Texture& texture, const std::array<Vector2, 4>& corners,
                              const std::array<Vector2, 4>& uvs, const Color& color) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < 4; ++i) vertices_.push_back(OverlayVertex{corners[i], uvs[i], color});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    Extend(texture, 6);
}

void OverlayDrawList::AddFan(const Texture& texture, const std::vector<Vector2>& points,
                             const std::vector<Vector2>& uvs, const Color& color) {
    // Fewer than three points make no triangle; nothing is added.
    if (points.size() < 3 || uvs.size() != points.size()) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        vertices_.push_back(OverlayVertex{points[i], uvs[i], color});
    const auto count = static_cast<std::uint32_t>(points.size());
    // Five points give (0,1,2), (0,2,3), (0,3,4): three triangles, nine indices.
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
    }
    Extend(texture, (count - 2) * 3);
}

void OverlayDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

}  // namespace platform
