// The self-contained lighting toggle: the headlamp objects, the illumination panel, the
// lighter and the cluster follow the scene's `deger`, with or without a vehicle.

#include "game/aydinlatma.h"

#include "platform/core/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace {

TEST(Aydinlatma, DegerLightsOrDarkensEverythingItHolds) {
    platform::Scene scene;
    auto* toggle = scene.CreateObject("Interior")->AddComponent<Aydinlatma>();
    platform::SceneObject* objects[4];
    const char* names[4] = {"RightLamp", "LeftLamp", "Panel", "Lighter"};
    for (int i = 0; i < 4; ++i) objects[i] = scene.CreateObject(names[i]);
    toggle->sagFar = objects[0];
    toggle->solFar = objects[1];
    toggle->aydinlatmaPanel = objects[2];
    toggle->cakmaklik = objects[3];
    auto* needle = scene.CreateObject("Needle");
    needle->AddComponent<platform::ui::RectTransform>();
    toggle->kmIbre = needle->AddComponent<platform::ui::Image>();
    toggle->kmIbreAcik = "lit";
    toggle->kmIbreKapali = "unlit";
    // A scene may leave widgets empty: they are passed over.
    EXPECT_EQ(toggle->fanPanel.get(), nullptr);

    for (float deger : {0.0f, 1.0f, -2.5f, 0.0f}) {
        toggle->deger = deger;
        toggle->AydinlatFNC();
        const bool lit = deger != 0.0f;
        for (platform::SceneObject* o : objects)
            EXPECT_EQ(o->activeSelf(), lit) << o->name << " at " << deger;
        EXPECT_EQ(toggle->kmIbre->sprite, lit ? "lit" : "unlit");
        EXPECT_EQ(toggle->isikAcikMi, lit);
    }
    EXPECT_EQ(toggle->Newbenzin.get(), nullptr) << "no fuel model to top up yet";
}

}  // namespace
