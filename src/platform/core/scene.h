#pragma once
// Scene: owns the scene objects, runs their hooks phase by phase, and finds them.
//
// The frame loop (frame_loop.h) calls the Run* phases in order. Engine services that step
// with the physics clock or draw at the end of a frame (physics, rendering) plug in as
// SceneSystems. The most recently created scene is the active one that static lookups use.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_object.h"

namespace platform {

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Each frame once the devices are read, before any EarlyUpdate (the UI's pointers).
    virtual void DevicesRead() {}
    // After every FixedUpdate and physics-step routine of one step; dt in seconds.
    virtual void PhysicsStep(float /*dt*/) {}
    // After every LateUpdate of a frame (rendering, UI).
    virtual void FrameEnd() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene static lookups use: the most recently created one still alive.
    static Scene* Active();

    // Creates an active object; its Awake/OnEnable hooks run as components are added.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

    // Destruction is deferred to the end of the frame; until then the object still exists
    // and its hooks still run. Destroying a transform is refused.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void DestroyImmediate(SceneObject& object);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& o : objects_) {
            if (!o || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* c : o->GetComponents<T>()) found.push_back(c);
        }
        return found;
    }
    // A root object by name, or a path below one ("Car/Body/Wheel_FL").
    SceneObject* Find(std::string_view path) const;
    std::vector<SceneObject*> roots() const;
    int objectCount() const { return static_cast<int>(objects_.size() - objectHoles_); }

    template <typename T, typename... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <typename T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        }
        return nullptr;
    }

    RoutineScheduler& routines() { return routines_; }
    // Grows whenever objects or components are added, removed, re-parented, activated or
    // deactivated, or behaviours enabled or disabled: a cache of a hierarchy search is still
    // good while this is unchanged.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void NoteStructureChange() { ++structureVersion_; }
    int enabledBehaviourCount() const;

    // Frame phases, in the order the frame loop runs them.
    void RunSystemsDevicesRead();
    void RunPendingStarts();
    void RunEarlyUpdate();
    void RunFixedUpdate();
    void RunPhysicsRoutines() { routines_.ResumePhysicsPhase(); }
    void RunSystemsPhysicsStep(float dt);
    void RunUpdate();
    void RunFrameRoutines() { routines_.ResumeFramePhase(); }
    void RunLateUpdate();
    void RunSystemsFrameEnd();
    void FlushDestroyed();

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class DocumentBuilder;

    // Takes objects built outside the scene (a document being loaded) and activates them.
    void Adopt(std::vector<std::unique_ptr<SceneObject>> objects, const std::vector<SceneObject*>& roots);

    void ActivateComponents(SceneObject& object);
    void ActivateComponent(Component& component);
    void DeactivateComponents(SceneObject& object);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void DestroyObjectNow(SceneObject& object);
    void DestroyComponentNow(Component& component);
    void CallOnDestroy(SceneObject& object);
    // OnDisable and OnDestroy through a subtree that goes; the objects stay allocated.
    void LeaveScene(SceneObject& object);
    void CompactEnabled();
    template <typename Hook>
    void ForEachStarted(FrameHook which, Hook hook);

    std::vector<std::unique_ptr<SceneObject>> objects_;  ///< may hold nullptr holes left by destroyed objects
    std::size_t objectHoles_ = 0;                        ///< such holes, closed once they are half the list
    void CloseObjectHoles();
    std::vector<Behaviour*> enabled_;         ///< may hold nullptr holes while a phase iterates
    std::vector<std::uint8_t> enabledHooks_;  ///< each enabled behaviour's frame hooks, side by side
    std::size_t enabledHoles_ = 0;            ///< nullptr holes in enabled_ still to close
    // Per frame hook (by its bit), where in enabled_ the behaviours with it are, in order: a
    // phase walks these instead of every enabled behaviour. Stale once enabled_ grows or is
    // compacted; a hole left by a disabled behaviour is passed over as in enabled_ itself.
    std::vector<std::uint32_t> hookIndices_[4];
    bool hookIndicesStale_[4] = {true, true, true, true};
    std::vector<Behaviour*> pendingStart_;
    struct Doomed {
        std::shared_ptr<AliveCell> cell;
        Object* object;
        bool isComponent;
    };
    std::vector<Doomed> destroyQueue_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    int iterating_ = 0;
    std::uint64_t structureVersion_ = 0;
    Scene* previousActive_ = nullptr;
};

// Deferred destruction through the object's own scene.
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace platform
