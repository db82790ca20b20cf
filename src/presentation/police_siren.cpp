#include "presentation/police_siren.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"

using namespace platform;

namespace {

constexpr float kFlashRate = 50.0f;  // per second: how fast a flash comes on (and the lights go out when off)
constexpr float kFadeRate = 10.0f;   // per second: how fast a flash dies away

// Moves every light's intensity towards target by the fraction `step` of the difference.
void Move(const std::vector<Ref<Light>>& lights, float target, float step) {
    for (const Ref<Light>& ref : lights) {
        if (Light* l = ref.get()) l->intensity += (target - l->intensity) * step;
    }
}

}  // namespace

// In each second of one colour, m counts 50 ms ticks: every third tick flashes, the others
// let the flash die; the other colour's lights die away meanwhile.
void Kavo_PoliceSiren::Update() {
    const float dt = Time::deltaTime;
    const float flash = Clamp01(dt * kFlashRate), fade = Clamp01(dt * kFadeRate);
    if (sirenMode == SirenMode::Off) {
        Move(redLights, 0.0f, flash);
        Move(blueLights, 0.0f, flash);
        return;
    }
    const double t = Time::timeAsDouble;
    const long long k = static_cast<long long>(std::floor(t));
    const long long m = static_cast<long long>(std::floor(20.0 * t));
    const bool tick = m % 3 == 0;
    if (k % 2 == 0) {
        if (tick) {
            Move(redLights, 1.0f, flash);
        } else {
            Move(redLights, 0.0f, fade);
            Move(blueLights, 0.0f, fade);
        }
    } else {
        Move(redLights, 0.0f, fade);
        Move(blueLights, tick ? 1.0f : 0.0f, tick ? flash : fade);
    }
}

KAVO_REGISTER_COMPONENT(Kavo_PoliceSiren) {
    KAVO_FIELD_RANGE(sirenMode, 0, 1);
    KAVO_FIELD(redLights);
    KAVO_FIELD(blueLights);
}
