/*
 * Keeps GPU copies of meshes and textures, and the framebuffers to draw into. GpuCache looks an
 * object up by its id, uploads it when its version differs from the stored one, and otherwise
 * hands back what is there; Sweep later frees entries whose source object is gone. An invalid mesh
 * comes back with no indices and a missing texture as plain white, so a draw can go on.
 * FrameTarget and ShadowTarget own their GL names and reallocate only when the size changes.
 * Everything here, destructors included, needs the GL context current.
 */
#include <vector>

#include "detail/gl_program.h"
#include "detail/gl_resources.h"
#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform::detail {

namespace {

// Uploads bind here so they never disturb the units a draw has set up.
constexpr GLenum kScratchUnit = GL_TEXTURE0 + 7;

// Interleaved vertex: position 3, normal 3, uv 2, colour 4 floats.
constexpr GLsizei kVertexFloats = 12;

// Works on the texture bound to the active unit, so callers bind first. Mipmap filtering is chosen
// only when the levels exist, as a texture lacking them would be incomplete; Trilinear without
// mipmaps becomes plain linear.
void SetSampling(TextureFilter filter, TextureWrap wrap, bool mipmaps) {
    const GLint mag = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    GLint min = mag;
    if (filter == TextureFilter::Trilinear && mipmaps) min = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
}

// A depth texture read through a shadow sampler: filtered comparisons against it.
void MakeShadowTexture(GLuint texture, int size, const void* data) {
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 data);
    // With comparison on, linear filtering blends neighbouring pass or fail results, so one lookup
    // can return a value between 0 and 1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Relies on Valid() having passed, since a non-empty attribute array is indexed for each vertex
// without a check. Missing normals become up, missing uv zero and missing colours white, so the
// vertex layout is the same for each mesh.
void Interleave(const platform::Mesh& m, std::vector<float>& out) {
    out.resize(m.vertices.size() * kVertexFloats);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        float* v = &out[i * kVertexFloats];
        const Vector3 n = m.normals.empty() ? kVectorUp : m.normals[i];
        const Vector2 uv = m.uv.empty() ? Vector2(0.0f) : m.uv[i];
        const Color c = m.colors.empty() ? Color(1.0f) : m.colors[i];
        const float values[kVertexFloats] = {
            m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, n.x, n.y, n.z, uv.x, uv.y, c.x, c.y, c.z, c.w};
        std::copy(values, values + kVertexFloats, v);
    }
}

void DeleteTexture(GpuTexture& g) {
    if (g.texture) glDeleteTextures(1, &g.texture);
    if (g.depth) glDeleteRenderbuffers(1, &g.depth);
    if (g.fbo) glDeleteFramebuffers(1, &g.fbo);
    g.texture = g.depth = g.fbo = 0;
}

void DeleteMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

}  // namespace

// Keeps the same three names and replaces only their storage, which loses the old picture. A real
// resize leaves fbo bound while the early return leaves the binding alone, so callers have to bind
// the target they want themselves.
void FrameTarget::Resize(int w, int h) {
    if (fbo && w == width && h == height) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glGenRenderbuffers(1, &depth);
    }
    width = w;
    height = h;
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
}

FrameTarget::~FrameTarget() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
}

void ShadowTarget::Resize(int texels) {
    if (fbo && texels == size) return;
    if (!fbo) {
        glGenFramebuffers(1, &fbo);
        glGenTextures(1, &depth);
    }
    size = texels;
    MakeShadowTexture(depth, texels, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // No colour is attached, so the draw and read buffers are turned off; desktop GL 3.3 would
    // otherwise call the framebuffer incomplete. Both settings stay with this framebuffer.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

ShadowTarget::~ShadowTarget() {
    if (!fbo) return;
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &depth);
}

GpuCache::GpuCache() {
    // Sampling this texel gives 1 in each channel, so a colour multiplied by it is unchanged.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(TextureFilter::Point, TextureWrap::Repeat, false);
    // All bits set is depth 1.0, so a reference depth up to 1 passes the comparison and counts as
    // lit.
    const GLuint farthest = 0xFFFFFFFFu;
    glGenTextures(1, &emptyShadow_);
    MakeShadowTexture(emptyShadow_, 1, &farthest);
}

GpuCache::~GpuCache() {
    for (auto& [id, g] : meshes_) DeleteMesh(g);
    for (auto& [id, g] : textures_) DeleteTexture(g);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &emptyShadow_);
}

