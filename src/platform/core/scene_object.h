#pragma once
// SceneObject: a named node of the scene with a transform and components.
//
// Objects are created by a Scene (CreateObject, a prefab or a scene document) and owned by
// it. An object is active in the hierarchy when it and all its ancestors are active; only
// then do its behaviours receive their hooks.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace platform {

class SceneObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  ///< [0, 31]

    ~SceneObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Asked every frame by some (a wheel model follows its physics wheel): a call that
    // changes nothing returns here.
    void SetActive(bool active) {
        if (activeSelf_ != active) ChangeActive(active);
    }
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a default-constructed component. On an object active in the scene its Awake and
    // OnEnable run before this returns.
    template <typename T>
    T* AddComponent() {
        auto component = NewComponent<T>();
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Adds a component created elsewhere (the type registry's factory).
    Component* AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        return found;
    }
    // This object first, then its ancestors. Inactive objects are skipped unless asked for.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t; t = t->parent()) {
            const SceneObject& o = t->gameObject();
            if (!includeInactive && !o.activeInHierarchy_) continue;
            if (T* c = o.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    // This object first, then its descendants depth first in child order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* c = GetComponent<T>()) return c;
        for (const Transform* child : transform_->children()) {
            if (T* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "Root/Child/Grandchild".
    std::string path() const;

private:
    friend class Scene;
    friend class Transform;
    friend class DocumentBuilder;
    SceneObject(Scene& scene, std::string objectName);

    Component* Attach(std::unique_ptr<Component> component);
    void ChangeActive(bool active);
    void OnHierarchyChanged();
    // Brings activeInHierarchy of this subtree up to date and runs the enable/disable hooks
    // of the objects whose state changed.
    void RefreshActivation();
    void CollectActivationChanges(std::vector<Ref<SceneObject>>& changed);

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        }
        for (const Transform* child : transform_->children()) {
            child->gameObject().CollectInChildren(found, includeInactive);
        }
    }

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;       ///< false while a document is still being built
    std::size_t sceneSlot_ = 0;  ///< its place in the scene's list of objects, while in it
};

inline Transform& Component::transform() const { return owner_->transform(); }
inline Scene& Component::scene() const { return owner_->scene(); }

// Component lookups forward to the owning object.
template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace platform
