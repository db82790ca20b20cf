#pragma once
// Kavo_HoodCamera: the anchor of the hood (cockpit) view, on a child of the vehicle. It may
// carry a rigid body held to the vehicle by a configurable joint so that the view sways
// with the body; a joint left without a body to hold on to is removed with its body.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace platform {
class RigidBody;
}

class Kavo_HoodCamera final : public platform::Behaviour {
public:
    // Interpolation of the anchor's body is switched off for one physics step, so that the
    // view parented to it does not jitter after the switch.
    void FixShake();

    void Awake() override;
};

// The shake fix shared by the hood and wheel anchors: waits a physics step, switches the
// body's interpolation off, waits another and switches it on.
platform::Routine Kavo_FixShakeRoutine(platform::Ref<platform::RigidBody> body);
