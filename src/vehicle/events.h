#pragma once
// Kavo_Events: the kit's static event hub. Each event has a raise operation Event_<name>
// that calls its listeners, if there are any; listeners subscribe and keep the returned
// Subscription for as long as they want to hear. The dashboard events carry the dashboard
// UI manager (src/presentation) as the registry knows it, a Kavo_PlayerCanvas.

#include <string>

#include "platform/core/event.h"

class Kavo_CarController;
class Kavo_PlayerCamera;
class Kavo_PlayerCanvas;
namespace platform {
class Collision;
}

struct Kavo_Events {
    static platform::Event<Kavo_CarController*>& OnKavoSpawned();
    static platform::Event<Kavo_CarController*>& OnKavoDestroyed();
    static platform::Event<Kavo_CarController*>& OnKavoAISpawned();
    static platform::Event<Kavo_CarController*>& OnKavoAIDestroyed();
    static platform::Event<Kavo_CarController*, const platform::Collision&>& OnKavoCollision();
    static platform::Event<Kavo_PlayerCamera*>& OnKavoCameraSpawned();
    static platform::Event<Kavo_PlayerCanvas*>& OnKavoUISpawned();
    static platform::Event<Kavo_PlayerCanvas*>& OnKavoUIDestroyed();
    static platform::Event<const std::string&>& OnKavoUIInformer();

    static void Event_OnKavoSpawned(Kavo_CarController* vehicle) { OnKavoSpawned().Invoke(vehicle); }
    static void Event_OnKavoDestroyed(Kavo_CarController* vehicle) { OnKavoDestroyed().Invoke(vehicle); }
    static void Event_OnKavoAISpawned(Kavo_CarController* vehicle) { OnKavoAISpawned().Invoke(vehicle); }
    static void Event_OnKavoAIDestroyed(Kavo_CarController* vehicle) { OnKavoAIDestroyed().Invoke(vehicle); }
    static void Event_OnKavoCollision(Kavo_CarController* vehicle, const platform::Collision& collision) {
        OnKavoCollision().Invoke(vehicle, collision);
    }
    static void Event_OnKavoCameraSpawned(Kavo_PlayerCamera* camera) { OnKavoCameraSpawned().Invoke(camera); }
    static void Event_OnKavoUISpawned(Kavo_PlayerCanvas* ui) { OnKavoUISpawned().Invoke(ui); }
    static void Event_OnKavoUIDestroyed(Kavo_PlayerCanvas* ui) { OnKavoUIDestroyed().Invoke(ui); }
    static void Event_OnKavoUIInformer(const std::string& text) { OnKavoUIInformer().Invoke(text); }
};
