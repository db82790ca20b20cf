#pragma once
// Kavo_PoliceSiren: two sets of lights flashing in bursts, one second red, one second blue.
// Each light flashes once every 150 ms for 50 ms in its colour's second and fades out
// between flashes; switched off, every light fades out.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/render/light.h"

enum class SirenMode { Off = 0, On = 1 };

class Kavo_PoliceSiren final : public platform::Behaviour {
public:
    SirenMode sirenMode = SirenMode::Off;                    ///< Off 0 or On 1
    std::vector<platform::Ref<platform::Light>> redLights;   ///< flash in even seconds, intensity [0, 1]
    std::vector<platform::Ref<platform::Light>> blueLights;  ///< flash in odd seconds, intensity [0, 1]

    void SetSiren(bool state) { sirenMode = state ? SirenMode::On : SirenMode::Off; }

    void Update() override;
};
