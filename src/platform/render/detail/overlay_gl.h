#pragma once
// Inside of the render layer: what DrawOverlay keeps between frames.
// Only src/platform/render includes this.
//
// Overlay textures arrive as plain pointers (OverlayBatch), so their GPU copies are kept here
// by the texture's id and freed once the texture is gone: each copy holds the texture's alive
// cell, which reads false after the texture is destroyed.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "detail/gl.h"

#include "platform/core/object.h"

namespace platform {
class Texture;
}

namespace platform::detail {

struct OverlayTexture {
    GLuint texture = 0;
    std::uint64_t version = ~0ull;
    std::shared_ptr<AliveCell> alive;
};

struct OverlayGl {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizeiptr vertexBytes = 0, indexBytes = 0;  ///< buffer capacities
    std::unordered_map<std::uint64_t, OverlayTexture> textures;
    unsigned drawsSinceSweep = 0;

    // The texture's GPU copy, uploaded again when its version moved on; 0 for a texture
    // without valid pixels.
    GLuint Texture(const platform::Texture& texture);
    void Sweep();
    ~OverlayGl();
};

}  // namespace platform::detail
