#pragma once
// Kavo_WheelCamera: the anchor of the wheel view, on a child of the vehicle.

#include "platform/core/behaviour.h"

class Kavo_WheelCamera final : public platform::Behaviour {
public:
    // The hood anchor's shake fix, for an anchor with a body of its own.
    void FixShake();
};
