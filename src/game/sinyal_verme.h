#pragma once
// SinyalVerme: the indicator stalk beside the cockpit wheel and its lamps. It animates only:
// the vehicle's lamps are the switch panel's (AydinlatmaKontrol).
//
// The stalk sets the right indicator (SagSinyalVerme; a second press puts it back) and shows
// `direksiyonLayer`, the wheel's layer whose trigger areas (SinyalDegdiMi) put the stalk back
// once the wheel has been turned one way and back. `sayi1` codes where the stalk is: 1 after
// an indicator was set, 3 after it went back; a scene that starts it at 2 gets the long left
// movement on the first press. The hazard lamps (DortluFlasor) wait while an indicator runs.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/animation_player.h"

class SinyalVerme final : public platform::Behaviour {
public:
    platform::Ref<platform::ui::AnimationPlayer> sagSinyal;      ///< stalk: to the right-indicator position
    platform::Ref<platform::ui::AnimationPlayer> solSinyalUzun;  ///< stalk: the long left movement
    platform::Ref<platform::ui::AnimationPlayer> solSinyalDefault;  ///< stalk: back to rest from the left
    platform::Ref<platform::ui::AnimationPlayer> sagSinyalDefault;  ///< stalk: back to rest from the right
    platform::Ref<platform::ui::AnimationPlayer> solSinyalLamba;    ///< left indicator lamp
    platform::Ref<platform::ui::AnimationPlayer> sagSinyalLamba;    ///< right indicator lamp
    platform::Ref<platform::ui::AnimationPlayer> Dortlu;            ///< hazard lamp
    int sayi1 = 0;                ///< stalk code: 1 set, 3 back at rest, 2 (scene) long left movement next
    bool solBasildiMi = false;    ///< left indicator set on the stalk
    bool sagBasildiMi = false;    ///< right indicator set on the stalk
    bool calisiyorMu = false;     ///< an indicator runs on the stalk
    bool sinyalbasiliMi = false;  ///< hazard lamps running
    platform::Ref<platform::SceneObject>
        direksiyonLayer;  ///< wheel layer with the trigger areas; shown while set

    void SagSinyalVerme();  ///< button: right indicator on the stalk
    void DortluFlasor();    ///< button: hazard lamps on/off

    // The stalk back to rest from the left or from the right.
    void SolSinyalVermeDefault();
    void SagSinyalVermeDefault();
};
