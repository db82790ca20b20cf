// Terrain drawing: chunks that match the height field, and layers blended by the alphamap.

#include "platform/render/terrain_renderer.h"
#include "platform/physics/terrain.h"
#include "render_rig.h"

namespace {

using namespace platform;
using namespace render_rig;

// A 40 m square with a ridge along z at x = 20, painted layer 0 west of the ridge and
// layer 1 east of it.
std::shared_ptr<TerrainData> RidgeTerrain(int resolution) {
    // Two layers and a 16 by 16 alphamap, whose resolution is separate from the height samples;
    // the painting loop below has to match both numbers.
    auto d = TerrainData::Flat(resolution, {40.0f, 4.0f, 40.0f}, 2, 16);
    for (int z = 0; z < resolution; ++z) {
        for (int x = 0; x < resolution; ++x) {
            // Dividing by resolution - 1 puts the last sample at exactly u = 1, the far edge.
            const float u = static_cast<float>(x) / (resolution - 1);
            // A tent of normalised heights: 1 at u = 0.5, down to 0 at u = 0.25 and 0.75. Over 40
            // m the slopes run from x = 10 to 20 and from 20 to 30.
            d->heights[static_cast<std::size_t>(z) * resolution + x] =
                std::max(0.0f, 1.0f - std::abs(u - 0.5f) * 4.0f);
        }
    }
    for (int z = 0; z < 16; ++z) {
        for (int x = 0; x < 16; ++x) {
            // Each cell's two weights add up to 1, and the switch at cell 8 of 16 falls on x = 20,
            // under the crest.
            d->SetAlphamap(x, z, 0, x < 8 ? 1.0f : 0.0f);
            d->SetAlphamap(x, z, 1, x < 8 ? 0.0f : 1.0f);
        }
    }
    return d;
}

TerrainRenderer* AddTerrain(Scene& scene, std::shared_ptr<TerrainData> data) {
    SceneObject* o = scene.CreateObject("Terrain");
    o->AddComponent<Terrain>()->terrainData = std::move(data);
    auto* t = o->AddComponent<TerrainRenderer>();
    // One entry per alphamap layer, in the same order, so weight 0 selects the green and weight 1
    // the brown.
    t->layers = {{{0.2f, 0.7f, 0.2f, 1.0f}, nullptr, 10.0f}, {{0.7f, 0.35f, 0.2f, 1.0f}, nullptr, 10.0f}};
    return t;
}

TEST(RenderTerrain, ChunksCoverTheHeightFieldAtItsHeights) {
    Scene scene;
    auto data = RidgeTerrain(129);
    // The test keeps its own reference to the data, so that it can edit the heights in place
    // further down.
    TerrainRenderer* t = AddTerrain(scene, data);
    ASSERT_TRUE(t->EnsureBuilt());
    ASSERT_EQ(t->chunks().size(), 4u);  // 128 cells a side in chunks of 64
    int triangles = 0;
    for (const auto& chunk : t->chunks()) {
        ASSERT_TRUE(chunk->Valid());
        triangles += chunk->triangleCount();
        for (std::size_t i = 0; i < chunk->vertices.size(); ++i) {
            const Vector3 v = chunk->vertices[i];
            ASSERT_NEAR(v.y, data->GetInterpolatedHeight(v.x, v.z), 1e-4f);
            // West of the ridge the ground rises toward +x, so its normal leans toward -x.
            if (v.x > 11.0f && v.x < 19.0f) {
                // The range stops a metre short of the foot and the crest, where the slope
                // changes. In between the ground climbs 4 m over 10 m, which gives a normal x of
                // -0.4 / sqrt(1.16), about -0.37.
                ASSERT_LT(chunk->normals[i].x, -0.3f);
            }
        }
        for (std::size_t k = 0; k < chunk->indices.size(); k += 3) {
            const Vector3 a = chunk->vertices[chunk->indices[k]];
            const Vector3 n = glm::cross(chunk->vertices[chunk->indices[k + 1]] - a,
                                         chunk->vertices[chunk->indices[k + 2]] - a);
            ASSERT_GT(n.y, 0.0f) << "seen from above, triangles wind clockwise";
        }
    }
    // Two triangles a cell; a chunk left out or cells drawn twice at a seam would change the sum.
    EXPECT_EQ(triangles, 2 * 128 * 128);

    // Editing in place shows after Refresh; a new data object by itself.
    data->heights.assign(data->heights.size(), 0.0f);
    t->Refresh();
    ASSERT_TRUE(t->EnsureBuilt());
    EXPECT_NEAR(t->chunks().front()->bounds().extents.y, 0.0f, 1e-6f);
    // 65 samples make 64 cells a side, which is exactly one chunk.
    t->GetComponent<Terrain>()->terrainData = RidgeTerrain(65);
    ASSERT_TRUE(t->EnsureBuilt());
    EXPECT_EQ(t->chunks().size(), 1u);
}

using RenderTerrainDrawn = RenderTest;

TEST_F(RenderTerrainDrawn, LayersBlendByTheAlphamapAndChunksCount) {
    Scene scene;
    AddTerrain(scene, RidgeTerrain(129));
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({20.0f, 30.0f, -5.0f});
    cam->transform().LookAt({20.0f, 0.0f, 20.0f});
    Camera* camera = cam->AddComponent<Camera>();
    SceneObject* sun = scene.CreateObject("Sun");
    LitScene::SetSunForward(sun->transform(), {0.0f, -1.0f, 0.3f});
    sun->AddComponent<Light>()->type = LightType::Directional;

    const Image image = Draw(scene);
    // Both points lie beyond the foot of the ridge, at x = 8 and x = 32, so the ground there
    // really is at the height 0 passed to PixelOf.
    const Color west = Patch(image, PixelOf(*camera, {8.0f, 0.0f, 20.0f}), 2);
    const Color east = Patch(image, PixelOf(*camera, {32.0f, 0.0f, 20.0f}), 2);
    EXPECT_GT(west.y, west.x + 0.15f) << "layer 0 is green";
    EXPECT_GT(east.x, east.y + 0.1f) << "layer 1 is brown";
    EXPECT_EQ(renderer().stats().objectsDrawn, 4);
    // The triangle total includes the shadow pass, so that share is taken off before comparing
    // with the terrain's 32768 triangles and one more.
    EXPECT_EQ(renderer().stats().triangles - renderer().stats().shadowTriangles, 1 + 2 * 128 * 128);
}

}  // namespace
