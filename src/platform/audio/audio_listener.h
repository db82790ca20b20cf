#pragma once
// AudioListener: the ears of the scene, on the active camera (or wherever the game puts
// them). The most recently enabled listener hears; its pose is taken every late step.

#include "platform/core/behaviour.h"

namespace platform {

class AudioListener final : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    static AudioListener* Active();
};

}  // namespace platform
