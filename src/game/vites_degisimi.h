#pragma once
// VitesDegisimi: the cockpit's gear-lever picture. Every frame it reads the active vehicle's
// gearbox and engine speed and picks one of eleven pictures of the lever in its gate from a
// table of strict RPM tests per gear (in a row every true test sets its picture, so the last
// true one decides; no true test keeps the picture). It also runs the high-revs animation
// while the engine turns at 100 RPM or more. It never selects a gear.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/animation_player.h"
#include "platform/ui/graphic.h"

class VitesDegisimi final : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Image> vites;  ///< the lever picture
    // The sprites of the lever's places: neutral in the centre, the five gears, reverse, neutral
    // in the left lane and slightly left, neutral in the right lane and slightly right.
    std::string vitesbos, vitesbir, vitesiki, vitesuc, vitesdort, vitesbes, vitesgeri;
    std::string vitessol, vitessolbiraz, vitessagbos, vitessagbirazbos;
    platform::Ref<platform::ui::AnimationPlayer> yuksekDevirAnim;  ///< the high-revs animation
    float vitesdeger = 0.0f;     ///< the gearbox's currentGear, 0 first gear
    float vitesrpmdeger = 0.0f;  ///< engine speed, RPM
    bool vitesgerimi = false;    ///< reverse engaged

    // From this engine speed on the high-revs animation plays, RPM.
    static constexpr float kAnimationFromRpm = 100.0f;

    void Update() override;

private:
    // The picture the table picks for the values read; null to keep the current one.
    const std::string* PictureFor() const;
};
