#include "platform/core/scene_object.h"

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string objectName) : name(std::move(objectName)), scene_(&scene) {
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform->owner_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

SceneObject::~SceneObject() {
    // Components go before the transform they may still look at in their destructors.
    while (components_.size() > 1) components_.pop_back();
}

Component* SceneObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (dynamic_cast<Transform*>(component.get())) {
        Log::Error("'", name, "' already has a Transform");
        return nullptr;
    }
    component->owner_ = this;
    scene_->NoteStructureChange();
    Component* raw = component.get();
    components_.push_back(std::move(component));
    if (inScene_ && activeInHierarchy_) scene_->ActivateComponent(*raw);
    return raw;
}

void SceneObject::ChangeActive(bool active) {
    activeSelf_ = active;
    RefreshActivation();
}

void SceneObject::OnHierarchyChanged() { RefreshActivation(); }

void SceneObject::RefreshActivation() {
    // First bring the whole subtree's state up to date, then run the hooks: an Awake or
    // OnEnable on a parent can then already find its children's components.
    std::vector<Ref<SceneObject>> changed;
    CollectActivationChanges(changed);
    for (const Ref<SceneObject>& ref : changed) {
        SceneObject* o = ref.get();
        if (!o) continue;  // destroyed by an earlier hook
        if (o->activeInHierarchy_) {
            scene_->ActivateComponents(*o);
        } else {
            scene_->DeactivateComponents(*o);
        }
    }
}

void SceneObject::CollectActivationChanges(std::vector<Ref<SceneObject>>& changed) {
    const Transform* parent = transform_->parent();
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    const bool now = inScene_ && activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_->NoteStructureChange();
    changed.emplace_back(this);
    for (Transform* child : transform_->children()) child->gameObject().CollectActivationChanges(changed);
}

std::string SceneObject::path() const {
    std::string result = name;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) {
        result = t->gameObject().name + "/" + result;
    }
    return result;
}

}  // namespace platform
