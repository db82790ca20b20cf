#pragma once
// Aydinlatma: a self-contained lighting toggle for the scene's headlamp objects and the
// instrument cluster. Its button, AydinlatFNC, lights everything when the scene's `deger` is
// non-zero and darkens it when zero; it does not touch the vehicle.
//
// Lighting up also belongs to the fuel model (it tops the fuel level up by 20). That model is
// not in the game yet: `Newbenzin` stays empty until it is, and AydinlatFNC does the rest.

#include "game/gosterge_isiklari.h"

class Aydinlatma final : public GostergeIsiklari {
public:
    platform::Ref<platform::SceneObject> sagFar;  ///< right headlamp object
    platform::Ref<platform::SceneObject> solFar;  ///< left headlamp object
    float deger = 0.0f;                           ///< set by the scene: non-zero lights, zero darkens
    // The fuel model AydinlatFNC tops up; empty while the game has none.
    platform::Ref<platform::Behaviour> Newbenzin;

    void AydinlatFNC();  ///< button: lighting on or off, as deger says
};
