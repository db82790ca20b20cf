#pragma once
// Kavo_Singleton<T>: a scene singleton found or created on first use.
//
// `Instance()` returns the cached component; when there is none it looks for one in the
// active scene (inactive objects included) and otherwise creates an object named after the
// type with the component on it. A destroyed instance reads as missing and is found or made
// again on the next call.

#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/scene.h"

template <typename T>
class Kavo_Singleton : public platform::Behaviour {
public:
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(m_Lock);
        if (T* cached = m_Instance.get()) return cached;
        platform::Scene* scene = platform::Scene::Active();
        if (!scene) {
            platform::Log::Error(T::kSingletonName, " requested without an active scene");
            return nullptr;
        }
        T* found = scene->FindObjectOfType<T>(true);
        if (!found) found = scene->CreateObject(T::kSingletonName)->template AddComponent<T>();
        m_Instance = found;
        return found;
    }

protected:
    static inline platform::Ref<T> m_Instance;
    // Creation is serialised although everything runs on the main thread: the game's
    // advert callbacks may arrive on another thread on some platforms.
    static inline std::recursive_mutex m_Lock;
};
