/*
 * Turns pieces of GLSL into a linked OpenGL program and finds its uniforms. Build compiles the two
 * stages through Compile, with the caller's prefix in front of the source, links them, then fills
 * locations_ in the order of kUniformNames and points the samplers at their texture units. A
 * failing step returns false, with an error text that carries GL's own log from InfoLog. All of it
 * needs a current GL context.
 */
#include <algorithm>
#include <iterator>
#include <vector>

#include "detail/gl_program.h"

namespace platform::detail {

namespace {

// GLSL names, in the order of the Uniform enumeration.
constexpr const char* kUniformNames[] = {
    "uModel",
    "uNormalMatrix",
    "uViewProj",
    "uShadowMatrix",
    "uShadowNormalOffset",
    "uUvTransform",
    "uCameraPosition",
    "uBaseColor",
    "uEmission",
    "uLit",
    "uReceiveShadows",
    "uSmoothness",
    "uMainTexture",
    "uSunDirection",
    "uSunColor",
    "uAmbientSky",
    "uAmbientGround",
    "uLightCount",
    "uLightPosition",
    "uLightColor",
    "uLightSpot",
    "uVertexLightCount",
    "uVertexLightPosition",
    "uVertexLightColor",
    "uVertexLightSpot",
    "uShadowMap",
    "uShadowParams",
    "uFogMode",
    "uFogParams",
    "uFogColor",
    "uTerrainSize",
    "uWeightMap",
    "uLayerTexture0",
    "uLayerTexture1",
    "uLayerTexture2",
    "uLayerTexture3",
    "uLayerColor",
    "uLayerTiling",
    "uInverseViewProj",
    "uSkyZenith",
    "uSkyHorizon",
    "uSkyGround",
    "uSkyParams",
    "uOverlaySize",
};
// Compares only the counts: a name in the wrong place still compiles, and then sets another
// uniform.
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(Uniform::Count));

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length GL reports includes the terminator and is 0 without a log; at least one zeroed
    // char keeps this a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log.data();
}

GLuint Compile(GLenum stage, const std::string& prefix, const ShaderSource& source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // The prefix goes first because #version must come before any other code in a GLSL source.
    std::vector<const char*> parts{prefix.c_str()};
    parts.insert(parts.end(), source.parts.begin(), source.parts.end());
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.data(), nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string ShaderPrefix(bool es) {
    std::string prefix = es ? "#version 300 es\n"
                              "precision highp float;\n"
                              "precision highp int;\n"
                              "precision highp sampler2D;\n"
                              "precision highp sampler2DShadow;\n"
                            : "#version 330 core\n";
    // The GLSL array sizes come from the C++ constants, so both sides agree on how many lamps fit.
    prefix += "#define MAX_LIGHTS " + std::to_string(kMaxLocalLights) + "\n";
    prefix += "#define MAX_VERTEX_LIGHTS " + std::to_string(kMaxVertexLights) + "\n";
    return prefix;
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::Build(const char* name, const std::string& prefix, const ShaderSource& vertex,
                    const ShaderSource& fragment, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, prefix, vertex, error);
    const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, prefix, fragment, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string(name) + " program, " + error;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // The shaders are still attached, so GL only flags them here and frees them when the program
    // is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string(name) + " program, linking: " + InfoLog(id_, true);
        glDeleteProgram(id_);
        id_ = 0;
        return false;
    }
    // A uniform the program doesn't use gets -1, a location glUniform calls ignore, so one table
    // serves programs with different uniforms.
    for (std::size_t i = 0; i < locations_.size(); ++i)
        locations_[i] = glGetUniformLocation(id_, kUniformNames[i]);
    // Samplers read fixed units.
    glUseProgram(id_);
    glUniform1i((*this)[Uniform::MainTexture], kUnitMain);
    // Can share the main texture's unit because the terrain shader has no uMainTexture and the
    // standard one no uWeightMap.
    glUniform1i((*this)[Uniform::WeightMap], kUnitMain);
    // Relies on the four layer enumerators standing in a row: k = 2 reaches LayerTexture2 and unit
    // kUnitLayers + 2.
    for (int k = 0; k < 4; ++k) {
        glUniform1i((*this)[static_cast<Uniform>(static_cast<int>(Uniform::LayerTexture0) + k)],
                    kUnitLayers + k);
    }
    glUniform1i((*this)[Uniform::ShadowMap], kUnitShadow);
    return true;
}

}  // namespace platform::detail
