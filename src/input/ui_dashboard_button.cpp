/*
 * Turns a click into the input manager operation for the button's type and keeps the lit image in
 * line with the vehicle. CheckImage does the second part on enable, on a vehicle change and after
 * a click. It asks FeatureOn for the flag, where an empty result means the image stays as it is.
 */
#include "input/ui_dashboard_button.h"

#include "input/input_manager.h"
#include "platform/core/type_registry.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/stability.h"
#include "vehicle/vehicle_lights.h"

using namespace platform;

void Kavo_UI_DashboardButton::OnEnable() {
    CheckImage();
    // The callback captures this object, so the subscription is held only while the component is
    // enabled; OnDisable drops it. The check above covers a vehicle that is already active.
    vehicleChanged_ = Kavo_SceneManager::OnVehicleChanged().Subscribe([this] { CheckImage(); });
}

void Kavo_UI_DashboardButton::OnPointerClick(const ui::PointerEventData&) {
    Kavo_InputManager* manager = Kavo_InputManager::Instance();
    if (!manager) return;
    switch (buttonType) {
        case ButtonType::StartEngine: manager->StartEngine(); break;
        case ButtonType::StopEngine: manager->StopEngine(); break;
        case ButtonType::ABS: manager->ABS(); break;
        case ButtonType::ESP: manager->ESP(); break;
        case ButtonType::TCS: manager->TCS(); break;
        case ButtonType::Headlights: manager->LowBeamHeadlights(); break;
        case ButtonType::LeftIndicator: manager->IndicatorLeftlights(); break;
        case ButtonType::RightIndicator: manager->IndicatorRightlights(); break;
        case ButtonType::HazardLights: manager->Indicatorlights(); break;
        case ButtonType::ChangeCamera: manager->ChangeCamera(); break;
        case ButtonType::SteeringHelper: manager->SteeringHelper(); break;
        case ButtonType::TractionHelper: manager->TractionHelper(); break;
        case ButtonType::AngularDragHelper: manager->AngularDragHelper(); break;
        case ButtonType::TurnHelper: manager->TurnHelper(); break;
        default: break;  // Low, Med, High, SH, GearUp and GearDown do nothing
    }
    // The manager's events reach the vehicle synchronously: the new state is already there.
    CheckImage();
}

void Kavo_UI_DashboardButton::CheckImage() {
    // Every missing link from here on, be it image, scene, registry or vehicle, leaves the image
    // in its last state instead of hiding it.
    if (!imageOn) return;
    Scene* scene = Scene::Active();
    Kavo_SceneManager* registry = scene ? scene->FindObjectOfType<Kavo_SceneManager>(true) : nullptr;
    Kavo_CarController* vehicle = registry ? registry->activePlayerVehicle.get() : nullptr;
    if (!vehicle) return;
    const std::optional<bool> on = FeatureOn(*vehicle);
    // An empty result and a false one differ: false hides the image, empty does not touch it.
    if (on && imageOn->activeSelf() != *on) imageOn->SetActive(*on);
}

std::optional<bool> Kavo_UI_DashboardButton::FeatureOn(Kavo_CarController& vehicle) const {
    // This first switch sorts the types: headlights are answered at once, driving aids go on to
    // the stability part, and the rest have no flag to show.
    switch (buttonType) {
        case ButtonType::Headlights: {
            // The lit image follows the low beams; without a lights part it is left alone.
            const Kavo_VehicleLights* lights = vehicle.Lights();
            if (!lights) return std::nullopt;
            return lights->lowBeamHeadlights;
        }
        case ButtonType::ABS:
        case ButtonType::ESP:
        case ButtonType::TCS:
        case ButtonType::SteeringHelper:
        case ButtonType::TractionHelper:
        case ButtonType::AngularDragHelper:
        case ButtonType::TurnHelper: break;
        // Engine, indicator, camera and gear buttons end here, so their clicks act without
        // changing the image.
        default: return std::nullopt;
    }
    const Kavo_Stability* stability = vehicle.Stability();
    if (!stability) return std::nullopt;
    switch (buttonType) {
        case ButtonType::ABS: return stability->ABS;
        case ButtonType::ESP: return stability->ESP;
        case ButtonType::TCS: return stability->TCS;
        case ButtonType::SteeringHelper: return stability->steeringHelper;
        case ButtonType::TractionHelper: return stability->tractionHelper;
        case ButtonType::AngularDragHelper: return stability->angularDragHelper;
        // Only TurnHelper can reach this default, because the first switch let through just the
        // seven driving aids. A type added there also needs its own case here, or it would show
        // the turn helper's flag.
        default: return stability->turnHelper;
    }
}

KAVO_REGISTER_COMPONENT(Kavo_UI_DashboardButton) {
    // The bounds are the first and last enum values, so a type numbered above 19 needs a higher
    // limit.
    KAVO_FIELD_RANGE(buttonType, 0, 19);
    KAVO_FIELD(imageOn);
}
