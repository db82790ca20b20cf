// One camera's pass: clear or sky, then the visible meshes and terrain chunks.

#include <algorithm>
#include <chrono>
#include <cmath>

#include <glm/gtc/type_ptr.hpp>

#include "detail/renderer_state.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain_renderer.h"

namespace platform::detail {

namespace {

void SetVec3(const Program& p, Uniform u, const Vector3& v) { glUniform3fv(p[u], 1, glm::value_ptr(v)); }
void SetVec4(const Program& p, Uniform u, const Vector4& v) { glUniform4fv(p[u], 1, glm::value_ptr(v)); }
// glm stores matrices column by column, the layout GL reads, so the transpose flag stays GL_FALSE.
void SetMat4(const Program& p, Uniform u, const Matrix4& m) {
    glUniformMatrix4fv(p[u], 1, GL_FALSE, glm::value_ptr(m));
}

// The lights this camera uses among those reaching into its view: per pixel the ForcePixel
// ones first, then the nearest; per vertex the nearest ForceVertex ones. Each list within
// its budget.
void PickLights(Renderer::State& s, const ViewSetup& view, int maxLights, int maxVertexLights) {
    // Both lists hold pointers into s.lights, so that list must not grow or be refilled between
    // this call and the end of the camera's draws.
    s.passLights.clear();
    s.passVertexLights.clear();
    for (const LightItem& l : s.lights) {
        // A spot light is tested as the full sphere of its range, without regard to its cone, so
        // one pointing away from the view can still take a place in the budget.
        if (!view.frustum.IntersectsSphere(l.position, l.light->range)) continue;
        (l.light->renderMode == LightRenderMode::ForceVertex ? s.passVertexLights : s.passLights)
            .push_back(&l);
    }
    // The budget comes from the editable quality level. Clamping it to the shader's array size
    // means a level asking for 40 lights still keeps at most kMaxLocalLights, and a negative one
    // keeps none.
    const auto keepBest = [&](std::vector<const LightItem*>& list, int budget, int most) {
        const std::size_t keep =
            std::min<std::size_t>(list.size(), static_cast<std::size_t>(std::clamp(budget, 0, most)));
        // Just the first keep entries need to be in order, since the resize below drops the rest.
        std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(keep), list.end(),
                          [&](const LightItem* a, const LightItem* b) {
                              // In the vertex list no light is ForcePixel, so this test is a tie
                              // there and distance alone decides.
                              const bool importantA = a->light->renderMode == LightRenderMode::ForcePixel;
                              const bool importantB = b->light->renderMode == LightRenderMode::ForcePixel;
                              if (importantA != importantB) return importantA;
                              return glm::length(a->position - view.position) <
                                     glm::length(b->position - view.position);
                          });
        list.resize(keep);
    };
    keepBest(s.passLights, maxLights, kMaxLocalLights);
    keepBest(s.passVertexLights, maxVertexLights, kMaxVertexLights);
}

// Fills the three arrays of one light list and returns its count.
template <std::size_t N>
int PackLights(const std::vector<const LightItem*>& lights, std::array<Vector4, N>& position,
               std::array<Vector4, N>& colour, std::array<Vector4, N>& cone) {
    // The caller zeroes the arrays, so slots past the count hold zeros rather than lights of an
    // earlier pass.
    const int count = static_cast<int>(std::min(lights.size(), N));
    for (int i = 0; i < count; ++i) {
        const LightItem& item = *lights[static_cast<std::size_t>(i)];
        const Light& l = *item.light;
        // The w slot carries the inverse squared range: a range of 10 gives 0.01. CollectLights
        // drops point and spot lights without a positive range, so this cannot divide by zero.
        position[i] = Vector4(item.position, 1.0f / (l.range * l.range));
        // Cone: clamp(cosAngle * scale + offset) runs from 0 at the outer edge to 1 inside
        // the inner angle; a point light has scale 0 and offset 1.
        float scale = 0.0f, offset = 1.0f;
        if (l.type == LightType::Spot) {
            // Worked case: spotAngle 60 and innerSpotAngle 30 give cosines 0.866 and 0.966 of the
            // half angles, so scale is about 10.01 and offset about -8.67. A direction 30 degrees
            // off the axis then yields 0 and one 15 degrees off yields 1.
            const float outer = std::clamp(l.spotAngle, 0.1f, 179.0f);
            const float cosOuter = std::cos(glm::radians(outer * 0.5f));
            const float cosInner = std::cos(glm::radians(std::clamp(l.innerSpotAngle, 0.0f, outer) * 0.5f));
            // With equal inner and outer angles the difference is 0; the floor limits scale to
            // 1000, which leaves a very narrow soft edge instead of a division by zero.
            scale = 1.0f / std::max(cosInner - cosOuter, 1e-3f);
            offset = -cosOuter * scale;
        }
        // The cone's scale and offset travel in the spare w slots of colour and direction, so a
        // light fits in three vectors.
        colour[i] = Vector4(ToLinear(l.color) * l.intensity, scale);
        cone[i] = Vector4(item.direction, offset);
    }
    return count;
}

// Uploads whole arrays whatever the count, so the uniforms have a fixed size and the unused tail
// is zero. PackLights returns the count that tells how many entries are real.
void SetLightUniforms(const Renderer::State& s, const Program& p) {
    std::array<Vector4, kMaxLocalLights> position{}, colour{}, cone{};
    glUniform1i(p[Uniform::LightCount], PackLights(s.passLights, position, colour, cone));
    glUniform4fv(p[Uniform::LightPosition], kMaxLocalLights, glm::value_ptr(position[0]));
    glUniform4fv(p[Uniform::LightColor], kMaxLocalLights, glm::value_ptr(colour[0]));
    glUniform4fv(p[Uniform::LightSpot], kMaxLocalLights, glm::value_ptr(cone[0]));
    std::array<Vector4, kMaxVertexLights> vPosition{}, vColour{}, vCone{};
    glUniform1i(p[Uniform::VertexLightCount], PackLights(s.passVertexLights, vPosition, vColour, vCone));
    glUniform4fv(p[Uniform::VertexLightPosition], kMaxVertexLights, glm::value_ptr(vPosition[0]));
    glUniform4fv(p[Uniform::VertexLightColor], kMaxVertexLights, glm::value_ptr(vColour[0]));
    glUniform4fv(p[Uniform::VertexLightSpot], kMaxVertexLights, glm::value_ptr(vCone[0]));
}

// Sends what stays the same for a whole camera pass. glUniform calls write to the program in use,
// so p must already be bound, as DrawVisible does before calling this. PickLights must have run
// for this camera too.
void SetPassUniforms(const Renderer::State& s, const Program& p, const ViewSetup& view) {
    const RenderSettings& rs = RenderSettings::current();
    SetMat4(p, Uniform::ViewProj, view.viewProjection);
    SetVec3(p, Uniform::CameraPosition, view.position);
    SetVec3(p, Uniform::SunDirection, s.sunDirection);
    SetVec3(p, Uniform::SunColor, s.sunColor);
    SetVec3(p, Uniform::AmbientSky, ToLinear(rs.ambientSkyColor) * rs.ambientIntensity);
    SetVec3(p, Uniform::AmbientGround, ToLinear(rs.ambientGroundColor) * rs.ambientIntensity);
    SetLightUniforms(s, p);
    const ShadowSetup& sh = s.shadow;
    SetMat4(p, Uniform::ShadowMatrix, sh.shadowMatrix);
    glUniform1f(p[Uniform::ShadowNormalOffset], sh.active ? sh.normalOffset : 0.0f);
    // The first component switches shadows on or off. FitShadow can leave the distance at or below
    // 0 when it gives up, so the floor keeps the value positive.
    SetVec4(p, Uniform::ShadowParams,
            Vector4(sh.active ? 1.0f : 0.0f, sh.strength, sh.texelUv, std::max(sh.distance, 1e-3f)));
    // 0 means no fog, so the modes are shifted up by one: the mode with enum value 0 is sent as 1.
    glUniform1i(p[Uniform::FogMode], rs.fog ? static_cast<int>(rs.fogMode) + 1 : 0);
    SetVec4(p, Uniform::FogParams, Vector4(rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity, 0.0f));
    SetVec3(p, Uniform::FogColor, ToLinear(rs.fogColor));
}

// Draws the background as a single triangle before any mesh. The inverse view-projection lets
// points on the screen be turned back into directions in the world.
void DrawSky(const Renderer::State& s, const ViewSetup& view, RenderStats& stats) {
    const RenderSettings& rs = RenderSettings::current();
    const Program& p = s.sky;
    glUseProgram(p.id());
    SetMat4(p, Uniform::InverseViewProj, glm::inverse(view.viewProjection));
    SetVec3(p, Uniform::CameraPosition, view.position);
    SetVec3(p, Uniform::SkyZenith, ToLinear(rs.skyZenithColor));
    SetVec3(p, Uniform::SkyHorizon, ToLinear(rs.skyHorizonColor));
    SetVec3(p, Uniform::SkyGround, ToLinear(rs.skyGroundColor));
    // sunDiscSize is the full angle across the disc in degrees, so half of it goes into the
    // cosine: a size of 2 gives cos(1 degree), about 0.99985.
    const float discCos = std::cos(glm::radians(std::max(rs.sunDiscSize, 0.01f) * 0.5f));
    // The disc needs both the setting and a sun found by CollectLights; without one, sunDirection
    // may still be that of an earlier frame.
    SetVec4(p, Uniform::SkyParams,
            Vector4(std::max(rs.skyExponent, 1e-3f), discCos, rs.sunDisc && s.sun ? 1.0f : 0.0f, 0.0f));
    SetVec3(p, Uniform::SunDirection, s.sunDirection);
    SetVec3(p, Uniform::SunColor, s.sunColor);
    // With no depth test or depth writes the sky leaves the cleared depth as it is, so whatever is
    // drawn afterwards covers it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // DrawVisible sets none of these depth states itself and assumes culling is on when it starts,
    // so they have to be put back here.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    stats.drawCalls += 1;
    stats.triangles += 1;
}

// glClear ignores the viewport but obeys the scissor box. DrawCamera sets that box first, which
// keeps one camera from wiping another's part of the target.
void Clear(const Camera& camera) {
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor: {
            const Color c = camera.backgroundColor;
            glClearColor(c.x, c.y, c.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Skybox clears depth alone because DrawSky paints the colour straight after. Depth shares
        // the case but gets no sky, so it draws over the picture of the cameras before it.
        case CameraClearFlags::Skybox:
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
}

// Resolves all the textures before binding one to a unit. If a lookup has to upload and bind a
// texture of its own, it then cannot displace a binding made below.
void SetTerrainUniforms(Renderer::State& s, const Program& p, const TerrainRenderer& t) {
    std::array<Vector4, 4> colour{}, tiling{};
    std::array<GLuint, 4> textures{};
    for (std::size_t k = 0; k < 4; ++k) {
        // Slots without a layer take the values of a default TerrainLayer, so all four are written
        // and nothing remains from a terrain drawn earlier. Layers past the fourth are ignored.
        const bool has = k < t.layers.size();
        const TerrainLayer layer = has ? t.layers[k] : TerrainLayer{};
        colour[k] = Vector4(ToLinear(layer.color), 1.0f);
        // Sent as repeats per unit of length: a tileSize of 4 becomes 0.25. The floor guards
        // against a tile size of 0.
        tiling[k] = Vector4(1.0f / std::max(layer.tileSize, 1e-3f), 0.0f, 0.0f, 0.0f);
        textures[k] = s.cache.Texture(layer.texture);
    }
    const GLuint weights = s.cache.Texture(t.weightMap());
    glUniform4fv(p[Uniform::LayerColor], 4, glm::value_ptr(colour[0]));
    glUniform4fv(p[Uniform::LayerTiling], 4, glm::value_ptr(tiling[0]));
    SetVec3(p, Uniform::TerrainSize, t.size());
    SetVec4(p, Uniform::UvTransform, Vector4(1.0f, 1.0f, 0.0f, 0.0f));  // weight-map coordinates as built
    glUniform1f(p[Uniform::Smoothness], t.smoothness);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, weights);
    for (GLint k = 0; k < 4; ++k) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(kUnitLayers + k));
        glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(k)]);
    }
}

