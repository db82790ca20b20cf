#pragma once
// TerrainRenderer: draws the height field of the Terrain on the same object.
//
// Up to four colour layers are blended by the terrain's alphamap weights (alphamap layer k
// shows layers[k]); each layer is a colour, optionally times a texture tiled every tileSize
// metres. The surface is cut into square chunks of kChunkCells cells so cameras cull what they
// cannot see. Call Refresh after editing the terrain data in place; a new TerrainData object
// is picked up by itself.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

namespace platform {

class TerrainData;

struct TerrainLayer {
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< sRGB [0, 1], multiplies the texture
    std::shared_ptr<Texture> texture;     ///< optional
    float tileSize = 10.0f;               ///< m covered by one repeat of the texture, > 0
};

class TerrainRenderer final : public Behaviour {
public:
    static constexpr int kMaxLayers = 4;
    static constexpr int kChunkCells = 64;  ///< cells along each side of a chunk

    ~TerrainRenderer() override;

    std::vector<TerrainLayer> layers;  ///< in alphamap layer order; the first kMaxLayers are used
    bool castShadows = true;
    bool receiveShadows = true;
    float smoothness = 0.05f;  ///< [0, 1], as Material::smoothness

    void Refresh() { builtFor_ = nullptr; }

    // Brings the chunks and the weight texture up to date with the terrain; false while there
    // is no Terrain with valid data on this object.
    bool EnsureBuilt();
    const std::vector<std::shared_ptr<Mesh>>& chunks() const { return chunks_; }
    // RGBA: alphamap layers 0 to 3 as channels, texel rows along z.
    const std::shared_ptr<Texture>& weightMap() const { return weights_; }
    Vector3 size() const { return size_; }  ///< of the terrain data (m)

    void OnEnable() override;
    void OnDisable() override;

private:
    void Build(const TerrainData& data);

    const TerrainData* builtFor_ = nullptr;
    std::weak_ptr<TerrainData> builtData_;
    std::vector<std::shared_ptr<Mesh>> chunks_;
    std::shared_ptr<Texture> weights_;
    Vector3 size_{0.0f};
    bool warned_ = false;  ///< the missing or bad data was reported already
};

}  // namespace platform
