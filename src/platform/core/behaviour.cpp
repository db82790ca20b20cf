/*
 * Stores changes of the enabled flag and passes them, like the starting and stopping of routines,
 * on to the scene.
 */
#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

EnabledFlag& EnabledFlag::operator=(bool value) {
    owner_->SetEnabled(value);
    return *this;
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (enabled.value_ == value) return;
    // Stored before the scene is called, so hooks run by the change already read the new value.
    enabled.value_ = value;
    if (!attached() || !gameObject().activeInHierarchy() || !awoken_) return;  // applied on activation
    if (value && !enabledNow_) {
        scene().EnableBehaviour(*this);
    } else if (!value && enabledNow_) {
        scene().DisableBehaviour(*this);
    }
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    // Only the object's activity counts here: a disabled behaviour on an active object can still
    // start routines.
    if (!gameObject().activeInHierarchy()) {
        Log::Error("Routine couldn't be started because the object '", name(), "' is inactive");
        return {};
    }
    return scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) { scene().routines().Stop(handle); }

void Behaviour::StopAllCoroutines() { scene().routines().StopAll(*this); }

}  // namespace platform
