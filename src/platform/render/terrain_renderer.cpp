/*
 * Turns a terrain's height field into chunk meshes and its layer weights into one texture, ready
 * for the renderer to draw. Enabled components sit in a shared registry; while gathering a frame
 * the renderer walks it and calls EnsureBuilt, which has to succeed before the chunks, weight map
 * and size are used. The build is kept from frame to frame and repeated when the component gets a
 * different TerrainData object, judged by identity and not by content. Vertices, normals and
 * texture coordinates are computed over the whole terrain, so neighbouring chunks match along
 * their shared edges.
 */
#include "platform/render/terrain_renderer.h"

#include <algorithm>

#include "detail/render_registry.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/physics/terrain.h"

namespace platform {

namespace {

// Normal of the height field at a sample, from the slopes between its neighbours.
Vector3 SampleNormal(const TerrainData& d, int x, int z, float cellX, float cellZ) {
    const int n = d.heightmapResolution;
    // At the border the missing neighbour is replaced by the sample itself, and the slope is
    // divided by the one cell really spanned. This needs at least two samples per side.
    const int xl = std::max(0, x - 1), xr = std::min(n - 1, x + 1);
    const int zl = std::max(0, z - 1), zr = std::min(n - 1, z + 1);
    // Heights 1 and 3 on either side, two cells of width 1 apart, give a slope of 1; with slopeZ 0
    // the normal is (-0.707, 0.707, 0).
    const float slopeX = (d.GetHeight(xr, z) - d.GetHeight(xl, z)) / (static_cast<float>(xr - xl) * cellX);
    const float slopeZ = (d.GetHeight(x, zr) - d.GetHeight(x, zl)) / (static_cast<float>(zr - zl) * cellZ);
    return glm::normalize(Vector3(-slopeX, 1.0f, -slopeZ));
}

// x0 to x1 and z0 to z1 are sample indices with both ends included, so adjacent chunks each hold a
// copy of the samples on their common edge.
std::shared_ptr<Mesh> BuildChunk(const TerrainData& d, int x0, int z0, int x1, int z1) {
    auto m = std::make_shared<Mesh>();
    const int n = d.heightmapResolution;
    // n samples span n - 1 cells: 5 samples over a size of 100 are 25 apart.
    const float cellX = d.size.x / static_cast<float>(n - 1);
    const float cellZ = d.size.z / static_cast<float>(n - 1);
    const auto columns = static_cast<std::uint32_t>(x1 - x0 + 1);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // Positions are relative to the terrain, not the chunk, so one model matrix serves all
            // chunks.
            m->vertices.emplace_back(static_cast<float>(x) * cellX, d.GetHeight(x, z),
                                     static_cast<float>(z) * cellZ);
            m->normals.push_back(SampleNormal(d, x, z, cellX, cellZ));
            m->uv.emplace_back(static_cast<float>(x) / (n - 1), static_cast<float>(z) / (n - 1));
        }
    }
    for (std::uint32_t z = 0; z < static_cast<std::uint32_t>(z1 - z0); ++z) {
        for (std::uint32_t x = 0; x < columns - 1; ++x) {
            // Seen from above, +x is right and +z is up: (x, z+1) is the top-left corner.
            const std::uint32_t bl = z * columns + x, br = bl + 1, tl = bl + columns, tr = tl + 1;
            // With 3 columns the first cell has bl 0, br 1, tl 3 and tr 4, giving triangles 3-4-1
            // and 3-1-0, both clockwise seen from above.
            m->indices.insert(m->indices.end(), {tl, tr, br, tl, br, bl});
        }
    }
    m->MarkChanged();
    return m;
}

}  // namespace

// The registry holds plain pointers, so the entry must be gone before the object is. After
// OnDisable this is a second Remove, which has to tolerate a missing entry.
TerrainRenderer::~TerrainRenderer() { detail::EnabledTerrainRenderers().Remove(this); }

void TerrainRenderer::OnEnable() { detail::EnabledTerrainRenderers().Add(this); }

void TerrainRenderer::OnDisable() { detail::EnabledTerrainRenderers().Remove(this); }

bool TerrainRenderer::EnsureBuilt() {
    const Terrain* terrain = GetComponent<Terrain>();
    const std::shared_ptr<TerrainData> data = terrain ? terrain->terrainData : nullptr;
    if (!data || !data->Valid()) {
        if (!warned_) {
            if (!terrain)
                Log::Warning("TerrainRenderer of '", name(), "' needs a Terrain on the same object");
            if (data) Log::Warning("TerrainRenderer of '", name(), "' has no valid terrain data to draw");
            // A Terrain that simply has no data yet stays silent and does not use up the warning,
            // so invalid data arriving later is still reported.
            warned_ = terrain == nullptr || data != nullptr;
        }
        // Forgetting the old build makes the next valid data build again, even if it is the same
        // object.
        builtFor_ = nullptr;
        chunks_.clear();
        return false;
    }
    warned_ = false;
    // The weak pointer tells a new TerrainData apart from an old one at a reused address.
    if (data.get() != builtFor_ || builtData_.expired()) Build(*data);
    builtFor_ = data.get();
    builtData_ = data;
    return true;
}

void TerrainRenderer::Build(const TerrainData& d) {
    chunks_.clear();
    const int cells = d.heightmapResolution - 1;
    for (int z0 = 0; z0 < cells; z0 += kChunkCells) {
        for (int x0 = 0; x0 < cells; x0 += kChunkCells) {
            // The min cuts the last row and column of chunks short when the cell count is not a
            // multiple of kChunkCells.
            chunks_.push_back(
                BuildChunk(d, x0, z0, std::min(cells, x0 + kChunkCells), std::min(cells, z0 + kChunkCells)));
        }
    }
    if (d.alphamapLayers > kMaxLayers) {
        Log::Warning("TerrainRenderer of '", name(), "': terrain has ", d.alphamapLayers,
                     " layers, drawing the first ", kMaxLayers);
    }
    // At least one texel, so a terrain without a painted map still gets a weight texture.
    const int w = std::max(1, d.alphamapWidth), h = std::max(1, d.alphamapHeight);
    weights_ = std::make_shared<Texture>(w, h);
    weights_->filter = TextureFilter::Bilinear;
    // Bilinear filtering with wrapping would blend weights from the opposite border into the edge.
    weights_->wrap = TextureWrap::Clamp;
    for (int z = 0; z < h; ++z) {
        for (int x = 0; x < w; ++x) {
            // Each channel holds the weight of one layer, x being layer 0, so kMaxLayers must not
            // exceed the channels of a Color.
            Color c(0.0f);
            if (d.alphamapLayers <= 0) c.x = 1.0f;  // no layers painted: all of layer 0
            for (int k = 0; k < std::min(d.alphamapLayers, kMaxLayers); ++k) c[k] = d.GetAlphamap(x, z, k);
            weights_->SetPixel(x, z, c);
        }
    }
    size_ = d.size;
}

KAVO_REGISTER_RECORD_NAMED(TerrainLayer, "TerrainLayer") {
    KAVO_FIELD(color);
    KAVO_FIELD(texture);
    KAVO_FIELD(tileSize);
}

// The chunks and the weight map are not registered, since EnsureBuilt makes them from the terrain
// data.
KAVO_REGISTER_COMPONENT_NAMED(TerrainRenderer, "TerrainRenderer") {
    KAVO_FIELD(layers);
    KAVO_FIELD(castShadows);
    KAVO_FIELD(receiveShadows);
    KAVO_FIELD(smoothness);
}

}  // namespace platform
