// The open map: it loads cleanly, its spawn points stand on asphalt facing along the road,
// the highway is a long closed loop of gentle curves, the terrain is where the roads are not,
// and the content the game's rules use is in place as tagged trigger volumes.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/terrain.h"
#include "vehicle/scene_manager.h"
#include "vehicle/teleporter.h"
#include "world/world_map.h"

namespace {

using namespace platform;

class MapTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadResult loaded = SceneLoader::LoadNamed(scene, "main");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        for (int i = 0; i < 3; ++i) loop.Tick(0.02f);  // colliders in the world, terrain table built
        map = scene.FindObjectOfType<WorldMap>();
        ASSERT_NE(map, nullptr);
        asphalt = Resources::Load<PhysicsMaterial>("Surfaces/Asphalt");
        ASSERT_NE(asphalt, nullptr);
    }
    bool Down(const Vector3& from, RaycastHit& hit, float reach = 200.0f) {
        return PhysicsWorld::Of(scene).Raycast(from, {0, -1, 0}, hit, reach);
    }
    // Whether the ground straight below a point (x, z) is road asphalt.
    bool AsphaltAt(float x, float z) {
        RaycastHit hit;
        return Down({x, 5.0f, z}, hit, 10.0f) && hit.collider->sharedMaterial == asphalt;
    }
    std::vector<SceneObject*> Tagged(const std::string& tag) {
        std::vector<SceneObject*> out;
        for (Collider* c : scene.FindObjectsOfType<Collider>()) {
            if (c->gameObject().tag == tag) out.push_back(&c->gameObject());
        }
        return out;
    }

    Scene scene;
    FrameLoop loop{scene};
    WorldMap* map = nullptr;
    std::shared_ptr<PhysicsMaterial> asphalt;
};

TEST(MapLoad, LoadsWithoutAnErrorLine) {
    LogCapture log;
    Scene scene;
    FrameLoop loop{scene};
    LoadResult loaded = SceneLoader::LoadNamed(scene, "main");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    for (int i = 0; i < 5; ++i) loop.Tick(0.02f);
    for (const LogEntry& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.message;
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // The wheels' terrain table knows the terrain and its surface.
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->terrainsInitialized);
    ASSERT_EQ(registry->terrains.size(), 1u);
    EXPECT_EQ(registry->terrains[0].terrainCollider, Resources::Load<PhysicsMaterial>("Surfaces/Terrain"));
    EXPECT_EQ(registry->terrains[0].mNumTextures, 3.0f);
}

TEST_F(MapTest, SpawnPointsStandOnAsphaltFacingAlongTheRoad) {
    for (const char* zone : {"highway", "drift", "village"}) {
        SceneObject* point = scene.Find(std::string("Map/") + zone);
        ASSERT_NE(point, nullptr) << zone;
        const Vector3 at = point->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Down(at, hit, 1.0f)) << zone;
        EXPECT_EQ(hit.collider->sharedMaterial, asphalt) << zone;
        EXPECT_GT(hit.distance, 0.2f) << zone;  // a little above, so the wheels drop onto it
        const Vector3 forward = point->transform().forward();
        EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << zone;
        // Asphalt carries on ahead and to both sides of the car.
        const Vector3 right = point->transform().right();
        for (const Vector3& p : {at + forward * 25.0f, at + right * 1.5f, at - right * 1.5f}) {
            EXPECT_TRUE(AsphaltAt(p.x, p.z)) << zone << " at " << p.x << ", " << p.z;
        }
    }
}

