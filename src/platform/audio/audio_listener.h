#pragma once
// AudioListener: the ears of the scene, on the active camera (or wherever the game puts
// them). The most recently enabled listener hears; its pose is taken every late step, and its
// velocity from its motion (MotionVelocity) for the Doppler shift.

#include "platform/audio/motion_velocity.h"
#include "platform/core/behaviour.h"

namespace platform {

class AudioListener final : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    static AudioListener* Active();
    // The velocity the mixer is given (m/s, world axes).
    Vector3 velocity() const { return motion_.velocity(); }

private:
    MotionVelocity motion_;
};

}  // namespace platform
