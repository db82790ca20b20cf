// The switches' prefab part: loaded from JSON it builds the switches under itself, with the
// stalk and the trigger layer on the wheel it names; without a wheel, the switches alone.

#include "game/cockpit_switches_part.h"

#include <gtest/gtest.h>

#include "game/sinyal_verme.h"
#include "platform/core/json_document.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"

namespace {

using namespace platform;

// Parses the text as a prefab and instantiates it in the scene without a parent, so the JSON's
// outermost object comes back as roots[0]. The switches are already built when this returns: the
// tests run no frame before looking at them.
LoadResult Load(Scene& scene, const char* json) {
    return SceneLoader::Instantiate(scene, *Prefab::FromJson(Json::parse(json), "cockpit"), nullptr, nullptr,
                                    nullptr);
}

// The wheel's path starts from the object that holds the part: "../Wheel" goes up from Switches to
// Cockpit and down to its child Wheel.
TEST(CockpitSwitchesPart, BuildsOnTheWheelItNames) {
    Scene scene;
    const LoadResult r =
        Load(scene, R"({"name": "Cockpit", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [
          {"name": "Wheel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "anchoredPosition": [250, 230], "sizeDelta": [400, 400]}]},
          {"name": "Switches", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, {"type": "AnahtarPaneli", "direksiyon": "../Wheel"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    SceneObject* cockpit = r.roots.at(0);
    auto* part = cockpit->GetComponentInChildren<AnahtarPaneli>();
    ASSERT_NE(part, nullptr);
    const game::CockpitSwitches& s = part->switches();
    ASSERT_NE(s.stalk, nullptr);
    ASSERT_NE(s.triggers.layer, nullptr);
    // The layer hangs below the wheel so that it turns with it, while the switches' root stays
    // below the part's own object and keeps still.
    EXPECT_EQ(s.triggers.layer->transform().parent(), cockpit->transform().Find("Wheel"));
    // The stalk must hold the very layer that was built on the wheel, as it is the one that shows
    // and hides it.
    EXPECT_EQ(s.stalk->direksiyonLayer.get(), s.triggers.layer);
    EXPECT_EQ(s.root->transform().parent(), cockpit->transform().Find("Switches"));
}

TEST(CockpitSwitchesPart, WithoutAWheelBuildsTheSwitchesAlone) {
    Scene scene;
    // Has to exist before Load, because the warning is logged while the prefab is being
    // instantiated.
    LogCapture log;
    const LoadResult r =
        Load(scene, R"({"name": "Cockpit", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
        "children": [{"name": "Switches", "components": [{"type": "RectTransform"}, {"type": "AnahtarPaneli"}]}]})");
    ASSERT_TRUE(r.ok) << r.error;
    const auto* part = r.roots.at(0)->GetComponentInChildren<AnahtarPaneli>();
    ASSERT_NE(part, nullptr);
    EXPECT_NE(part->switches().panel, nullptr);
    // Leaving out `direksiyon` is allowed: the load still succeeds and the panel is built, but the
    // stalk stays null, so code that uses it has to check first.
    EXPECT_EQ(part->switches().stalk, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no wheel"));
    EXPECT_NE(r.roots.at(0)->transform().Find("Switches/Light Switches/Dortlu"), nullptr);
}

}  // namespace
