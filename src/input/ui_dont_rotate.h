#pragma once
// Kavo_UI_Element_DontRotate: keeps its element upright inside a rotating parent (a label on
// the on-screen wheel) by clearing its world rotation once a frame.

#include "platform/core/behaviour.h"

class Kavo_UI_Element_DontRotate final : public platform::Behaviour {
public:
    void Update() override;
};
