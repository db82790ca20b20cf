#pragma once
// The game's cockpit in a run: the steering wheel model inside the player's car turns with the
// car's steering in every mode, and with --cockpit (or a scenario's "cockpit": true) the
// cockpit screen (assets/prefabs/kavo_cockpit.json: steering wheel, pedals, gear lever and
// knob, horn, suspension buttons) stands in place of the kit's on-screen controls. Without
// --touch the car then drives from the keyboard or a gamepad and the cockpit's pictures
// mirror it; with --touch (or a scenario's touches) the cockpit's wheel and pedals drive it.

#include <string>

class Kavo_CarController;

namespace platform {
class Scene;
}

namespace app {

// The prefab of the cockpit screen.
inline constexpr const char* kCockpitPrefab = "kavo_cockpit";

// Turns the car's in-car steering wheel (Look/SteeringColumn/SteeringWheel) with its steering; a car
// without that object is left as it is.
void TurnInCarWheel(Kavo_CarController& car);

// Makes the cockpit screen in the scene; false with `error` set (one line naming the prefab and
// what is wrong) when it cannot be made.
bool ShowCockpit(platform::Scene& scene, std::string& error);

}  // namespace app
