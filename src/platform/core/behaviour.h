#pragma once
// Behaviour: a component with an enabled flag and the hooks the frame loop calls.
//
// Order of the hooks for one behaviour:
//   Awake            once, when its object is first active in the scene
//   OnEnable         each time it becomes enabled on an active object
//   Start            once, before the first frame (or physics step) it is enabled in
//   EarlyUpdate      each frame, after the devices are read and before the frame's physics steps
//   FixedUpdate      each physics step;   Update each frame;   LateUpdate after every Update
//   OnDisable        each time it stops being enabled or its object is deactivated
//   OnDestroy        once, when it (or its object) is destroyed, if Awake ran
// Within one phase the order among behaviours is not fixed. EarlyUpdate is for the sources of
// a frame's input: each reads what the devices hold and pushes it down its own path (the
// driver's inputs to the vehicles), so nothing in that phase may read what another of its
// behaviours writes there.

#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

namespace platform {

class Collision;
class Collider;
class Behaviour;

// `behaviour.enabled = false` runs OnDisable; reads like a bool.
class EnabledFlag {
public:
    explicit EnabledFlag(Behaviour* owner) : owner_(owner) {}
    EnabledFlag(const EnabledFlag&) = delete;
    EnabledFlag& operator=(const EnabledFlag& other) { return *this = static_cast<bool>(other); }
    EnabledFlag& operator=(bool value);
    operator bool() const { return value_; }

private:
    friend class Behaviour;
    friend class Scene;
    Behaviour* owner_;
    bool value_ = true;
};

class Behaviour : public Component {
public:
    EnabledFlag enabled{this};

    ~Behaviour() override;

    // Enabled, and its object active in the scene.
    bool isActiveAndEnabled() const { return enabledNow_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void EarlyUpdate() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics notifications (delivered to the collider's object and to its body's object).
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnJointBreak(float /*breakForce*/) {}  ///< a joint of this object broke under this force (N)

    // Runs the routine until its first wait; it then continues from the frame loop. A routine
    // ends when its object is deactivated or destroyed. Refused (with a logged error) while
    // the object is inactive.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

private:
    friend class Scene;
    friend class SceneObject;
    friend class EnabledFlag;
    void SetEnabled(bool value);

    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledNow_ = false;       ///< OnEnable ran and OnDisable has not
    std::size_t enabledIndex_ = 0;  ///< its place in the scene's list of enabled behaviours, while enabled
};

}  // namespace platform
