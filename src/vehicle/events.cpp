#include "vehicle/events.h"

// Function-local statics: the events exist before any component's static initialiser
// could subscribe, whatever the link order.
#define KAVO_EVENT(name, ...)                           \
    platform::Event<__VA_ARGS__>& Kavo_Events::name() { \
        static platform::Event<__VA_ARGS__> event;      \
        return event;                                   \
    }

KAVO_EVENT(OnKavoSpawned, Kavo_CarController*)
KAVO_EVENT(OnKavoDestroyed, Kavo_CarController*)
KAVO_EVENT(OnKavoAISpawned, Kavo_CarController*)
KAVO_EVENT(OnKavoAIDestroyed, Kavo_CarController*)
KAVO_EVENT(OnKavoCollision, Kavo_CarController*, const platform::Collision&)
KAVO_EVENT(OnKavoCameraSpawned, Kavo_PlayerCamera*)
KAVO_EVENT(OnKavoUISpawned, Kavo_PlayerCanvas*)
KAVO_EVENT(OnKavoUIDestroyed, Kavo_PlayerCanvas*)
KAVO_EVENT(OnKavoUIInformer, const std::string&)
