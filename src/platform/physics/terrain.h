#pragma once
// Terrain: a height field with painted texture layers, and its collider.
//
// The terrain's object sits at the grid's corner; x runs along columns and z along rows.
// Heights are fractions [0, 1] of size.y. Layer weights ("alphamaps") are stored per texel
// [row z][column x][layer] and say how much each texture shows there; the tyre model reads
// them to pick the surface under a wheel.

#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/physics/collider.h"

namespace platform {

class TerrainData : public Asset {
public:
    int heightmapResolution = 0;          ///< samples along each side (vertices, not cells)
    Vector3 size{100.0f, 10.0f, 100.0f};  ///< width x, height range y, length z (m)
    std::vector<float> heights;           ///< row-major [z][x], fractions of size.y

    int alphamapWidth = 0;   ///< texels along x
    int alphamapHeight = 0;  ///< texels along z
    int alphamapLayers = 0;
    std::vector<float> alphamaps;  ///< [z][x][layer], each texel summing to 1

    // Flat ground: every height 0 and, with layers > 0, layer 0 everywhere.
    static std::shared_ptr<TerrainData> Flat(int resolution, const Vector3& size, int layers = 1,
                                             int alphamapSize = 16);

    float GetHeight(int x, int z) const;  ///< m above the terrain's origin
    // Height (m) at a point given in the terrain's own frame (bilinear between samples).
    float GetInterpolatedHeight(float localX, float localZ) const;
    float GetAlphamap(int x, int z, int layer) const;
    void SetAlphamap(int x, int z, int layer, float weight);
    bool Valid() const;
};

class Terrain final : public Behaviour {
public:
    std::shared_ptr<TerrainData> terrainData;
    // Height of the terrain surface below a world point (m, world y).
    float SampleHeight(const Vector3& worldPosition) const;
    // The alphamap texel under a world point (clamped onto the terrain).
    void WorldToAlphamap(const Vector3& worldPosition, int& x, int& z) const;
};

class TerrainCollider final : public Collider {
public:
    std::shared_ptr<TerrainData> terrainData;
    detail::BuiltShape CreateShape(const Vector3& scale) const override;
    Vector3 ShapeCenter() const override;

private:
    mutable std::vector<float> samples_;  ///< what the height-field shape reads (Bullet does not copy)
};

}  // namespace platform
