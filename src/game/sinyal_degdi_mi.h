#pragma once
// SinyalDegdiMi: the self-cancelling indicator. It sits on a trigger area that turns with the
// cockpit wheel (on the wheel's layer, SinyalVerme::direksiyonLayer) and hears the fixed,
// tagged marks it passes over:
//   "Solsinyallayer"    the left mark: remembers it (sayi 1) and hides the right one
//   "Sagsinyallayer"    the right mark: remembers it (sayi 2) and hides the left one
//   "Donussinyallayer"  the centre mark: after the left mark, shows the right one again and
//                       puts the stalk back from the left; after the right mark, the mirror
// so turning the wheel one way past a mark and back to the centre puts the stalk back.
// Hiding the other side's mark keeps a wheel turned on round from reaching it.
//
// The layer is shown only while an indicator is set. When it is hidden before the wheel came
// back (the stalk put back by hand), the pass it remembers is dropped and both marks shown
// again, so the next indicator does not go off at its first return to the centre.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/physics2d.h"

class SinyalVerme;

class SinyalDegdiMi final : public platform::Behaviour, public platform::Contact2DListener {
public:
    int sayi = 0;  ///< 0 nothing pending, 1 the left mark passed, 2 the right mark passed
    platform::Ref<platform::SceneObject> saglayer;  ///< holds the right mark
    platform::Ref<platform::SceneObject> sollayer;  ///< holds the left mark
    platform::Ref<SinyalVerme> sinyalverme;         ///< the scene's stalk, found at creation

    void Awake() override;
    void OnDisable() override;
    void OnTriggerEnter2D(platform::Collider2D& other) override;
};
