#pragma once
// Kavo_ShowroomCamera: the menu scenes' orbit camera. It circles its target by itself while
// orbitingNow is set and turns with the player's drags; its pitch stays within minY..maxY.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"

class Kavo_ShowroomCamera final : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> target;  ///< what it circles
    float distance = 8.0f;                      ///< m from the target
    bool orbitingNow = true;                    ///< circle by itself
    float orbitSpeed = 5.0f;                    ///< degrees per second while circling by itself
    bool smooth = true;                         ///< ease toward the orbit pose rather than jump
    float minY = 5.0f;                          ///< lowest pitch (degrees)
    float maxY = 35.0f;                         ///< highest pitch (degrees)
    float dragSpeed = 10.0f;                    ///< drag gain
    float orbitX = 0.0f;                        ///< yaw (degrees)
    float orbitY = 0.0f;                        ///< pitch (degrees)

    void ToggleAutoRotation(bool state) { orbitingNow = state; }
    // A drag's delta (pixels) from the on-screen drag area.
    void OnDrag(const platform::Vector2& pointerDelta);

    void Update() override;
    void LateUpdate() override;
};
