#pragma once
// AnahtarPaneli: the part of the cockpit prefab that holds the light and indicator switches.
// When it first wakes it builds them (BuildCockpitSwitches) under its own element, which should
// cover the cockpit screen, with the stalk and the trigger areas beside `direksiyon`, the
// cockpit's wheel element. Without a wheel it builds the switches alone and says so once.

#include "game/cockpit_switches.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class AnahtarPaneli final : public platform::Behaviour {
public:
    platform::Ref<platform::SceneObject> direksiyon;  ///< the cockpit's wheel element (the object that turns)

    const game::CockpitSwitches& switches() const { return switches_; }

    void Awake() override;

private:
    game::CockpitSwitches switches_;
};