void SetMaterialUniforms(Renderer::State& s, const Program& p, const Material& m) {
    SetVec3(p, Uniform::BaseColor, ToLinear(m.color));
    SetVec3(p, Uniform::Emission, ToLinear(m.emissionColor) * std::max(0.0f, m.emissionIntensity));
    // A render texture's rows run bottom-up as GL drew them; flip v so its top shows at v = 0
    // like every other texture.
    if (m.texture && m.texture->isRenderTarget()) {
        // The transformed v becomes 1 - (v * scale + offset), so tiling and offset still act as
        // they do for other textures. With scale 1 and offset 0, v = 0 maps to 1 and v = 1 maps to
        // 0.
        SetVec4(p, Uniform::UvTransform,
                Vector4(m.textureScale.x, -m.textureScale.y, m.textureOffset.x, 1.0f - m.textureOffset.y));
    } else {
        SetVec4(p, Uniform::UvTransform, Vector4(m.textureScale, m.textureOffset));
    }
    glUniform1i(p[Uniform::Lit], m.lit ? 1 : 0);
    glUniform1f(p[Uniform::Smoothness], std::clamp(m.smoothness, 0.0f, 1.0f));
    const GLuint texture = s.cache.Texture(m.texture);
    glActiveTexture(GL_TEXTURE0 + kUnitMain);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Terrain first, then grouped by material and mesh so state changes stay few.
void SortVisible(Renderer::State& s) {
    // Sorts indices into s.items, so the large DrawItem records stay put. Materials and terrains
    // are ordered by address: that groups equal ones together but gives no meaningful draw order.
    // std::less is used because a plain < on pointers to unrelated objects has no guaranteed
    // order.
    std::sort(s.visible.begin(), s.visible.end(), [&](std::uint32_t a, std::uint32_t b) {
        const DrawItem& x = s.items[a];
        const DrawItem& y = s.items[b];
        if ((x.terrain != nullptr) != (y.terrain != nullptr)) return x.terrain != nullptr;
        if (x.material != y.material) return std::less<>()(x.material, y.material);
        if (x.terrain != y.terrain) return std::less<>()(x.terrain, y.terrain);
        // Items with the same mesh end up next to each other within a material.
        return x.gpu->vao < y.gpu->vao;
    });
}

// Rebuilds s.visible for one camera from the items gathered once per frame. An item failing
// several tests still counts as one culled object.
void CullItems(Renderer::State& s, const Camera& camera, const ViewSetup& view, float drawDistance,
               RenderStats& stats) {
    s.visible.clear();
    for (std::uint32_t i = 0; i < s.items.size(); ++i) {
        const DrawItem& item = s.items[i];
        // Masking with 31 keeps the shift within the 32 bits, as a larger shift is undefined;
        // layer 33 would test bit 1.
        const bool inMask = (camera.cullingMask & (1u << (item.layer & 31))) != 0;
        // Distance is measured to the bounds, not the centre, so a large mesh stays as long as its
        // nearest part is in reach.
        const bool inReach = item.terrain || DistanceToBounds(item.bounds, view.position) <= drawDistance;
        if (inMask && inReach && view.frustum.Intersects(item.bounds)) {
            s.visible.push_back(i);
        } else {
            ++stats.objectsCulled;
        }
    }
    SortVisible(s);
}

// Walks the sorted list and sends state just when it differs from the previous item. It relies on
// SortVisible for few changes, but the picture is correct in any order.
void DrawVisible(Renderer::State& s, const ViewSetup& view, RenderStats& stats) {
    const Material* boundMaterial = nullptr;
    const TerrainRenderer* boundTerrain = nullptr;
    Program* bound = nullptr;
    // Must match the GL state on entry: DrawShadowMap and DrawSky both leave face culling on.
    bool culling = true;
    for (const std::uint32_t index : s.visible) {
        const DrawItem& item = s.items[index];
        Program& p = item.terrain ? s.terrain : s.standard;
        if (&p != bound) {
            glUseProgram(p.id());
            bound = &p;
            // Material and terrain uniforms belong to a program, and both kinds use the main
            // texture unit, so a switch of program forces them to be sent again.
            boundMaterial = nullptr;
            boundTerrain = nullptr;
            // Uniform values stay in a program while another is in use. Comparing serials
            // therefore sends the pass values once per program and camera, however often the
            // programs alternate.
            if (p.passSerial != s.passSerial) {
                SetPassUniforms(s, p, view);
                p.passSerial = s.passSerial;
            }
        }
        if (item.terrain && item.terrain != boundTerrain) {
            SetTerrainUniforms(s, p, *item.terrain);
            boundTerrain = item.terrain;
        } else if (item.material && item.material != boundMaterial) {
            SetMaterialUniforms(s, p, *item.material);
            boundMaterial = item.material;
        }
        // Terrain chunks carry no material and so are drawn single-sided.
        const bool wantCulling = !(item.material && item.material->doubleSided);
        if (wantCulling != culling) {
            wantCulling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            culling = wantCulling;
        }
        SetMat4(p, Uniform::Model, item.model);
        glUniformMatrix3fv(p[Uniform::NormalMatrix], 1, GL_FALSE, glm::value_ptr(item.normalMatrix));
        glUniform1i(p[Uniform::ReceiveShadows], item.receiveShadows ? 1 : 0);
        glBindVertexArray(item.gpu->vao);
        // The null pointer is an offset of 0 into the index buffer that the vertex array
        // remembers.
        glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.objectsDrawn;
        stats.triangles += item.triangles;
    }
    // Leaves culling on for the next camera, whose DrawVisible starts from that assumption.
    if (!culling) glEnable(GL_CULL_FACE);
}

}  // namespace

