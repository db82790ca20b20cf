// The two settings drop-downs: what they show when enabled and what picking an entry does.

#include <gtest/gtest.h>

#include "input/ui_settings_menus.h"
#include "platform/core/log.h"
#include "platform/ui/dropdown.h"
#include "ui_scene.h"

namespace {

using namespace ui_test;

// Checks that each menu shows the current setting in its drop-down when the object is switched on,
// and stores a picked entry back in the settings. List builds the drop-down on an inactive object,
// so a test can put the settings and the menu component in place before SetActive(true) brings
// them to life. The counter on the value-changed event tells a silent display from a player's
// choice.
class SettingsMenusTest : public UiScene {
protected:
    Dropdown* List(int entries) {
        SceneObject* o = Element("List", {0.9f, 0.9f}, {200, 40});
        o->SetActive(false);
        auto* list = o->AddComponent<Dropdown>();
        for (int i = 0; i < entries; ++i) list->options.push_back("entry " + std::to_string(i));
        notified = list->onValueChanged.Subscribe([this](int) { ++notifications; });
        return list;
    }
    Subscription notified;
    int notifications = 0;
};

TEST_F(SettingsMenusTest, MobileControllerListShowsAndSetsTheMode) {
    Kavo_Settings* settings = Kavo_Settings::Instance();
    settings->mobileController = MobileController::SteeringWheel;
    Dropdown* list = List(5);
    auto* menu = list->gameObject().AddComponent<Kavo_UI_SetMobileController>();
    list->gameObject().SetActive(true);
    EXPECT_EQ(list->value, 3);
    EXPECT_EQ(notifications, 0) << "shown without a change notification";

    LogCapture log;
    list->SetValue(4);  // the player picks Joystick
    EXPECT_EQ(settings->mobileController, MobileController::Joystick);
    EXPECT_TRUE(log.Contains("Mobile Controller has been changed to Joystick"));

    log.Clear();
    // Five entries make 0 to 4 the valid range: 5 is the first index past it, -1 lies below it and
    // 100 far beyond. They go straight to the menu, and each must leave the setting and the log
    // alone.
    for (int index : {5, -1, 100}) {
        menu->SetMobileController(index);
        EXPECT_EQ(settings->mobileController, MobileController::Joystick) << index;
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SettingsMenusTest, BehaviorListShowsThePresetInForceAndApplies) {
    Kavo_Settings* settings = Kavo_Settings::Instance();
    settings->overrideBehavior = true;
    settings->behaviorSelectedIndex = 2;
    Dropdown* list = List(4);
    list->gameObject().AddComponent<Kavo_UI_SetBehaviorType>();
    list->gameObject().SetActive(true);
    EXPECT_EQ(list->value, 2);
    EXPECT_EQ(notifications, 0);

    LogCapture log;
    list->SetValue(1);
    EXPECT_EQ(settings->behaviorSelectedIndex, 1);
    EXPECT_TRUE(log.Contains("Behavior has been changed to 1"));

    // Without an override the list shows the first entry.
    list->gameObject().SetActive(false);
    // The index is still 1 from the pick above, so showing 0 proves that the list follows the
    // override switch and not the index alone.
    settings->overrideBehavior = false;
    list->gameObject().SetActive(true);
    EXPECT_EQ(list->value, 0);
}

}  // namespace
