#pragma once
// Kavo_PlayerInputs: the driver's six inputs for one vehicle, as its input component shaped
// them. The input component hands them to its controller once per rendered frame, before the
// frame's physics steps (Kavo_CarController::SetPlayerInputs), and the controller hands them
// on to its axles, engine and clutch at once, so what the driver did before a frame acts in
// its first step.

struct Kavo_PlayerInputs {
    float throttleInput = 0.0f;   ///< accelerator, [0, 1]
    float brakeInput = 0.0f;      ///< brake pedal, [0, 1]
    float steerInput = 0.0f;      ///< steering, [−1, 1], −1 full left … +1 full right
    float handbrakeInput = 0.0f;  ///< [0, 1]
    float clutchInput = 0.0f;     ///< clutch pedal, [0, 1], 1 fully pressed
    float nosInput = 0.0f;        ///< boost, [0, 1]
};
