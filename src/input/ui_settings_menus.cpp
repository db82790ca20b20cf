/*
 * Ties two drop-downs to the settings: on enable each shows the current value, then subscribes to
 * changes and forwards the picked index to the kit's API. OnDisable drops the subscription.
 */
#include "input/ui_settings_menus.h"

#include "platform/core/type_registry.h"
#include "platform/ui/dropdown.h"
#include "vehicle/kavo_api.h"
#include "vehicle/settings.h"

using namespace platform;

void Kavo_UI_SetMobileController::OnEnable() {
    ui::Dropdown* list = GetComponent<ui::Dropdown>();
    if (!list) return;
    if (const Kavo_Settings* settings = Kavo_Settings::Instance())
        list->SetValueWithoutNotify(static_cast<int>(settings->mobileController));
    changed_ = list->onValueChanged.Subscribe([this](int index) { SetMobileController(index); });
}

void Kavo_UI_SetMobileController::SetMobileController(int index) {
    // Joystick serves as the last valid entry, so a controller type added after it is refused
    // until this bound moves.
    if (index < 0 || index > static_cast<int>(MobileController::Joystick)) return;
    Kavo::SetMobileController(static_cast<MobileController>(index));
}

void Kavo_UI_SetBehaviorType::OnEnable() {
    ui::Dropdown* list = GetComponent<ui::Dropdown>();
    if (!list) return;
    // Without an override the list shows entry 0, whatever index is stored in the settings.
    if (const Kavo_Settings* settings = Kavo_Settings::Instance())
        list->SetValueWithoutNotify(settings->overrideBehavior ? settings->behaviorSelectedIndex : 0);
    changed_ = list->onValueChanged.Subscribe([this](int index) { SetBehaviorType(index); });
}

void Kavo_UI_SetBehaviorType::SetBehaviorType(int index) { Kavo::SetBehavior(index); }

KAVO_REGISTER_COMPONENT(Kavo_UI_SetMobileController) {}

KAVO_REGISTER_COMPONENT(Kavo_UI_SetBehaviorType) {}
