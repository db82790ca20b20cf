/*
 * Finds an object by testing it before its children, so with duplicate names a parent wins over
 * its descendants and an earlier root's tree over a later one's.
 */
#include "app/find_object.h"

#include "platform/core/scene_object.h"

namespace app {

using namespace platform;

namespace {

SceneObject* FindBelow(Transform& t, const std::string& name) {
    if (t.gameObject().name == name) return &t.gameObject();
    for (Transform* child : t.children()) {
        if (SceneObject* found = FindBelow(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

SceneObject* FindInScene(const Scene& scene, const std::string& name) {
    for (SceneObject* root : scene.roots()) {
        if (SceneObject* found = FindBelow(root->transform(), name)) return found;
    }
    return nullptr;
}

}  // namespace app
