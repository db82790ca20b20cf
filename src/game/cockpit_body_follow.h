#pragma once
// CockpitBodyFollow: keeps a UI element where its 2D body is. The 2D physics moves the
// element's transform (x and y in the frame of the element's parent); the UI places elements
// by their RectTransform, so every frame, after the physics, the element's anchored position
// is set to that point.

#include "platform/core/behaviour.h"

class CockpitBodyFollow final : public platform::Behaviour {
public:
    void LateUpdate() override;
};
