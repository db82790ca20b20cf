/*
 * Passes the movement of a finger drag on to a camera. The driving area looks its camera up
 * through the scene's registry on each drag, so it follows a change of active camera, while the
 * showroom area keeps the one it was given or found at creation.
 */
#include "input/ui_drag.h"

#include "input/camera.h"
#include "input/camera_showroom.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "vehicle/scene_manager.h"
#include "vehicle/settings.h"

using namespace platform;

namespace {

bool MobileControlsOn() {
    const Kavo_Settings* settings = Kavo_Settings::Instance();
    // Missing settings count as mobile controls being off.
    return settings && settings->mobileControllerEnabled;
}

}  // namespace

void Kavo_UI_Drag::Awake() {
    if (!MobileControlsOn()) gameObject().SetActive(false);
}

void Kavo_UI_Drag::OnDrag(const ui::PointerEventData& e) {
    if (!MobileControlsOn()) return;
    // Set before the lookups, so the flag marks a drag even when there is no camera to orbit.
    isPressing = true;
    Kavo_SceneManager* registry = scene().FindObjectOfType<Kavo_SceneManager>(true);
    if (!registry) return;
    // The registry knows the camera by its registry-side base; orbiting is the vehicle camera's.
    if (auto* camera = dynamic_cast<Kavo_Camera*>(registry->activePlayerCamera.get()))
        camera->OnDrag(e.delta);
}

void Kavo_UI_Drag::OnEndDrag(const ui::PointerEventData&) {
    if (MobileControlsOn()) isPressing = false;
}

void Kavo_UI_MobileDrag::Awake() {
    if (!showroomCamera) showroomCamera = scene().FindObjectOfType<Kavo_ShowroomCamera>(true);
}

void Kavo_UI_MobileDrag::OnDrag(const ui::PointerEventData& e) {
    if (showroomCamera) showroomCamera->OnDrag(e.delta);
}

KAVO_REGISTER_COMPONENT(Kavo_UI_Drag) { KAVO_FIELD(isPressing); }

KAVO_REGISTER_COMPONENT(Kavo_UI_MobileDrag) { KAVO_FIELD(showroomCamera); }
