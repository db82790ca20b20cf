// The renderer's GLSL. Written in the subset GLSL 3.30 core and GLSL ES 3.00 share: no
// implicit int-to-float conversions, sized outputs with explicit locations, no texture
// borders. Colours arrive linear from the CPU; textures and vertex colours are sRGB and
// are converted here; the result goes back to sRGB for display.

#include "detail/gl_program.h"

namespace platform::detail {

namespace {

// ToLinear and ToDisplay use a plain 2.2 power and undo each other between 0 and 1: 0.5 becomes
// about 0.218 and comes back as 0.5. The lower clamp in each keeps pow away from negative bases,
// which GLSL leaves undefined. The upper clamp in ToDisplay cuts off light brighter than 1.
const char* const kColorChunk = R"glsl(
vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToDisplay(vec3 c) { return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2)); }
)glsl";

// One point or spot lamp on a surface point: its diffuse light, and the unit direction l
// toward it. position: xyz, w 1 / range^2; color: rgb linear times intensity, w cone scale;
// spot: xyz direction the lamp shines, w cone offset.
const char* const kLampChunk = R"glsl(
vec3 LampLight(vec4 position, vec4 color, vec4 spot, vec3 n, vec3 p, out vec3 l) {
    vec3 toLight = position.xyz - p;
    float d2 = max(dot(toLight, toLight), 1e-6);
    l = toLight * inversesqrt(d2);
    // f = (d / range)^2: an inverse-square-like falloff windowed to end at the range.
    float f = d2 * position.w;
    float window = clamp(1.0 - f * f, 0.0, 1.0);
    float falloff = window * window / (1.0 + 25.0 * f);
    float cone = clamp(dot(spot.xyz, -l) * color.w + spot.w, 0.0, 1.0);
    return color.rgb * (falloff * cone * max(dot(n, l), 0.0));
}
)glsl";

// Sun with its shadow, point and spot lights, hemisphere ambient, fog.
const char* const kLightingChunk = R"glsl(
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;   // toward the sun, unit
uniform vec3 uSunColor;       // linear, times intensity; zero without a sun
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightPosition[MAX_LIGHTS];  // xyz position, w 1 / range^2
uniform vec4 uLightColor[MAX_LIGHTS];     // rgb linear times intensity, w cone scale
uniform vec4 uLightSpot[MAX_LIGHTS];      // xyz direction the light shines, w cone offset
uniform sampler2DShadow uShadowMap;
uniform vec4 uShadowParams;  // x on, y strength, z texel size, w distance the shadow reaches (m)
uniform int uReceiveShadows;
uniform int uFogMode;        // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec4 uFogParams;     // x start (m), y end (m), z density (1/m)
uniform vec3 uFogColor;

float SunShadow(vec4 coord, vec3 p) {
    if (uShadowParams.x < 0.5 || uReceiveShadows == 0) return 1.0;
    vec3 c = coord.xyz / coord.w;
    if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Four filtered comparisons around the point: a soft 4x4-texel edge.
    float t = uShadowParams.z;
    float lit = texture(uShadowMap, vec3(c.xy + vec2(-0.75, -0.75) * t, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(0.75, -0.75) * t, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(-0.75, 0.75) * t, c.z));
    lit += texture(uShadowMap, vec3(c.xy + vec2(0.75, 0.75) * t, c.z));
    float shadow = uShadowParams.y * (1.0 - 0.25 * lit);
    // Fade out over the last fifth of the shadow's reach instead of ending at a line.
    float d = length(p - uCameraPosition);
    float fade = clamp((d - 0.8 * uShadowParams.w) / (0.2 * uShadowParams.w), 0.0, 1.0);
    return 1.0 - shadow * (1.0 - fade);
}

// vertexLight: what the cheap per-vertex lamps gave this point, diffuse only.
vec3 Shade(vec3 albedo, vec3 n, vec3 p, float smoothness, vec4 shadowCoord, vec3 vertexLight) {
    vec3 v = normalize(uCameraPosition - p);
    float shininess = exp2(10.0 * smoothness + 1.0);
    float gloss = smoothness * smoothness;
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 sun = uSunColor * (max(dot(n, uSunDirection), 0.0) * SunShadow(shadowCoord, p));
    diffuse += sun + vertexLight;
    vec3 highlight = sun * pow(max(dot(n, normalize(uSunDirection + v)), 0.0), shininess);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        vec3 c = LampLight(uLightPosition[i], uLightColor[i], uLightSpot[i], n, p, l);
        diffuse += c;
        highlight += c * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }
    return albedo * diffuse + highlight * gloss;
}