TEST_F(MapTest, HighwayIsALongClosedLoopOfGentleCurves) {
    const std::vector<Vector3> line = map->HighwayCentreLine();
    ASSERT_GT(line.size(), 100u);
    EXPECT_GE(map->HighwayLength(), 4000.0f);
    // Closed: the last point is one step short of the first, like every other pair.
    float longest = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        longest = std::max(longest, glm::length(line[(i + 1) % line.size()] - line[i]));
    }
    EXPECT_LE(longest, 10.01f);
    // Every bend: the circle through three neighbouring points has a radius of 200 m or more.
    float tightest = 1e9f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 a = line[i], b = line[(i + 1) % line.size()], c = line[(i + 2) % line.size()];
        const float area2 = std::abs(glm::cross(b - a, c - a).y);
        if (area2 < 1e-3f) continue;
        tightest =
            std::min(tightest, glm::length(b - a) * glm::length(c - b) * glm::length(a - c) / (2.0f * area2));
    }
    EXPECT_GE(tightest, 200.0f);
    // The asphalt covers every lane all the way round, and the shoulders.
    const float lanes = static_cast<float>(map->lanesPerDirection) * map->laneWidth;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Vector3 f = glm::normalize(line[(i + 1) % line.size()] - line[i]);
        const Vector3 right{f.z, 0.0f, -f.x};
        for (float offset : {-lanes - map->shoulderWidth + 0.3f, -map->laneWidth * 0.5f,
                             map->laneWidth * 1.5f, lanes + map->shoulderWidth - 0.3f}) {
            const Vector3 p = line[i] + right * offset;
            ASSERT_TRUE(AsphaltAt(p.x, p.z)) << "point " << i << " offset " << offset;
        }
    }
    EXPECT_NEAR(map->HighwayWidth(), 4 * 3.5f + 2 * 2.5f, 1e-4f);
    // Half way round a bend a car running wide meets the guard rail just past the shoulder;
    // on a straight nothing stands beside the road.
    const float cornerX = map->highwaySizeX * 0.5f - map->highwayCornerRadius;
    const float cornerZ = map->highwaySizeZ * 0.5f - map->highwayCornerRadius;
    const Vector3 outward = glm::normalize(Vector3(1.0f, 0.0f, -1.0f));
    const Vector3 bend = Vector3(cornerX, 0.6f, -cornerZ) + outward * map->highwayCornerRadius;
    RaycastHit hit;
    ASSERT_TRUE(PhysicsWorld::Of(scene).Raycast(bend, outward, hit, 30.0f));
    EXPECT_EQ(hit.collider->gameObject().name, "Guard Rails");
    EXPECT_NEAR(hit.distance, map->HighwayWidth() * 0.5f + 0.8f, 0.2f);
    EXPECT_FALSE(
        PhysicsWorld::Of(scene).Raycast({0.0f, 0.6f, -map->highwaySizeZ * 0.5f}, {0, 0, -1}, hit, 12.0f));
}

TEST_F(MapTest, TerrainLiesOffTheRoadsFlatBesideThemAndHillyAway) {
    const auto terrainSurface = Resources::Load<PhysicsMaterial>("Surfaces/Terrain");
    const Terrain* terrain = scene.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    float highest = -1e9f;
    for (const Vector3& p : {Vector3(0, 300, 0), Vector3(-400, 300, 1300), Vector3(1500, 300, -1200),
                             Vector3(300, 300, -1100)}) {
        RaycastHit hit;
        ASSERT_TRUE(Down(p, hit, 400.0f)) << p.x << ", " << p.z;
        EXPECT_NE(hit.collider->GetComponent<TerrainCollider>(), nullptr) << p.x << ", " << p.z;
        EXPECT_EQ(hit.collider->sharedMaterial, terrainSurface);
        EXPECT_NEAR(hit.point.y, terrain->SampleHeight(hit.point), 0.05f);
        highest = std::max(highest, hit.point.y);
    }
    EXPECT_GT(highest, 5.0f) << "no hills";
    // Gentle everywhere: no slope between neighbouring height samples steeper than 20 degrees.
    const TerrainData& data = *terrain->terrainData;
    const float cell = data.size.x / static_cast<float>(data.heightmapResolution - 1);
    float steepest = 0.0f;
    for (int z = 0; z + 1 < data.heightmapResolution; ++z) {
        for (int x = 0; x + 1 < data.heightmapResolution; ++x) {
            const float h = data.GetHeight(x, z);
            steepest = std::max(
                {steepest, std::abs(data.GetHeight(x + 1, z) - h), std::abs(data.GetHeight(x, z + 1) - h)});
        }
    }
    EXPECT_LT(std::atan(steepest / cell) * 57.2957795f, 20.0f);
    // Just off the highway's edge the ground is flat, a little below the road.
    const float edge = map->highwaySizeZ * 0.5f + map->HighwayWidth() * 0.5f;
    for (float x : {-400.0f, 0.0f, 300.0f}) {
        RaycastHit hit;
        ASSERT_TRUE(Down({x, 5.0f, -edge - 3.0f}, hit, 10.0f));
        EXPECT_NE(hit.collider->GetComponent<TerrainCollider>(), nullptr);
        EXPECT_LT(hit.point.y, -0.05f);
        EXPECT_GT(hit.point.y, -0.3f);
    }
}

