#pragma once
// AydinlatmaKontrol: the cockpit's light and indicator switch panel. Its buttons switch the
// active vehicle's lamps (the five switches of its Kavo_Lights), play the dashboard's
// indicator and hazard lamps, and light the instrument cluster with the low beams. Once a
// frame it cancels an indicator when the wheel is turned hard its way: right above +0.88 of
// the vehicle's steering input, left below −0.88 (steer −1 full left … +1 full right); the
// hazard lights are never cancelled so.
//
// Indicators: left, right and hazard exclude each other; pressing the lit one again turns it
// off. Without an active player vehicle the switches and the cancel do nothing.

#include "game/gosterge_isiklari.h"
#include "platform/ui/animation_player.h"

class Kavo_VehicleLights;

class AydinlatmaKontrol final : public GostergeIsiklari {
public:
    // |steering input| beyond which an indicator of that side goes off, [0, 1]
    static constexpr float kSinyalIptal = 0.88f;

    bool kisalar = false;    ///< low beams on
    bool sisler = false;     ///< high beams on (the switch carries the fog label)
    bool sagsinyal = false;  ///< right indicator on
    bool solsinyal = false;  ///< left indicator on
    bool dortlu = false;     ///< hazard lights on
    float deger = 0.0f;      ///< 1 while the low beams are on, 0 while off; read by icisiklar
    platform::Ref<platform::ui::AnimationPlayer> SolSinyalLamb;  ///< dashboard lamp: left indicator
    platform::Ref<platform::ui::AnimationPlayer> SagSinyalLamb;  ///< dashboard lamp: right indicator
    platform::Ref<platform::ui::AnimationPlayer> DortluLamb;     ///< dashboard lamp: hazards

    // Buttons.
    void lowisiklariAc();   ///< low beams on/off
    void highisiklariAc();  ///< high beams on/off
    void solsinyalAc();     ///< left indicator on/off
    void sagsinyalAc();     ///< right indicator on/off
    void dortluAc();        ///< hazard lights on/off
    void icisiklar();       ///< the cluster lighting again from deger (0 or 1; others change nothing)

    // One indicator off.
    void sagsinyalkapat();
    void solsinyalkapat();

    void Update() override;

private:
    // The active vehicle's light switches, or null.
    static Kavo_VehicleLights* Lights();
};
