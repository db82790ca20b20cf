#pragma once
// What the page around a browser run can read of the game: the car's speed and steering, where
// the on-screen pedal and wheel are, and how many times the game started in this browser (kept
// in the storage folder, so a reload shows whether it survives). Shows nothing outside a browser.

namespace app {

struct GameWorld;

// Shows the world's driving state on the page (platform::ShowOnHostPage): "speed" (km/h),
// "steerAngle" (degrees), "throttle" (the axles' throttle, [0, 1]), "throttleP" (the
// player's), "mobileThrottle" (the on-screen pedal's), "fuel" (the engine's, [0, 1]),
// "engineRunning" (1 or 0), "engineRPM", "clutch" ([0, 1], 1 open), "gear" (1 first, -1
// reverse), "shifting", "brake", "handbrake" ([0, 1]), "wheelRPM" (the driven wheels' speed
// as engine RPM), "sleeping" (the body, 1 or 0), "simTime" (s), "x" and "z" (m, the car's place on the map),
// "touchControls" (1 when the on-screen controls are switched on), and for the throttle pedal and the
// steering wheel while shown their centres as fractions of the screen from its top left ("pedalX", "pedalY",
// "wheelX", "wheelY"; -1 when hidden). On its first call it counts this start in the storage folder's
// "page_starts" and shows the count ("starts").
void ShowDrivingOnPage(const GameWorld& world);

}  // namespace app