TEST_F(MapTest, TerrainIsPaintedGrassDirtAndSand) {
    const Terrain* terrain = scene.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    const TerrainData& data = *terrain->terrainData;
    ASSERT_EQ(data.alphamapLayers, 3);
    auto dominant = [&](float x, float z) {
        int ax = 0, az = 0;
        terrain->WorldToAlphamap({x, 0, z}, ax, az);
        int best = 0;
        for (int k = 1; k < 3; ++k) {
            if (data.GetAlphamap(ax, az, k) > data.GetAlphamap(ax, az, best)) best = k;
        }
        return best;
    };
    const SceneObject* drift = scene.Find("Map/drift");
    ASSERT_NE(drift, nullptr);
    const float padWest = drift->transform().position().x - 25.0f;
    EXPECT_EQ(dominant(-400.0f, 1300.0f), 0);                    // hills: grass
    EXPECT_EQ(dominant(padWest + 125.0f, -125.0f - 100.0f), 2);  // south of the drift pad: sand
    EXPECT_EQ(dominant(padWest - 20.0f, 140.0f), 2);             // round the pad: sand
    // The unpaved oval inside the loop, at its east and west ends.
    bool dirtEast = false, dirtWest = false;
    for (float x = 0.0f; x < 800.0f; x += 2.0f) {
        if (dominant(x, 0.0f) == 1) (x > 450.0f ? dirtEast : dirtWest) = true;
    }
    EXPECT_TRUE(dirtEast);
    EXPECT_TRUE(dirtWest);
    // Every texel's weights add up to one.
    for (int z = 0; z < data.alphamapHeight; z += 37) {
        for (int x = 0; x < data.alphamapWidth; x += 29) {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += data.GetAlphamap(x, z, k);
            EXPECT_NEAR(sum, 1.0f, 1e-4f);
        }
    }
}

TEST_F(MapTest, RuleContentIsInPlaceAsTaggedTriggers) {
    struct Case {
        const char* tag;
        std::size_t atLeast;
    };
    for (const Case& c :
         {Case{"benzin", 2}, Case{"tamir", 1}, Case{"para", 6}, Case{"para500", 2}, Case{"para1000", 2}}) {
        const std::vector<SceneObject*> found = Tagged(c.tag);
        EXPECT_GE(found.size(), c.atLeast) << c.tag;
        for (SceneObject* o : found) {
            Collider* collider = o->GetComponent<Collider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->isTrigger) << c.tag << " " << o->name;
            // Each stands on a road or pad a car can reach, or on the unpaved oval.
            RaycastHit hit;
            ASSERT_TRUE(Down(collider->bounds().center, hit, 10.0f)) << c.tag << " " << o->name;
            if (std::string(c.tag) != "para1000") {
                EXPECT_EQ(hit.collider->sharedMaterial, asphalt) << c.tag;
            }
        }
    }
    // One fuel station on the highway's services, one in the village west of the loop.
    const std::vector<SceneObject*> fuel = Tagged("benzin");
    const auto west = std::count_if(fuel.begin(), fuel.end(), [&](SceneObject* o) {
        return o->transform().position().x < -map->highwaySizeX * 0.5f - 100.0f;
    });
    const auto north = std::count_if(fuel.begin(), fuel.end(), [&](SceneObject* o) {
        return std::abs(o->transform().position().z - map->highwaySizeZ * 0.5f) < 60.0f;
    });
    EXPECT_GE(west, 1);
    EXPECT_GE(north, 1);

    for (const char* name : {"Map/SpeedLimitZone", "Map/SpikeStrip"}) {
        SceneObject* zone = scene.Find(name);
        ASSERT_NE(zone, nullptr) << name;
        auto* box = zone->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(AsphaltAt(box->bounds().center.x, box->bounds().center.z)) << name;
    }
    // The spike strip is thin along the street and spans it.
    const Bounds strip = scene.Find("Map/SpikeStrip")->GetComponent<BoxCollider>()->bounds();
    EXPECT_LT(strip.extents.z, 0.5f);
    EXPECT_GE(strip.extents.x * 2.0f, map->sideRoadWidth - 0.01f);
    EXPECT_GE(scene.Find("Map/SpeedLimitZone")->GetComponent<BoxCollider>()->bounds().extents.x, 200.0f);

    SceneObject* gate = scene.Find("Map/Teleporter");
    ASSERT_NE(gate, nullptr);
    auto* teleporter = gate->GetComponent<Kavo_Teleporter>();
    ASSERT_NE(teleporter, nullptr);
    ASSERT_TRUE(teleporter->spawnPoint);
    EXPECT_TRUE(gate->GetComponent<Collider>()->isTrigger);
    RaycastHit hit;
    ASSERT_TRUE(Down(teleporter->spawnPoint->position(), hit, 1.0f));
    EXPECT_EQ(hit.collider->sharedMaterial, asphalt);
}

}  // namespace
