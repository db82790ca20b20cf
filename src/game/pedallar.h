#pragma once
// Pedallar: the cockpit's pictures of the throttle, brake and clutch pedals. Every frame each
// shows its pressed picture while the active vehicle's input applies it (the clutch from more
// than half way down) and its resting picture otherwise. It only mirrors the car's inputs.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/graphic.h"

class Pedallar final : public platform::Behaviour {
public:
    platform::Ref<platform::ui::Image> gaz, fren, debriaj;  ///< the throttle, brake and clutch pictures
    std::string gazbasili, gazbasilidegil;                  ///< throttle sprites: pressed, at rest
    std::string frenbasili, frenbasilidegil;                ///< brake sprites: pressed, at rest
    std::string debriajbasili, debriajbasilidegil;          ///< clutch sprites: pressed, at rest
    float gazdeger = 0.0f;                                  ///< last throttle read, [0, 1]
    float frendeger = 0.0f;                                 ///< last brake read, [0, 1]
    float debriajdeger = 0.0f;                              ///< last clutch read, 1 fully pressed, [0, 1]

    // The clutch picture shows pressed above this, [0, 1].
    static constexpr float kClutchPressed = 0.5f;

    void Update() override;
};
