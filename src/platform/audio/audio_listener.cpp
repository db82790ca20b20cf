/*
 * Keeps the enabled listeners in one list whose last entry is the one that hears. Enabling a
 * listener moves it to the end; disabling or destroying the last one hands hearing back to the one
 * before it. In each late update a listener tracks its motion, and the active one alone passes
 * pose and velocity to OpenAL.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>
#include <vector>

#include "detail/al_state.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

namespace platform {

namespace {
std::vector<AudioListener*>& Enabled() {
    static auto* list = new std::vector<AudioListener*>();
    return *list;
}
void Forget(AudioListener* listener) { std::erase(Enabled(), listener); }
}  // namespace

AudioListener::~AudioListener() { Forget(this); }

void AudioListener::OnEnable() {
    motion_.Reset();
    Forget(this);
    Enabled().push_back(this);
}

void AudioListener::OnDisable() { Forget(this); }

AudioListener* AudioListener::Active() { return Enabled().empty() ? nullptr : Enabled().back(); }

void AudioListener::LateUpdate() {
    const Vector3 p = transform().position();
    // Updated before the check below, so a waiting listener already has a smoothed velocity when
    // it takes over.
    const Vector3 v = motion_.Update(p, Time::deltaTime);
    if (Active() != this || !detail::AlReady()) return;
    alListener3f(AL_VELOCITY, v.x, v.y, v.z);
    const Vector3 f = transform().forward();
    const Vector3 u = transform().up();
    alListener3f(AL_POSITION, p.x, p.y, p.z);
    const ALfloat orientation[] = {f.x, f.y, f.z, u.x, u.y, u.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace platform

namespace platform {
KAVO_REGISTER_COMPONENT_NAMED(AudioListener, "AudioListener") {}
}  // namespace platform