vec3 ApplyFog(vec3 c, vec3 p) {
    if (uFogMode == 0) return c;
    float d = length(p - uCameraPosition);
    float f;
    if (uFogMode == 1) {
        f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    } else if (uFogMode == 2) {
        f = 1.0 - exp(-uFogParams.z * d);
    } else {
        float k = uFogParams.z * d;
        f = 1.0 - exp(-k * k);
    }
    return mix(c, uFogColor, f);
}
)glsl";

// Shared by the standard and terrain fragment shaders. Each input they read must match an output
// of kStandardVertexMain by name and type, or linking fails.
const char* const kSurfaceInputsChunk = R"glsl(
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowCoord;
in vec3 vVertexLight;
uniform float uSmoothness;
layout(location = 0) out vec4 oColor;
)glsl";

// The attribute locations follow the order in which GpuCache::Mesh lays out a vertex. Only the
// shadow lookup is moved along the normal; the drawn position and the one used for lighting stay
// put. The lamp loop has a fixed bound with a break, so a count above MAX_VERTEX_LIGHTS can't
// index past the arrays. Texture coordinates are scaled before they are shifted: 0.5 with scale 4
// and offset 0.25 gives 2.25.
const char* const kStandardVertexMain = R"glsl(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;  // m along the normal, against shadow acne
uniform vec4 uUvTransform;          // xy scale, zw offset
uniform int uVertexLightCount;
uniform vec4 uVertexLightPosition[MAX_VERTEX_LIGHTS];  // as the per-pixel lights
uniform vec4 uVertexLightColor[MAX_VERTEX_LIGHTS];
uniform vec4 uVertexLightSpot[MAX_VERTEX_LIGHTS];
out vec3 vVertexLight;
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowCoord;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorldPosition = world.xyz;
    vNormal = n;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    vColor = aColor;
    vShadowCoord = uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    // Cheap lamps, lit at the vertices and blended across the triangle.
    vec3 lamps = vec3(0.0);
    for (int i = 0; i < MAX_VERTEX_LIGHTS; ++i) {
        if (i >= uVertexLightCount) break;
        vec3 l;
        lamps += LampLight(uVertexLightPosition[i], uVertexLightColor[i], uVertexLightSpot[i], n, world.xyz, l);
    }
    vVertexLight = lamps;
    gl_Position = uViewProj * world;
}
)glsl";

// The normal is normalised again because blending across a triangle shortens it, and is flipped on
// back faces. With uLit at 0 the albedo goes out without light or shadow, but emission and fog
// still apply. Fog is mixed in while colours are linear, so ToDisplay comes last. Alpha is fixed
// at 1; the texture's alpha has no effect.
const char* const kStandardFragmentMain = R"glsl(
uniform sampler2D uMainTexture;
uniform vec3 uBaseColor;  // linear
uniform vec3 uEmission;   // linear, times intensity
uniform int uLit;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 albedo = uBaseColor * ToLinear(texture(uMainTexture, vUv).rgb) * ToLinear(vColor.rgb);
    vec3 c = uLit != 0 ? Shade(albedo, n, vWorldPosition, uSmoothness, vShadowCoord, vVertexLight) : albedo;
    oColor = vec4(ToDisplay(ApplyFog(c + uEmission, vWorldPosition)), 1.0);
}
)glsl";

