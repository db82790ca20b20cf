/*
 * Stores and samples a square grid of terrain heights with painted layer weights, and turns the
 * grid into a Bullet height-field shape. Heights stay fractions until read, when size.y makes them
 * metres. Terrain answers world-space queries by subtracting its object's position and passing the
 * rest to TerrainData, while TerrainCollider builds the shape from its own pointer, so the two
 * agree only when both point to the same data. Valid() guards interpolation and shape building;
 * the plain grid reader relies on its caller for that.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>

#include "detail/bullet_state.h"
#include "detail/height_field.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"

namespace platform {

std::shared_ptr<TerrainData> TerrainData::Flat(int resolution, const Vector3& size, int layers,
                                               int alphamapSize) {
    auto data = std::make_shared<TerrainData>();
    data->heightmapResolution = resolution;
    data->size = size;
    // Widened before multiplying so that a large grid does not overflow int. A resolution of 33
    // gives 1089 samples; one below 2 gives data that Valid() rejects.
    data->heights.assign(static_cast<std::size_t>(resolution) * resolution, 0.0f);
    data->alphamapWidth = data->alphamapHeight = layers > 0 ? alphamapSize : 0;
    data->alphamapLayers = layers;
    data->alphamaps.assign(static_cast<std::size_t>(data->alphamapWidth) * data->alphamapHeight * layers,
                           0.0f);
    for (int z = 0; z < data->alphamapHeight; ++z) {
        // Full weight on layer 0 makes each texel sum to 1. With no layers the map is 0 by 0 and
        // the loops do not run.
        for (int x = 0; x < data->alphamapWidth; ++x) data->SetAlphamap(x, z, 0, 1.0f);
    }
    return data;
}

// Two samples a side are the least that form a cell, and later code divides by resolution - 1. A
// size.y of 0 passes, as flat ground is still usable.
bool TerrainData::Valid() const {
    return heightmapResolution >= 2 &&
           heights.size() == static_cast<std::size_t>(heightmapResolution) * heightmapResolution &&
           size.x > 0.0f && size.z > 0.0f &&
           alphamaps.size() == static_cast<std::size_t>(alphamapWidth) * alphamapHeight * alphamapLayers;
}

// Indices past the border read the nearest edge sample. The grid must not be empty, or the clamp
// has no valid range.
float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, heightmapResolution - 1);
    z = std::clamp(z, 0, heightmapResolution - 1);
    return heights[static_cast<std::size_t>(z) * heightmapResolution + x] * size.y;
}

float TerrainData::GetInterpolatedHeight(float localX, float localZ) const {
    if (!Valid()) return 0.0f;
    const float cells = static_cast<float>(heightmapResolution - 1);
    const float fx = std::clamp(localX / size.x, 0.0f, 1.0f) * cells;
    const float fz = std::clamp(localZ / size.z, 0.0f, 1.0f) * cells;
    // Capped at the last cell so that x0 + 1 stays on the grid. With 5 samples over 100 m, 30 m
    // gives fx = 1.2, so cell 1 and tx = 0.2; 100 m gives cell 3 and tx = 1, the last sample.
    const int x0 = std::min(static_cast<int>(fx), heightmapResolution - 2);
    const int z0 = std::min(static_cast<int>(fz), heightmapResolution - 2);
    const float tx = fx - x0, tz = fz - z0;
    const float h00 = GetHeight(x0, z0), h10 = GetHeight(x0 + 1, z0);
    const float h01 = GetHeight(x0, z0 + 1), h11 = GetHeight(x0 + 1, z0 + 1);
    return (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz;
}

float TerrainData::GetAlphamap(int x, int z, int layer) const {
    if (x < 0 || z < 0 || layer < 0 || x >= alphamapWidth || z >= alphamapHeight || layer >= alphamapLayers)
        return 0.0f;
    // A texel's layers lie side by side: with width 16 and 2 layers, x = 3, z = 1, layer 1 is
    // element (16 + 3) × 2 + 1 = 39.
    return alphamaps[(static_cast<std::size_t>(z) * alphamapWidth + x) * alphamapLayers + layer];
}

// Stores the weight as given; the caller keeps the texel's sum at 1. Indices off the map are
// ignored.
void TerrainData::SetAlphamap(int x, int z, int layer, float weight) {
    if (x < 0 || z < 0 || layer < 0 || x >= alphamapWidth || z >= alphamapHeight || layer >= alphamapLayers)
        return;
    alphamaps[(static_cast<std::size_t>(z) * alphamapWidth + x) * alphamapLayers + layer] = weight;
}

// Without data, or with invalid data, the answer is the object's own y. Points beyond the border
// take the height of the nearest edge.
float Terrain::SampleHeight(const Vector3& worldPosition) const {
    if (!terrainData) return transform().position().y;
    const Vector3 local = worldPosition - transform().position();
    return transform().position().y + terrainData->GetInterpolatedHeight(local.x, local.z);
}

void Terrain::WorldToAlphamap(const Vector3& worldPosition, int& x, int& z) const {
    x = z = 0;
    if (!terrainData || terrainData->alphamapWidth <= 0) return;
    const Vector3 local = worldPosition - transform().position();
    const float u = std::clamp(local.x / terrainData->size.x, 0.0f, 1.0f);
    const float v = std::clamp(local.z / terrainData->size.z, 0.0f, 1.0f);
    // The far border has u = 1, which would give the index alphamapWidth, hence the cap. Halfway
    // across 16 texels gives 8.
    x = std::min(static_cast<int>(u * terrainData->alphamapWidth), terrainData->alphamapWidth - 1);
    z = std::min(static_cast<int>(v * terrainData->alphamapHeight), terrainData->alphamapHeight - 1);
}

Vector3 TerrainCollider::ShapeCenter() const {
    // Bullet centres a height field on its bounding box; the terrain's origin is a corner.
    if (!terrainData || !terrainData->Valid()) return Vector3(0.0f);
    // The middle of the heights in use, not half of size.y: fractions from 0 to 0.5 with size.y =
    // 10 give 2.5 m. It must follow the same lowest and highest samples that CreateShape passes
    // on, or the surface would sit too high or low.
    const auto [lo, hi] = std::minmax_element(terrainData->heights.begin(), terrainData->heights.end());
    return {terrainData->size.x * 0.5f, (*lo + *hi) * 0.5f * terrainData->size.y, terrainData->size.z * 0.5f};
}

detail::BuiltShape TerrainCollider::CreateShape(const Vector3& scale) const {
    if (!terrainData) return {};  // no data yet: nothing to collide with
    if (!terrainData->Valid()) {
        Log::Error("TerrainCollider of '", name(), "' has no valid terrain data");
        return {};
    }
    const TerrainData& d = *terrainData;
    const int n = d.heightmapResolution;
    // The shape reads this buffer in place, so it must outlive the shape, and a shape from an
    // earlier call must not be used once this one refills it.
    samples_.resize(d.heights.size());
    for (std::size_t i = 0; i < d.heights.size(); ++i) samples_[i] = d.heights[i] * d.size.y * scale.y;
    const auto [lo, hi] = std::minmax_element(samples_.begin(), samples_.end());
    auto shape = std::make_unique<detail::HeightFieldShape>(n, n, samples_.data(), *lo, *hi);
    const float cellX = d.size.x * scale.x / static_cast<float>(n - 1);
    const float cellZ = d.size.z * scale.z / static_cast<float>(n - 1);
    // Bullet spaces the grid's samples one unit apart, so x and z scale by the cell size: 100 m
    // over 5 samples is 25. The y factor stays 1 because the samples already include size.y and
    // the scale.
    shape->setLocalScaling(btVector3(cellX, 1.0f, cellZ));
    // Bullet caches height ranges per block of cells here for ray casts, so the samples must be
    // final by now.
    shape->buildAccelerator();
    shape->BuildEdges();
    return {std::move(shape)};
}

KAVO_REGISTER_COMPONENT_NAMED(Terrain, "Terrain") {}
KAVO_REGISTER_COMPONENT_NAMED(TerrainCollider, "TerrainCollider") { builder.Base<Collider>(); }

}  // namespace platform
