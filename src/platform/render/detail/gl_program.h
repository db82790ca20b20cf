#pragma once
// Inside of the render layer: GLSL programs and the uniforms they read.
// Only src/platform/render includes this.
//
// Every program's uniforms come from one table (Uniform below), resolved once after
// linking; a program that lacks one gets location -1, which GL ignores. Shader sources are
// written in the subset GLSL 3.30 and GLSL ES 3.00 share; the prefix adds the version line
// and, for ES, the precision qualifiers.

#include <array>
#include <string>
#include <vector>

#include "detail/gl.h"

namespace platform::detail {

inline constexpr int kMaxLocalLights = 16;  ///< size of the per-pixel light arrays in the shaders
inline constexpr int kMaxVertexLights = 8;  ///< size of the per-vertex light arrays

enum class Uniform {
    Model,
    NormalMatrix,
    ViewProj,
    ShadowMatrix,
    ShadowNormalOffset,
    UvTransform,
    CameraPosition,
    BaseColor,
    Emission,
    Lit,
    ReceiveShadows,
    Smoothness,
    MainTexture,
    SunDirection,
    SunColor,
    AmbientSky,
    AmbientGround,
    LightCount,
    LightPosition,
    LightColor,
    LightSpot,
    VertexLightCount,
    VertexLightPosition,
    VertexLightColor,
    VertexLightSpot,
    ShadowMap,
    ShadowParams,
    FogMode,
    FogParams,
    FogColor,
    TerrainSize,
    WeightMap,
    LayerTexture0,
    LayerTexture1,
    LayerTexture2,
    LayerTexture3,
    LayerColor,
    LayerTiling,
    InverseViewProj,
    SkyZenith,
    SkyHorizon,
    SkyGround,
    SkyParams,
    OverlaySize,
    Count
};

// Texture units, fixed for every program.
inline constexpr GLint kUnitMain = 0;    ///< material texture, or the terrain's weight map
inline constexpr GLint kUnitLayers = 1;  ///< terrain layers 1 to 4
inline constexpr GLint kUnitShadow = 5;

std::string ShaderPrefix(bool es);

// One stage's source as the pieces it is put together from (shared chunks, then its main).
struct ShaderSource {
    std::vector<const char*> parts;
    ShaderSource(std::initializer_list<const char*> p) : parts(p) {}
};

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; on failure `error` holds the driver's log naming the program.
    bool Build(const char* name, const std::string& prefix, const ShaderSource& vertex,
               const ShaderSource& fragment, std::string& error);
    GLuint id() const { return id_; }
    GLint operator[](Uniform u) const { return locations_[static_cast<std::size_t>(u)]; }

    // Which pass this program's per-pass uniforms were last set for.
    unsigned passSerial = 0;

private:
    GLuint id_ = 0;
    std::array<GLint, static_cast<std::size_t>(Uniform::Count)> locations_{};
};

// The sources, in gl_shaders.cpp.
extern const ShaderSource kStandardVertex;
extern const ShaderSource kStandardFragment;
extern const ShaderSource kTerrainFragment;
extern const ShaderSource kDepthVertex;
extern const ShaderSource kDepthFragment;
extern const ShaderSource kSkyVertex;
extern const ShaderSource kSkyFragment;
// In overlay_gl.cpp.
extern const ShaderSource kOverlayVertex;
extern const ShaderSource kOverlayFragment;

}  // namespace platform::detail
