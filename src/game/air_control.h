#pragma once
// AirControl: the cockpit's air-suspension buttons. AraciDusur() plays the state "Deneme" on
// the lowering animation, AraciYukselt() the state "Denemeiki" on the raising one. The
// buttons it is given call them when clicked.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/animation_player.h"
#include "platform/ui/button.h"

class AirControl final : public platform::Behaviour {
public:
    platform::Ref<platform::ui::AnimationPlayer> AraciDusurr;    ///< the lowering animation
    platform::Ref<platform::ui::AnimationPlayer> AraciYukseltt;  ///< the raising animation
    platform::Ref<platform::ui::Button> dusurButton;             ///< calls AraciDusur when clicked
    platform::Ref<platform::ui::Button> yukseltButton;           ///< calls AraciYukselt when clicked

    static constexpr const char* kLowerState = "Deneme";
    static constexpr const char* kRaiseState = "Denemeiki";

    void Awake() override;

    void AraciDusur();
    void AraciYukselt();

private:
    platform::Subscription lower_, raise_;
};
