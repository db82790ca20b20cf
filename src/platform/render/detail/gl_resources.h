#pragma once
// Inside of the render layer: GPU copies of meshes and textures, and framebuffers.
// Only src/platform/render includes this.
//
// Copies are keyed by the asset's id and refreshed when its version moves on. The cache
// keeps a weak pointer to each asset and frees the copies of assets that are gone in Sweep.

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "detail/gl.h"

namespace platform {
class Mesh;
class Texture;
class RenderTexture;
}  // namespace platform

namespace platform::detail {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;  ///< 0: nothing to draw (empty or invalid mesh)
    std::uint64_t version = ~0ull;
    std::weak_ptr<const Mesh> source;
};

struct GpuTexture {
    GLuint texture = 0;
    std::uint64_t version = ~0ull;
    int width = 0, height = 0;
    GLuint fbo = 0, depth = 0;  ///< render targets only
    std::weak_ptr<const Texture> source;
};

// A colour and depth framebuffer drawn into and then copied out (the scene picture).
struct FrameTarget {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    void Resize(int w, int h);
    ~FrameTarget();
};

// The sun's depth map.
struct ShadowTarget {
    GLuint fbo = 0, depth = 0;
    int size = 0;
    void Resize(int texels);
    ~ShadowTarget();
};

class GpuCache {
public:
    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The mesh on the GPU, uploaded if it changed; check indexCount before drawing.
    GpuMesh& Mesh(const std::shared_ptr<platform::Mesh>& mesh);
    // The texture to sample: white for none, the colour buffer for a render texture.
    GLuint Texture(const std::shared_ptr<platform::Texture>& texture);
    // A render texture's framebuffer, sized to it.
    GpuTexture& Target(const std::shared_ptr<RenderTexture>& texture);
    GLuint white() const { return white_; }
    GLuint emptyShadow() const { return emptyShadow_; }  ///< a 1x1 depth map that shadows nothing

    void Sweep();

private:
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    GLuint emptyShadow_ = 0;
};

}  // namespace platform::detail
