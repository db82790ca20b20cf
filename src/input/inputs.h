#pragma once
// Kavo_Inputs: the driver's hands as six numbers and a camera orbit delta. One record is
// filled by the input manager each frame and shared by reference with every vehicle's input
// component and the camera; readers clamp.

#include "platform/math/types.h"

struct Kavo_Inputs {
    float throttleInput = 0.0f;          ///< accelerator, [0, 1]
    float brakeInput = 0.0f;             ///< brake pedal, [0, 1]
    float steerInput = 0.0f;             ///< steering, [−1, 1], negative to the left
    float handbrakeInput = 0.0f;         ///< [0, 1]
    float clutchInput = 0.0f;            ///< [0, 1], 1 fully pressed
    float nosInput = 0.0f;               ///< boost button, [0, 1]
    platform::Vector2 mouseInput{0.0f};  ///< camera orbit delta of this frame, unclamped
};
