// Renderer::DrawOverlay: the UI's quads over the finished picture, one draw call a batch.

#include <algorithm>
#include <chrono>

#include "detail/overlay_gl.h"
#include "detail/renderer_state.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace platform {

namespace detail {

namespace {

// Uploads bind here so they never disturb the unit the draw samples.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + 7;
// Draws between sweeps of the copies of textures that are gone.
constexpr unsigned kSweepIntervalDraws = 300;

// Maps target pixels to clip space: on a target 800 wide, x = 0 gives -1, 400 gives 0 and 800
// gives 1.
const char* const kOverlayVertexMain = R"glsl(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uOverlaySize;  // pixels of the target
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uOverlaySize * 2.0 - 1.0, 0.0, 1.0);
}
)glsl";

// The UI is drawn in display (sRGB) values, as its colours are given: no conversion.
const char* const kOverlayFragmentMain = R"glsl(
uniform sampler2D uMainTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main() { oColor = texture(uMainTexture, vUv) * vColor; }
)glsl";

// Acts on the texture bound to the active unit, so it must follow the bind in Texture().
void SetOverlaySampling() {
    // No mipmaps: an atlas's mip levels would bleed neighbouring pictures into each other.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping stops linear filtering at a picture's border from mixing in the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Grows the buffer bound to the target, at least doubling it so that slowly growing lists seldom
// reallocate: capacity 1000 and a need of 1100 give 2000. Growing discards the old contents, so
// the caller must upload everything afterwards.
void EnsureBuffer(GLenum target, GLsizeiptr bytes, GLsizeiptr& capacity) {
    if (bytes <= capacity) return;
    capacity = std::max<GLsizeiptr>(bytes, capacity * 2);
    glBufferData(target, capacity, nullptr, GL_STREAM_DRAW);
}

}  // namespace

const ShaderSource kOverlayVertex{kOverlayVertexMain};
const ShaderSource kOverlayFragment{kOverlayFragmentMain};

// Returns the GL copy of a texture, uploading it on first use and again when its version changes.
// A result of 0 tells DrawOverlay to skip the batch.
GLuint OverlayGl::Texture(const platform::Texture& t) {
    const auto size = static_cast<std::size_t>(std::max(t.width(), 0)) * std::max(t.height(), 0) * 4;
    if (size == 0) return 0;
    OverlayTexture& g = textures[t.id()];
    // A new entry has no alive cell yet, so it is uploaded even if its default version happens to
    // match.
    if (g.version == t.version() && g.alive) return g.texture;
    // Version and cell are stored before the size check, so a texture with the wrong byte count is
    // logged once per version and not at each draw.
    g.version = t.version();
    g.alive = t.aliveCell();
    if (t.pixels().size() != size) {
        Log::Error("Texture '", t.name, "' has ", t.pixels().size(), " bytes for ", t.width(), "x",
                   t.height(), " pixels; the overlay skips it");
        if (g.texture) glDeleteTextures(1, &g.texture);
        g.texture = 0;
        return 0;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Tells GL that the rows follow each other without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.pixels().data());
    SetOverlaySampling();
    return g.texture;
}

// Frees the copies whose texture is gone. It asks the shared cell and never the texture itself,
// which may no longer exist.
void OverlayGl::Sweep() {
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.alive && it->second.alive->alive) {
            ++it;
            continue;
        }
        if (it->second.texture) glDeleteTextures(1, &it->second.texture);
        it = textures.erase(it);
    }
}

// Needs the GL context current; ~Renderer sees to that before it drops the state.
OverlayGl::~OverlayGl() {
    for (auto& [id, g] : textures) {
        if (g.texture) glDeleteTextures(1, &g.texture);
    }
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
}

}  // namespace detail

