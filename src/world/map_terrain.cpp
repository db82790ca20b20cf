// The map's terrain: hills from layered value noise, pressed flat under every road and area,
// rising toward the edge so the world's end hides behind them; painted grass, with dirt on
// the unpaved oval and the highway's verges and sand round the drift pad.

#include <algorithm>
#include <cmath>

#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/terrain.h"
#include "platform/render/terrain_renderer.h"
#include "world/distance_field.h"
#include "world/world_map.h"

using namespace platform;
using namespace world;

namespace {

// The flat ground sits this far below the roads so a wheel always meets the asphalt first (m).
constexpr float kGroundBelowRoad = 0.15f;
// Ground this close to a road or an area stays flat (m): at least a cell and a half, so no
// height sample of a cell the road crosses is lifted.
constexpr float kFlatMargin = 25.0f;
// Over this distance beyond the flat margin the hills grow to full height (m).
constexpr float kHillBlend = 100.0f;
// Verges: dirt from the highway's edge out to this distance (m).
constexpr float kVergeWidth = 1.5f;

float Smooth(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float Hash(int x, int z, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(z) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// Smoothly interpolated lattice noise in [0, 1] with one lattice cell every `wavelength` m.
float ValueNoise(float x, float z, float wavelength, std::uint32_t seed) {
    const float fx = x / wavelength, fz = z / wavelength;
    const int ix = static_cast<int>(std::floor(fx)), iz = static_cast<int>(std::floor(fz));
    const float tx = Smooth(0.0f, 1.0f, fx - ix), tz = Smooth(0.0f, 1.0f, fz - iz);
    const float a = Lerp(Hash(ix, iz, seed), Hash(ix + 1, iz, seed), tx);
    const float b = Lerp(Hash(ix, iz + 1, seed), Hash(ix + 1, iz + 1, seed), tx);
    return Lerp(a, b, tz);
}

}  // namespace

float WorldMap::GroundHeight(float x, float z) const {
    if (!terrainData_) return -kGroundBelowRoad;
    return terrainOrigin_.y + terrainData_->GetInterpolatedHeight(x - terrainOrigin_.x, z - terrainOrigin_.z);
}

void WorldMap::BuildTerrain(const MapLayout& layout) {
    const int n = std::max(2, terrainResolution);
    const float half = terrainSize * 0.5f;
    const float cell = terrainSize / static_cast<float>(n - 1);
    const float margin = std::max(kFlatMargin, 1.5f * cell);

    DistanceField flat(n, -half, -half, cell, margin + kHillBlend);
    flat.AddPath(layout.highway);
    flat.AddPath(layout.dirtTrack);
    for (const RoadPath& road : layout.roads) flat.AddPath(road);
    for (const Area& pad : layout.pads) flat.AddArea(pad);
    for (const Area& sand : layout.sand) flat.AddArea(sand);
    flat.AddArea(layout.village);

    auto data = std::make_shared<TerrainData>();
    data->heightmapResolution = n;
    data->size = {terrainSize, hillHeight + rimHeight + 1.0f, terrainSize};
    data->heights.resize(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const float x = flat.X(i), z = flat.Z(j);
            const float hills = 0.6f * ValueNoise(x, z, 700.0f, seed) +
                                0.3f * ValueNoise(x, z, 280.0f, seed + 1) +
                                0.1f * ValueNoise(x, z, 110.0f, seed + 2);
            const float edge = std::max(std::abs(x), std::abs(z)) / half;
            const float h = hillHeight * hills + rimHeight * Smooth(0.72f, 1.0f, edge);
            const float lift = Smooth(margin, margin + kHillBlend, flat.At(i, j));
            data->heights[static_cast<std::size_t>(j) * n + i] = lift * h / data->size.y;
        }
    }

    // Layers: 0 grass, 1 dirt, 2 sand, blended over a few metres at their edges.
    const int a = std::max(1, alphamapResolution);
    const float texel = terrainSize / static_cast<float>(a);
    data->alphamapWidth = data->alphamapHeight = a;
    data->alphamapLayers = 3;
    data->alphamaps.assign(static_cast<std::size_t>(a) * a * 3, 0.0f);
    DistanceField dirt(a, -half + texel * 0.5f, -half + texel * 0.5f, texel, 20.0f);
    dirt.AddPath(layout.dirtTrack);
    DistanceField verge(a, -half + texel * 0.5f, -half + texel * 0.5f, texel, 20.0f);
    verge.AddPath(layout.highway);
    DistanceField sand(a, -half + texel * 0.5f, -half + texel * 0.5f, texel, 20.0f);
    for (const Area& s : layout.sand) sand.AddArea(s);
    for (int j = 0; j < a; ++j) {
        for (int i = 0; i < a; ++i) {
            const float wSand = 1.0f - Smooth(0.0f, 12.0f, sand.At(i, j));
            const float vergeDirt = 0.45f * (1.0f - Smooth(kVergeWidth, kVergeWidth + 4.0f, verge.At(i, j)));
            const float wDirt =
                std::max(1.0f - Smooth(0.0f, 6.0f, dirt.At(i, j)), vergeDirt) * (1.0f - wSand);
            data->SetAlphamap(i, j, 0, 1.0f - wSand - wDirt);
            data->SetAlphamap(i, j, 1, wDirt);
            data->SetAlphamap(i, j, 2, wSand);
        }
    }

    terrainData_ = data;
    terrainOrigin_ = {-half, -kGroundBelowRoad, -half};
    SceneObject* o = scene().CreateObject("Terrain", &transform());
    o->transform().SetLocalPosition(terrainOrigin_);
    o->SetActive(false);
    o->AddComponent<Terrain>()->terrainData = data;
    auto* collider = o->AddComponent<TerrainCollider>();
    collider->terrainData = data;
    collider->sharedMaterial = Resources::Load<PhysicsMaterial>(terrainSurface);
    auto* look = o->AddComponent<TerrainRenderer>();
    look->layers = {{{0.42f, 0.60f, 0.26f, 1.0f}, Texture::Noise(64, {1, 1, 1, 1}, 0.12f, seed), 6.0f},
                    {{0.55f, 0.44f, 0.31f, 1.0f}, Texture::Noise(64, {1, 1, 1, 1}, 0.18f, seed + 1), 4.0f},
                    {{0.86f, 0.78f, 0.56f, 1.0f}, Texture::Noise(64, {1, 1, 1, 1}, 0.08f, seed + 2), 4.0f}};
    // Gentle hills cast little shadow worth the shadow map's draw calls.
    look->castShadows = false;
    o->SetActive(true);
}
