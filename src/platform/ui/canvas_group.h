#pragma once
// CanvasGroup: opacity and pointer rules for an element and everything below it.
// Groups nest: alphas multiply, and a group that is not interactable or does not block
// raycasts makes everything below it so too.

#include "platform/core/behaviour.h"

namespace platform::ui {

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;          ///< [0, 1], multiplies every graphic below
    bool interactable = true;    ///< buttons below accept presses
    bool blocksRaycasts = true;  ///< graphics below catch pointers

    // The product of every enabled group's alpha from `object` up to its canvas.
    static float AlphaAt(const SceneObject& object);
    // False if an enabled group from `object` up is not interactable.
    static bool InteractableAt(const SceneObject& object);
    // False if an enabled group from `object` up does not block raycasts.
    static bool BlocksRaycastsAt(const SceneObject& object);
};

}  // namespace platform::ui
