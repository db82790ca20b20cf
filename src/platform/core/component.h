#pragma once
// Component: a piece of behaviour or data attached to a scene object.
//
// Components are created by SceneObject::AddComponent (or a prefab) and owned by their
// object. They reach their object, its transform and their siblings through the lookups
// below; the template lookups are defined in scene_object.h.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool attached() const { return owner_ != nullptr; }

    // The registered type of this component (nullptr for unregistered test types).
    const TypeInfo* typeInfo() const;

private:
    friend class SceneObject;
    friend class Scene;
    SceneObject* owner_ = nullptr;
};

}  // namespace platform
