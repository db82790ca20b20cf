// The shipped mobile controls prefab: complete, drawn with sprites the atlas has, written and
// read back unchanged, and refusing bad values by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/mobile_inputs.h"
#include "input/ui_dashboard_button.h"
#include "platform/core/log.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite_atlas.h"

namespace {

using namespace platform;

// Loads the prefab afresh for each test and provides an empty scene. The prefab is held as const,
// so a test that wants a changed document has to copy it.
class MobileControlsPrefab : public ::testing::Test {
protected:
    void SetUp() override {
        prefab = Prefab::Load("kavo_mobile_controls");
        ASSERT_NE(prefab, nullptr);
    }
    // A failed load is recorded with its error text and gives null, so callers assert on the
    // result before using it.
    SceneObject* Load(Scene& scene, const Prefab& from) {
        const LoadResult r = SceneLoader::Instantiate(scene, from, nullptr, nullptr, nullptr);
        EXPECT_TRUE(r.ok) << r.error;
        return r.ok ? r.roots.at(0) : nullptr;
    }
    std::shared_ptr<const Prefab> prefab;
    Scene scene;
};

TEST_F(MobileControlsPrefab, EveryControlIsWiredAndEverySpriteExists) {
    SceneObject* root = Load(scene, *prefab);
    ASSERT_NE(root, nullptr);
    auto* mobile = root->GetComponent<Kavo_MobileInputs>();
    ASSERT_NE(mobile, nullptr);
    EXPECT_TRUE(mobile->mobileCanvas && mobile->throttle && mobile->brake && mobile->left && mobile->right &&
                mobile->ebrake && mobile->nos && mobile->steeringWheel && mobile->joystick);

    std::vector<std::string> names;
    // Gathers the names of the sprites the atlas can draw. Each image must name one of them, and a
    // failure prints the image's path in the scene.
    for (const auto& picture : ui::GeneratedSprites()) names.push_back(picture.name);
    for (ui::Image* image : root->GetComponentsInChildren<ui::Image>(true)) {
        EXPECT_NE(std::find(names.begin(), names.end(), image->sprite), names.end())
            << image->gameObject().path() << ": " << image->sprite;
    }
    // Every switch of the brief, each lit image set where the type has a flag to follow.
    std::vector<ButtonType> types;
    for (auto* b : root->GetComponentsInChildren<Kavo_UI_DashboardButton>(true))
        types.push_back(b->buttonType);
    // Each listed type needs at least one button. Extra buttons or further types do not fail the
    // test.
    for (ButtonType t : {ButtonType::StartEngine, ButtonType::Headlights, ButtonType::LeftIndicator,
                         ButtonType::RightIndicator, ButtonType::HazardLights, ButtonType::ABS,
                         ButtonType::ESP, ButtonType::TCS, ButtonType::ChangeCamera}) {
        EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << static_cast<int>(t);
    }
}

TEST_F(MobileControlsPrefab, WrittenAndReadBackUnchanged) {
    SceneObject* root = Load(scene, *prefab);
    ASSERT_NE(root, nullptr);
    // Compares two written forms and not the objects: write, load into a second scene, write
    // again. A field lost or altered on the way in or out makes the two differ.
    const Json written = SceneLoader::WriteObject(*root);
    Scene again;
    SceneObject* copy = Load(again, *Prefab::FromJson(written, "written mobile controls"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(SceneLoader::WriteObject(*copy), written);
}

TEST_F(MobileControlsPrefab, BadValuesAreRefusedNamingTheField) {
    struct Case {
        const char* object;
        const char* type;
        const char* field;
        Json value;
    };
    // The bad values vary in kind: a button type beyond either end, a zero or negative amount,
    // text where a number belongs, and a stick vector outside its range.
    const Case cases[] = {
        {"ABS", "Kavo_UI_DashboardButton", "buttonType", 20},
        {"ABS", "Kavo_UI_DashboardButton", "buttonType", -1},
        {"SteeringWheel", "Kavo_UI_SteeringWheelController", "steeringWheelMaximumsteerAngle", 0},
        {"SteeringWheel", "Kavo_UI_SteeringWheelController", "steeringWheelResetPosSpeed", -20},
        {"SteeringWheel", "Kavo_UI_SteeringWheelController", "steeringWheelCenterDeadZoneRadius", -5},
        {"Throttle", "Kavo_UIController", "sensitivity", -5},
        {"Throttle", "Kavo_UIController", "gravity", "fast"},
        {"Joystick", "Kavo_UI_Joystick", "inputVector", Json::array({2, 0})},
    };
    LogCapture log;
    for (const Case& c : cases) {
        // A fresh copy per case, so that one bad value is not still there when the next is tried.
        Json document = prefab->document;
        bool placed = false;
        // Looks only at the children of the root's first child, the level at which the named
        // controls sit.
        for (Json& child : document["children"][0]["children"]) {
            if (child["name"] != c.object) continue;
            for (Json& component : child["components"]) {
                if (component["type"] == c.type) {
                    component[c.field] = c.value;
                    placed = true;
                }
            }
        }
        // If an object or component were renamed, no value would be replaced and the untouched
        // prefab would load. This stops with the object's name instead.
        ASSERT_TRUE(placed) << c.object;
        // A new scene for each case, so a count of 0 afterwards proves that a refused load leaves
        // no objects behind.
        Scene bad;
        const LoadResult r = SceneLoader::Instantiate(bad, *Prefab::FromJson(document, "bad mobile controls"),
                                                      nullptr, nullptr, nullptr);
        EXPECT_FALSE(r.ok) << c.field;
        // The message must name both the field and the object, so that whoever edits the prefab
        // can find the entry.
        EXPECT_NE(r.error.find(c.field), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(c.object), std::string::npos) << r.error;
        EXPECT_EQ(bad.objectCount(), 0) << "nothing half-way";
    }
}

}  // namespace
