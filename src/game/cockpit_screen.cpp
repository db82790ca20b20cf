#include "game/cockpit_screen.h"

#include "game/steering_wheel_tutorial.h"
#include "platform/core/type_registry.h"

using namespace platform;

void CockpitScreen::Wire() {
    Kavo_MobileInputs* mobile = Kavo_MobileInputs::Instance();
    if (!mobile || mobile == wired_.get()) return;
    wired_ = mobile;
    // The reader shows its canvas again every frame while it holds it: it lets go of it here.
    if (SceneObject* kit = mobile->mobileCanvas.get()) {
        if (kit != &gameObject() && !transform().IsChildOf(kit->transform())) {
            kit->SetActive(false);
            mobile->mobileCanvas = nullptr;
        }
    }
    if (direksiyon) mobile->direksiyon = direksiyon.get();
    if (gaz) mobile->throttle = gaz;
    if (fren) mobile->brake = fren;
}

KAVO_REGISTER_COMPONENT(CockpitScreen) {
    KAVO_FIELD(direksiyon);
    KAVO_FIELD(gaz);
    KAVO_FIELD(fren);
}