namespace {

// Runs once, at the first draw that has batches. The vertex array must be bound first, because it
// records the index buffer and the attribute layout set below; locations 0, 1 and 2 match the
// vertex shader.
void MakeOverlayBuffers(detail::OverlayGl& o) {
    glGenVertexArrays(1, &o.vao);
    glGenBuffers(1, &o.vbo);
    glGenBuffers(1, &o.ibo);
    glBindVertexArray(o.vao);
    glBindBuffer(GL_ARRAY_BUFFER, o.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, o.ibo);
    const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
}

// Replaces the whole contents of both buffers. Reallocation keeps the buffer names, so the layout
// recorded in the vertex array stays valid.
void UploadList(detail::OverlayGl& o, const OverlayDrawList& list) {
    glBindVertexArray(o.vao);
    // The vertex array does not remember this binding, so it is set again; the index buffer comes
    // back with the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, o.vbo);
    const auto vertexBytes = static_cast<GLsizeiptr>(list.vertices().size() * sizeof(OverlayVertex));
    detail::EnsureBuffer(GL_ARRAY_BUFFER, vertexBytes, o.vertexBytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, list.vertices().data());
    const auto indexBytes = static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t));
    detail::EnsureBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBytes, o.indexBytes);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indexBytes, list.indices().data());
}

// Whether a batch's indices lie inside the list and name vertices it holds.
bool BatchInRange(const OverlayDrawList& list, const OverlayBatch& b) {
    return b.texture && b.indexCount > 0 &&
           static_cast<std::size_t>(b.firstIndex) + b.indexCount <= list.indices().size();
}

}  // namespace

// Checks the list, sets the GL state, uploads the geometry and draws the batches in list order, so
// later ones cover earlier ones. Call it after Render, whose final blit overwrites the whole
// output.
void Renderer::DrawOverlay(const OverlayDrawList& list) {
    const auto begin = std::chrono::steady_clock::now();
    State& s = *state_;
    stats_.overlayDrawCalls = 0;
    context_.MakeCurrent();
    const int w = context_.width(), h = context_.height();
    const std::size_t vertexCount = list.vertices().size();
    // One bad index rejects the whole list, since GL would otherwise read beyond the vertex data.
    const bool indicesValid = std::all_of(list.indices().begin(), list.indices().end(),
                                          [&](std::uint32_t i) { return i < vertexCount; });
    if (!indicesValid) {
        Log::Error("Overlay: an index names a vertex the list does not hold; nothing drawn");
    } else if (!list.batches().empty() && w > 0 && h > 0) {
        detail::OverlayGl& o = s.overlay;
        if (!o.vao) MakeOverlayBuffers(o);
        context_.BindOutput();
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        // Quads and fans may wind either way on screen, so neither side is culled.
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives
        // 0.5 + 1 × 0.5 = 1, where the colour's factor would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UploadList(o, list);
        glUseProgram(s.overlayProgram.id());
        glUniform2f(s.overlayProgram[detail::Uniform::OverlaySize], static_cast<float>(w),
                    static_cast<float>(h));
        glUniform1i(s.overlayProgram[detail::Uniform::MainTexture], detail::kUnitMain);
        for (const OverlayBatch& b : list.batches()) {
            if (!BatchInRange(list, b)) continue;
            const GLuint texture = o.Texture(*b.texture);
            if (!texture) continue;
            // Selected after Texture(), which may have left the scratch unit active.
            glActiveTexture(GL_TEXTURE0 + detail::kUnitMain);
            glBindTexture(GL_TEXTURE_2D, texture);
            // The last argument is a byte offset into the index buffer: a first index of 6 becomes
            // 24.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) *
                                                         sizeof(std::uint32_t)));
            ++stats_.overlayDrawCalls;
        }
        // Unbound so that later index buffer binds cannot change the overlay's vertex array.
        glBindVertexArray(0);
        glDisable(GL_BLEND);
        // Depth test and culling stay off here; Render turns them on again through ResetGlState.
        glDepthMask(GL_TRUE);
        if (++o.drawsSinceSweep >= detail::kSweepIntervalDraws) {
            o.drawsSinceSweep = 0;
            o.Sweep();
        }
    }
    // Each call returns one pending error, so the loop empties them all. The counter is shared
    // with Render, which keeps the two together to eight reports.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (s.glErrorsReported++ < 8) Log::Error("Overlay: GL error ", static_cast<unsigned>(e));
    }
    stats_.overlayMicroseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count();
}

}  // namespace platform
