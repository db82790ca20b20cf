// The night look on the map: by day the street lamps' lights are off; at night they are on
// along the highway, in the village and at the services, and the sun and the sky are dark.

#include "world/night_look.h"

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace {

using namespace platform;

TEST(NightLook, SwitchesTheStreetLampsOnAndTheSunDown) {
    RenderSettings::Reset();
    Scene scene;
    FrameLoop loop{scene};
    ASSERT_TRUE(SceneLoader::LoadNamed(scene, "main").ok);
    loop.Tick(0.02f);
    std::vector<Light*> lamps;
    for (Light* light : scene.FindObjectsOfType<Light>(true)) {
        if (light->gameObject().name == world::kStreetLampLight) lamps.push_back(light);
    }
    ASSERT_GT(lamps.size(), 20u);
    int alongTheSouthStraight = 0;
    for (const Light* lamp : lamps) {
        EXPECT_FALSE(lamp->enabled) << "off by day";
        if (lamp->transform().position().z < -600.0f) ++alongTheSouthStraight;
    }
    EXPECT_GE(alongTheSouthStraight, 10) << "the highway by the spawn has lamps";
    SceneObject* sunObject = scene.CreateObject("Sun");
    Light* sun = sunObject->AddComponent<Light>();
    sun->type = LightType::Directional;

    EXPECT_EQ(world::ApplyNightLook(scene), static_cast<int>(lamps.size()));
    for (const Light* lamp : lamps) {
        EXPECT_TRUE(lamp->enabled);
        EXPECT_GT(lamp->intensity, 1.0f);
    }
    EXPECT_LT(sun->intensity, 0.1f);
    EXPECT_FALSE(sun->shadows);
    const RenderSettings& look = RenderSettings::current();
    EXPECT_FALSE(look.sunDisc);
    EXPECT_LT(look.skyZenithColor.z, 0.05f);
    EXPECT_LT(look.ambientSkyColor.z, 0.1f);
    RenderSettings::Reset();
}

}  // namespace
