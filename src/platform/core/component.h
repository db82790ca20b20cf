#pragma once
// Component: a piece of behaviour or data attached to a scene object.
//
// Components are created by SceneObject::AddComponent (or a prefab) and owned by their
// object. They reach their object, its transform and their siblings through the lookups
// below; the template lookups are defined in scene_object.h.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class SceneObject;
class Transform;
class Scene;
class Behaviour;
struct TypeInfo;

// The per-frame hooks a behaviour's type overrides, as bits; the scene walks only the
// behaviours with the hook of the phase it runs. A type whose hook is Behaviour's own (empty)
// one lacks it; one whose hook cannot be named from outside (declared private) has it.
enum FrameHook : std::uint8_t {
    kFixedUpdateHook = 1,
    kUpdateHook = 2,
    kLateUpdateHook = 4,
    kEarlyUpdateHook = 8,
    kAllFrameHooks = 15
};

namespace detail {
using InheritedHook = void (Behaviour::*)();
template <typename T>
constexpr std::uint8_t FrameHooksOf() {
    std::uint8_t hooks = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), InheritedHook>; })
        hooks |= kFixedUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), InheritedHook>; })
        hooks |= kUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), InheritedHook>; })
        hooks |= kLateUpdateHook;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::EarlyUpdate), InheritedHook>; })
        hooks |= kEarlyUpdateHook;
    return hooks;
}
}  // namespace detail

// A new component of type T that knows which frame hooks its type has. Components made any
// other way count as having them all.
template <typename T>
std::unique_ptr<T> NewComponent();

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& gameObject() const { return *owner_; }
    // Inline (scene_object.h): the physics step reaches its objects through these many
    // times per component.
    inline Transform& transform() const;
    inline Scene& scene() const;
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
    template <typename T>
    friend std::unique_ptr<T> NewComponent();
    SceneObject* owner_ = nullptr;
    std::uint8_t frameHooks_ = kAllFrameHooks;
};

template <typename T>
std::unique_ptr<T> NewComponent() {
    auto component = std::make_unique<T>();
    static_cast<Component&>(*component).frameHooks_ = detail::FrameHooksOf<T>();
    return component;
}

}  // namespace platform
