// The map's three zones seen from a chase camera at their spawn points stay within the
// frame budget at every quality level: at most 200 draw calls and 300k triangles.
// With KAVO_MAP_SHOTS naming a folder, each zone's view at the top level is also written
// there as a PNG to look at.

#include <cstdlib>
#include <string>

#include "../platform/render/render_rig.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/render/image.h"

namespace {

using namespace platform;
using namespace render_rig;

constexpr int kMaxDrawCalls = 200;
constexpr int kMaxTriangles = 300000;

class MapRender : public RenderTest {};

TEST_F(MapRender, ZoneViewsStayWithinTheFrameBudget) {
    const char* shots = std::getenv("KAVO_MAP_SHOTS");
    for (const char* zone : {"highway", "drift", "village"}) {
        Scene scene;
        FrameLoop loop{scene};
        LoadResult loaded = SceneLoader::LoadNamed(scene, "main");
        ASSERT_TRUE(loaded.ok) << loaded.error;
        loop.Tick(0.02f);
        SceneObject* spawn = scene.Find(std::string("Map/") + zone);
        ASSERT_NE(spawn, nullptr);
        const Vector3 at = spawn->transform().position();
        const Vector3 forward = spawn->transform().forward();
        // Where a chase camera sits: a few metres behind and above the car, looking past it.
        SceneObject* cam = scene.CreateObject("Chase Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition(at - forward * 6.0f + Vector3(0.0f, 2.2f, 0.0f));
        cam->transform().LookAt(at + forward * 12.0f);
        auto* camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 3000.0f;

        for (int level = 0; level < 6; ++level) {
            QualitySettings::SetQualityLevel(level);
            renderer().Render(scene);
            const RenderStats& s = renderer().stats();
            EXPECT_LE(s.drawCalls, kMaxDrawCalls) << zone << " at quality " << level;
            EXPECT_LE(s.triangles, kMaxTriangles) << zone << " at quality " << level;
            EXPECT_GT(s.objectsDrawn, 5) << zone << " at quality " << level;  // the map is there
            if (level == 5) {
                std::printf(
                    "[Map] %s: %d draw calls (%d shadow), %d triangles, %d drawn, %d culled, %d lamps\n",
                    zone, s.drawCalls, s.shadowDrawCalls, s.triangles, s.objectsDrawn, s.objectsCulled,
                    s.localLights);
            }
        }
        if (shots) {
            gl().context->SetSize(1280, 720);
            renderer().Render(scene);
            WritePng(std::string(shots) + "/map_" + zone + ".png", gl().context->ReadPixels());
            gl().context->SetSize(kWidth, kHeight);
        }
    }
}

// With KAVO_MAP_SHOTS set: the whole map from high above its south edge, and the services
// and the village station close up, to look at.
TEST_F(MapRender, OverviewShots) {
    const char* shots = std::getenv("KAVO_MAP_SHOTS");
    if (!shots) GTEST_SKIP() << "KAVO_MAP_SHOTS names no folder";
    Scene scene;
    FrameLoop loop{scene};
    ASSERT_TRUE(SceneLoader::LoadNamed(scene, "main").ok);
    loop.Tick(0.02f);
    SceneObject* cam = scene.CreateObject("Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 6000.0f;
    QualitySettings::SetQualityLevel(5);
    gl().context->SetSize(1280, 720);
    const RenderSettings look = RenderSettings::current();
    struct Shot {
        const char* name;
        Vector3 from, to;
    };
    for (const Shot& shot :
         {Shot{"overview", {0, 1800, -2600}, {0, 0, 0}}, Shot{"services", {-60, 25, 560}, {0, 0, 640}},
          Shot{"village_station", {-990, 12, -25}, {-1022, 0, 22}},
          Shot{"drift_pad", {1000, 60, -160}, {1125, 0, 0}},
          Shot{"spike_strip", {-1146, 2.5f, -64}, {-1149.5f, 0, -75}},
          Shot{"bend", {470, 2.5f, -603}, {690, 0, -530}},
          Shot{"speed_sign", {290, 2.5f, 606}, {256, 1.5f, 611}},
          Shot{"teleporter", {1200, 3, 80}, {1220, 1.5f, -95}}}) {
        RenderSettings::current().fog = look.fog && shot.from.y < 100.0f;  // no haze from high up
        cam->transform().SetPosition(shot.from);
        cam->transform().LookAt(shot.to);
        renderer().Render(scene);
        WritePng(std::string(shots) + "/map_" + shot.name + ".png", gl().context->ReadPixels());
    }
    gl().context->SetSize(kWidth, kHeight);
}

}  // namespace