// Returns the GPU copy, uploading it first when the version has changed. An upload leaves the
// mesh's vertex array bound; a cached hit binds nothing.
GpuMesh& GpuCache::Mesh(const std::shared_ptr<platform::Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
    if (g.version == mesh->version()) return g;
    // Recorded before the check, so a broken mesh is reported once per version and not at each
    // draw.
    g.version = mesh->version();
    g.source = mesh;
    g.indexCount = 0;
    if (!mesh->Valid()) {
        Log::Error("Mesh '", mesh->name,
                   "' has indices out of range or attribute arrays of the wrong length; not drawn");
        return g;
    }
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The index buffer binding is part of the vertex array's state, which is why the upload
        // below rebinds only the array buffer by hand.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = kVertexFloats * sizeof(float);
        const GLint sizes[] = {3, 3, 2, 4};
        std::size_t offset = 0;
        for (GLuint a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
            // The byte offsets come to 0, 12, 24 and 32, within a stride of 48; the attribute
            // numbers match the layout locations in the vertex shaders.
            offset += static_cast<std::size_t>(sizes[a]) * sizeof(float);
        }
    }
    std::vector<float> vertices;
    Interleave(*mesh, vertices);
    const GLenum usage = mesh->dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 usage);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return g;
}

GLuint GpuCache::Texture(const std::shared_ptr<platform::Texture>& t) {
    if (!t) return white_;
    if (t->isRenderTarget()) return Target(std::static_pointer_cast<RenderTexture>(t)).texture;
    if (t->width() <= 0 || t->height() <= 0) return white_;
    GpuTexture& g = textures_[t->id()];
    if (g.version == t->version()) return g.texture ? g.texture : white_;
    g.version = t->version();
    g.source = t;
    // Widened before multiplying so that large sizes don't overflow int. A 4x4 texture must have
    // exactly 64 bytes, since glTexImage2D would read past a shorter buffer.
    if (t->pixels().size() != static_cast<std::size_t>(t->width()) * t->height() * 4) {
        Log::Error("Texture '", t->name, "' has ", t->pixels().size(), " bytes for ", t->width(), "x",
                   t->height(), " pixels; drawn white");
        return white_;
    }
    if (!g.texture) glGenTextures(1, &g.texture);
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    const bool mipmaps = t->filter == TextureFilter::Trilinear;
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // Filter and wrap are applied only along with an upload, so a change to them shows once
    // version() changes too.
    SetSampling(t->filter, t->wrap, mipmaps);
    g.width = t->width();
    g.height = t->height();
    return g.texture;
}

GpuTexture& GpuCache::Target(const std::shared_ptr<RenderTexture>& t) {
    GpuTexture& g = textures_[t->id()];
    g.source = t;
    const int w = std::max(1, t->width()), h = std::max(1, t->height());
    if (g.fbo && g.width == w && g.height == h) return g;
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenTextures(1, &g.texture);
        glGenRenderbuffers(1, &g.depth);
    }
    g.width = w;
    g.height = h;
    glActiveTexture(kScratchUnit);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // Null data allocates storage with undefined contents, so the target has to be cleared or
    // fully drawn before it is read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    SetSampling(t->filter, t->wrap, false);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    return g;
}

// Entries hold weak references, so the cache doesn't keep an object alive; its GL names are freed
// here or in the destructor, not at the moment the object dies.
void GpuCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        DeleteMesh(it->second);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.source.expired()) {
            ++it;
            continue;
        }
        DeleteTexture(it->second);
        it = textures_.erase(it);
    }
}

}  // namespace platform::detail