// Draws one camera into its part of the target. The frame's items, lights, body corrections and
// shadow map must be ready before the call; the lists of visible items and picked lights are made
// anew here.
void DrawCamera(Renderer::State& s, const Camera& camera, const TargetView& target,
                const RenderQuality& quality, RenderStats& stats) {
    const Vector4 r = camera.rect;
    // Rounds edges rather than sizes, so neighbouring cameras meet without a gap or overlap. On a
    // width of 1281, rects 0 to 0.5 and 0.5 to 1 both put the shared edge at pixel 641, giving
    // widths of 641 and 640.
    const auto edge = [](float f, int size) {
        return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * size));
    };
    const int x0 = edge(r.x, target.width), y0 = edge(r.y, target.height);
    const int x1 = edge(r.x + r.z, target.width), y1 = edge(r.y + r.w, target.height);
    // A rect that is empty, or wholly outside the target after clamping, draws nothing and is not
    // counted in camerasRendered.
    if (x1 <= x0 || y1 <= y0) return;

    const ViewSetup view = CameraView(s, camera);
    // A new serial makes the pass uniforms held by both programs stale, so DrawVisible sends them
    // again for this view.
    ++s.passSerial;
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(x0, y0, x1 - x0, y1 - y0);
    glScissor(x0, y0, x1 - x0, y1 - y0);
    glEnable(GL_SCISSOR_TEST);
    Clear(camera);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky(s, view, stats);

    // Times just the picking, culling and sorting; the clear and sky calls above and the draws
    // below stay out. The sum runs over all cameras.
    const auto prepare = std::chrono::steady_clock::now();
    PickLights(s, view, quality.maxLocalLights, quality.maxVertexLights);
    stats.localLights = static_cast<int>(s.passLights.size());
    stats.vertexLights = static_cast<int>(s.passVertexLights.size());
    CullItems(s, camera, view, quality.drawDistance, stats);
    stats.prepareMicroseconds +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - prepare).count();
    glActiveTexture(GL_TEXTURE0 + kUnitShadow);
    // Without an active shadow a stand-by texture is bound, so the unit does not keep one from an
    // earlier pass.
    glBindTexture(GL_TEXTURE_2D, s.shadow.active ? s.shadowMap.depth : s.cache.emptyShadow());
    DrawVisible(s, view, stats);
    // Left on, the scissor box would also cut later clears, such as that of the shadow map in the
    // next frame.
    glDisable(GL_SCISSOR_TEST);
    ++stats.camerasRendered;
}

}  // namespace platform::detail
