/*
 * Reads gear, reverse flag and engine speed into fields each frame, then lets PictureFor choose a
 * sprite from those fields alone. Update has to store the values before it asks for the picture.
 * Without a gearbox the fields, the picture and the animation speed all stay as they were.
 */
#include "game/vites_degisimi.h"

#include "game/cockpit_car.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"
#include "vehicle/gearbox.h"

using namespace platform;

void VitesDegisimi::Update() {
    Kavo_CarController* car = game::CockpitCar();
    Kavo_Gearbox* gearbox = car ? car->Gearbox() : nullptr;
    if (!gearbox) return;
    vitesgerimi = gearbox->reverseGearEngaged;
    vitesdeger = static_cast<float>(gearbox->currentGear);
    vitesrpmdeger = car->engineRPM;
    if (yuksekDevirAnim) yuksekDevirAnim->speed = vitesrpmdeger >= kAnimationFromRpm ? 1.0f : 0.0f;
    if (const std::string* picture = PictureFor(); picture && vites) vites->sprite = *picture;
}

// The result points at one of this component's own strings, so it is not to be kept beyond the
// component's life. Gears above 4 match no row and give null.
const std::string* VitesDegisimi::PictureFor() const {
    const float rpm = vitesrpmdeger;
    const std::string* picked = nullptr;
    // One row's tests in order: each true one sets its picture.
    const auto test = [&picked](bool passes, const std::string& picture) {
        if (passes) picked = &picture;
    };
    // Reverse is looked at only while the gear is 0; in other gears the flag has no effect here.
    if (vitesdeger == 0.0f && vitesgerimi) {
        test(rpm < 900.0f, vitessagbirazbos);
        test(rpm > 900.0f, vitessagbos);
        test(rpm > 900.0f, vitesgeri);
    } else if (vitesdeger == 0.0f) {
        // At 950 RPM the tests above 800, 850 and 900 all pass, so vitesbir wins; at 6000 the
        // final test replaces it with vitessol. From 720 to 800 none passes. Reordering the tests
        // would change the result.
        test(rpm < 720.0f, vitesbos);
        test(rpm > 800.0f, vitessolbiraz);
        test(rpm > 850.0f, vitessol);
        test(rpm > 900.0f, vitesbir);
        test(rpm > 5700.0f, vitessol);
    } else if (vitesdeger == 1.0f) {
        test(rpm < 5500.0f, vitesiki);
        test(rpm > 5600.0f, vitessol);
        test(rpm > 5700.0f, vitessolbiraz);
        test(rpm > 5800.0f, vitesbos);
    } else if (vitesdeger == 2.0f) {
        // From 5500 to 5800 inclusive neither test passes, so the picture holds steady between the
        // two.
        test(rpm < 5500.0f, vitesuc);
        test(rpm > 5800.0f, vitesbos);
    } else if (vitesdeger == 3.0f) {
        test(rpm < 5850.0f, vitesdort);
        test(rpm > 5850.0f, vitesbos);
        test(rpm > 5900.0f, vitessagbirazbos);
        test(rpm > 5950.0f, vitessagbos);
    } else if (vitesdeger == 4.0f) {
        picked = &vitesbes;
    }
    return picked;
}

KAVO_REGISTER_COMPONENT(VitesDegisimi) {
    KAVO_FIELD(vites);
    KAVO_FIELD(vitesbos);
    KAVO_FIELD(vitesbir);
    KAVO_FIELD(vitesiki);
    KAVO_FIELD(vitesuc);
    KAVO_FIELD(vitesdort);
    KAVO_FIELD(vitesbes);
    KAVO_FIELD(vitesgeri);
    KAVO_FIELD(vitessol);
    KAVO_FIELD(vitessolbiraz);
    KAVO_FIELD(vitessagbos);
    KAVO_FIELD(vitessagbirazbos);
    KAVO_FIELD(yuksekDevirAnim);
    KAVO_FIELD(vitesdeger);
    KAVO_FIELD(vitesrpmdeger);
    KAVO_FIELD(vitesgerimi);
}