const char* const kTerrainFragmentMain = R"glsl(
uniform sampler2D uWeightMap;
uniform sampler2D uLayerTexture0;
uniform sampler2D uLayerTexture1;
uniform sampler2D uLayerTexture2;
uniform sampler2D uLayerTexture3;
uniform vec4 uLayerColor[4];   // rgb linear
uniform vec4 uLayerTiling[4];  // x repeats per metre
uniform vec3 uTerrainSize;     // m
void main() {
    vec4 w = texture(uWeightMap, vUv);
    float total = w.r + w.g + w.b + w.a;
    if (total < 1e-4) {
        w = vec4(1.0, 0.0, 0.0, 0.0);
        total = 1.0;
    }
    vec2 local = vUv * uTerrainSize.xz;
    vec3 albedo = w.r * uLayerColor[0].rgb * ToLinear(texture(uLayerTexture0, local * uLayerTiling[0].x).rgb);
    albedo += w.g * uLayerColor[1].rgb * ToLinear(texture(uLayerTexture1, local * uLayerTiling[1].x).rgb);
    albedo += w.b * uLayerColor[2].rgb * ToLinear(texture(uLayerTexture2, local * uLayerTiling[2].x).rgb);
    albedo += w.a * uLayerColor[3].rgb * ToLinear(texture(uLayerTexture3, local * uLayerTiling[3].x).rgb);
    vec3 c = Shade(albedo / total, normalize(vNormal), vWorldPosition, uSmoothness, vShadowCoord, vVertexLight);
    oColor = vec4(ToDisplay(ApplyFog(c, vWorldPosition)), 1.0);
}
)glsl";

// Reads only the position at location 0, so meshes uploaded for the standard shader can be drawn
// with it unchanged.
const char* const kDepthVertexMain = R"glsl(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)glsl";

// Depth is written without any code here, and having no output suits ShadowTarget, which has no
// colour attachment.
const char* const kDepthFragmentMain = R"glsl(
void main() {
}
)glsl";

// One triangle covering the viewport, made from the vertex number alone.
const char* const kSkyVertexMain = R"glsl(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)glsl";

const char* const kSkyFragmentMain = R"glsl(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uSkyZenith;   // linear
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec4 uSkyParams;   // x zenith exponent, y cosine of the sun disc's radius, z disc on
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
layout(location = 0) out vec4 oColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    vec3 c;
    if (dir.y >= 0.0) {
        c = mix(uSkyHorizon, uSkyZenith, pow(dir.y, uSkyParams.x));
    } else {
        // The ground colour is reached about 6 degrees below the horizon.
        c = mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 10.0, 0.0, 1.0));
    }
    float toSun = dot(dir, uSunDirection);
    float disc = smoothstep(uSkyParams.y, mix(uSkyParams.y, 1.0, 0.3), toSun);
    float glow = pow(max(toSun, 0.0), 64.0) * 0.3;
    c += uSunColor * ((4.0 * disc + glow) * uSkyParams.z);
    oColor = vec4(ToDisplay(c), 1.0);
}
)glsl";

}  // namespace

// The parts are compiled in this order, and GLSL needs a function declared before its use, so
// LampLight comes ahead of main. At half a lamp's range its f is 0.25, the window 0.9375 and the
// falloff about 0.12; at the full range it is 0.
const ShaderSource kStandardVertex{kLampChunk, kStandardVertexMain};
// LampLight has to precede Shade, which calls it. Smoothness sets both the width and the strength
// of the highlight in Shade: 0 gives none, as gloss is 0; 0.5 gives exponent 64 at a quarter
// strength; 1 gives 2048 at full strength.
const ShaderSource kStandardFragment{kColorChunk, kLampChunk, kLightingChunk, kSurfaceInputsChunk,
                                     kStandardFragmentMain};
// Gets the same sun shadow as the standard shader. With half the comparisons lit and a strength of
// 0.8, SunShadow returns 0.6 near the camera; at 90 m of a 100 m reach the fade is 0.5 and it
// returns 0.8.
const ShaderSource kTerrainFragment{kColorChunk, kLampChunk, kLightingChunk, kSurfaceInputsChunk,
                                    kTerrainFragmentMain};
const ShaderSource kDepthVertex{kDepthVertexMain};
const ShaderSource kDepthFragment{kDepthFragmentMain};
// Needs three vertices and no attributes: vertex numbers 0, 1 and 2 land at (-1, -1), (3, -1) and
// (-1, 3), which covers the viewport. Depth comes out as 1, the far plane.
const ShaderSource kSkyVertex{kSkyVertexMain};
const ShaderSource kSkyFragment{kColorChunk, kSkyFragmentMain};

}  // namespace platform::detail
