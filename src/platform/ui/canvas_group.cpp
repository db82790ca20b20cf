/*
 * Works out the opacity and pointer rules at an object by walking up its parents on each call;
 * nothing is cached, so a changed group counts from the next query.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/type_registry.h"
#include "platform/ui/canvas.h"

namespace platform::ui {

namespace {

// Calls `visit` with every enabled group from the object up to its canvas (included); stops
// early when `visit` returns false.
template <typename Visit>
void ForEachGroupUp(const SceneObject& object, Visit visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const SceneObject& o = t->gameObject();
        for (const CanvasGroup* g : o.GetComponents<CanvasGroup>()) {
            if (g->enabled && !visit(*g)) return;
        }
        // Tested after the object's own groups, so a group beside the canvas counts, while those
        // above a nested canvas do not.
        if (o.GetComponent<Canvas>()) return;
    }
}

}  // namespace

float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1.0f;
    ForEachGroupUp(object, [&](const CanvasGroup& g) {
        // Nested groups of 0.5 and 0.4 give 0.2; with no group the result stays 1.
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool allowed = true;
    // The assigned value is also returned, so the first false ends the walk and stands.
    ForEachGroupUp(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroupUp(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

KAVO_REGISTER_COMPONENT_NAMED(CanvasGroup, "CanvasGroup") {
    KAVO_FIELD_RANGE(alpha, 0, 1);
    KAVO_FIELD(interactable);
    KAVO_FIELD(blocksRaycasts);
}

}  // namespace platform::ui
