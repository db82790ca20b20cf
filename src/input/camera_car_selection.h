#pragma once
// Kavo_CameraCarSelection: the vehicle selection scene's camera, circling its target at a
// steady rate from the pose it starts in.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class Kavo_CameraCarSelection final : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target;  ///< what it circles
    float distance = 5.0f;                      ///< m from the target
    float speed = 25.0f;                        ///< turns speed × 0.5 degrees per second
    float x = 0.0f;                             ///< yaw (degrees)
    float y = 0.0f;                             ///< pitch (degrees)

    void Start() override;
    void LateUpdate() override;
};
