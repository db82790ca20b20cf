#include "world/night_look.h"

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

using namespace platform;

namespace world {

namespace {

constexpr float kMoonIntensity = 0.06f;  // what is left of the sun: enough to see the hills' outline
constexpr float kStreetLampIntensity =
    5.0f;  // light under a lamp, as bright as a headlamp a few metres ahead

}  // namespace

int ApplyNightLook(Scene& scene) {
    RenderSettings& s = RenderSettings::current();
    s.skyZenithColor = {0.005f, 0.008f, 0.025f, 1.0f};
    s.skyHorizonColor = {0.03f, 0.04f, 0.07f, 1.0f};
    s.skyGroundColor = {0.015f, 0.015f, 0.02f, 1.0f};
    s.sunDisc = false;
    s.ambientSkyColor = {0.035f, 0.045f, 0.07f, 1.0f};
    s.ambientGroundColor = {0.015f, 0.015f, 0.015f, 1.0f};
    s.ambientIntensity = 1.0f;
    s.fogColor = s.skyHorizonColor;
    int lamps = 0;
    for (Light* light : scene.FindObjectsOfType<Light>(true)) {
        if (light->type == LightType::Directional) {
            light->intensity = kMoonIntensity;
            light->color = {0.6f, 0.7f, 1.0f, 1.0f};
            light->shadows = false;
        } else if (light->gameObject().name == kStreetLampLight) {
            light->intensity = kStreetLampIntensity;
            light->enabled = true;
            ++lamps;
        }
    }
    return lamps;
}

}  // namespace world
