#pragma once
// The two settings drop-downs of the mobile canvas. Each shows the setting in force when it is
// enabled (without raising the list's change notification) and applies the entry the player
// picks through the kit's API.
//   Kavo_UI_SetMobileController: entries in MobileController order (Empty, TouchScreen, Gyro,
//     SteeringWheel, Joystick); any other index is ignored.
//   Kavo_UI_SetBehaviorType: entries in the order of the settings' behaviour presets.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class Kavo_UI_SetMobileController final : public platform::Behaviour {
public:
    void SetMobileController(int index);

    void OnEnable() override;
    void OnDisable() override { changed_ = {}; }

private:
    platform::Subscription changed_;
};

class Kavo_UI_SetBehaviorType final : public platform::Behaviour {
public:
    void SetBehaviorType(int index);

    void OnEnable() override;
    void OnDisable() override { changed_ = {}; }

private:
    platform::Subscription changed_;
};
