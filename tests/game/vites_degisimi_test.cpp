// The gear-lever picture against the shipped car's gearbox and engine speed.

#include "game/vites_degisimi.h"

#include <gtest/gtest.h>

#include <string>

#include "cockpit_scene.h"
#include "vehicle/gearbox.h"

namespace {

using namespace cockpit_test;

// Checks which lever picture VitesDegisimi chooses from the gear, the reverse flag and the engine
// speed, and when its animation runs. Shown() sets those values on the car, puts kBefore in the
// image and calls Update() directly, so a result of kBefore means that no rule matched. The last
// test runs real frames instead, letting the car's own engine supply the speed.
constexpr const char* kBefore = "before";  // the picture shown before a frame

class VitesDegisimiTest : public CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        SpawnCar();
        lever = Element("Lever", {0.8f, 0.4f}, {170, 170});
        anim = lever->AddComponent<AnimationPlayer>();
        vites = lever->AddComponent<VitesDegisimi>();
        vites->vites = lever->GetComponent<Image>();
        vites->yuksekDevirAnim = anim;
        // Each sprite gets its own label, so a failing case names the field that was shown.
        vites->vitesbos = "bos";
        vites->vitesbir = "bir";
        vites->vitesiki = "iki";
        vites->vitesuc = "uc";
        vites->vitesdort = "dort";
        vites->vitesbes = "bes";
        vites->vitesgeri = "geri";
        vites->vitessol = "sol";
        vites->vitessolbiraz = "solbiraz";
        vites->vitessagbos = "sagbos";
        vites->vitessagbirazbos = "sagbirazbos";
    }
    // The picture after one update with the gearbox in `gear` (reverse or not) at `rpm`.
    std::string Shown(int gear, bool reverse, float rpm) {
        Kavo_Gearbox* gearbox = car->Gearbox();
        gearbox->currentGear = gear;
        gearbox->reverseGearEngaged = reverse;
        car->engineRPM = rpm;
        // The image keeps its sprite between calls; without this reset a case matching no rule
        // would report the previous case's picture.
        image()->sprite = kBefore;
        vites->Update();
        return image()->sprite;
    }
    Image* image() const { return lever->GetComponent<Image>(); }

    SceneObject* lever = nullptr;
    AnimationPlayer* anim = nullptr;
    VitesDegisimi* vites = nullptr;
};

TEST_F(VitesDegisimiTest, TheRowTableWithStrictTestsAndTheLastTrueOneDeciding) {
    ASSERT_NE(car->Gearbox(), nullptr);
    struct Case {
        int gear;
        bool reverse;
        float rpm;
        std::string shown;
    };
    // In gear 0 without reverse, 719 gives "bos", 720 and 800 match nothing, 801 gives "solbiraz",
    // 851 "sol" and 901 "bir": a later rule overrides the ones before it. Values exactly on a
    // limit, such as 5500 in gear 1, keep kBefore because the limits are exclusive.
    const Case cases[] = {
        {0, true, 899, "sagbirazbos"}, {0, true, 900, kBefore},         {0, true, 901, "geri"},
        {0, false, 719, "bos"},        {0, false, 720, kBefore},        {0, false, 800, kBefore},
        {0, false, 801, "solbiraz"},   {0, false, 851, "sol"},          {0, false, 901, "bir"},
        {0, false, 5650, "bir"},       {0, false, 5750, "sol"},         {1, false, 5499, "iki"},
        {1, false, 5500, kBefore},     {1, false, 5650, "sol"},         {1, false, 5750, "solbiraz"},
        {1, false, 5801, "bos"},       {2, false, 5499, "uc"},          {2, false, 5650, kBefore},
        {2, false, 5801, "bos"},       {3, false, 5849, "dort"},        {3, false, 5850, kBefore},
        {3, false, 5851, "bos"},       {3, false, 5901, "sagbirazbos"}, {3, false, 5951, "sagbos"},
        {4, false, 800, "bes"},        {4, false, 7000, "bes"},         {5, false, 3000, kBefore},
        {1, true, 3000, "iki"},  // reverse counts only with gear 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.gear, c.reverse, c.rpm), c.shown)
            << "gear " << c.gear << (c.reverse ? " reverse" : "") << " at " << c.rpm << " RPM";
    }
    // These hold the values of the last case in the table, so a case appended there changes what
    // is expected here. The reverse flag is copied even in gear 1, where it does not affect the
    // picture.
    EXPECT_EQ(vites->vitesdeger, 1.0f);
    EXPECT_TRUE(vites->vitesgerimi);
    EXPECT_EQ(vites->vitesrpmdeger, 3000.0f);
}

TEST_F(VitesDegisimiTest, TheHighRevsAnimationPlaysFrom100Rpm) {
    // Unlike the picture limits, 100 itself counts. The third call shows that the speed drops back
    // to 0 once the revs fall below it.
    Shown(0, false, 99);
    EXPECT_EQ(anim->speed, 0.0f);
    Shown(0, false, 100);
    EXPECT_EQ(anim->speed, 1.0f);
    Shown(0, false, 99.9f);
    EXPECT_EQ(anim->speed, 0.0f);
}

TEST_F(VitesDegisimiTest, WithoutAnActiveVehicleNothingChanges) {
    Shown(0, true, 2000);
    ASSERT_EQ(image()->sprite, "geri");
    // Update() sets 0 or 1 in the test above, so 0.5 reveals any write.
    anim->speed = 0.5f;
    Kavo_SceneManager::Instance()->activePlayerVehicle = nullptr;
    // With the gear still 0 and reverse off, these values would call for a different picture if
    // the car were still read.
    car->engineRPM = 5000.0f;
    car->Gearbox()->reverseGearEngaged = false;
    vites->Update();
    EXPECT_EQ(image()->sprite, "geri");
    EXPECT_EQ(anim->speed, 0.5f);
    EXPECT_TRUE(vites->vitesgerimi);
    EXPECT_EQ(vites->vitesrpmdeger, 2000.0f);
}

TEST_F(VitesDegisimiTest, TheShippedCarIdlingInFirstShowsTheLeverInFirst) {
    Frames(30);  // the per-frame work, from the car's own engine
    // Above 900 is where gear 0 shows "bir", so this tells a low idle apart from a wrong picture
    // choice.
    EXPECT_GT(car->engineRPM, 900.0f);
    EXPECT_EQ(image()->sprite, "bir");
    EXPECT_EQ(anim->speed, 1.0f);
}

}  // namespace
