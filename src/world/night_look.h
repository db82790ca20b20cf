#pragma once
// The night lighting preset: the sun down (a faint blue moonlight without shadows in its
// place), a dark sky, ambient light and fog, and every street lamp's light switched on, so
// the cars' lamps can be judged. Applied to a loaded scene after its map has set the day.

namespace platform {
class Scene;
}

namespace world {

// Name of the light object each street lamp carries under its head, off by day.
inline constexpr const char* kStreetLampLight = "Street Lamp Light";

// Returns the number of street lamps it switched on.
int ApplyNightLook(platform::Scene& scene);

}  // namespace world
