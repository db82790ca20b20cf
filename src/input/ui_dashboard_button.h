#pragma once
// Kavo_UI_DashboardButton: an on-screen toggle (engine, lights, indicators, driving aids,
// camera). A click calls its input manager operation, which reaches the vehicle at once, and
// then shows the lit image when the active player vehicle's feature is on.

#include <cstdint>
#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/pointer_events.h"

class Kavo_CarController;

enum class ButtonType : std::int32_t {
    StartEngine = 0,
    StopEngine = 1,
    ABS = 2,
    ESP = 3,
    TCS = 4,
    Headlights = 5,
    LeftIndicator = 6,
    RightIndicator = 7,
    Low = 8,
    Med = 9,
    High = 10,
    SH = 11,
    GearUp = 12,
    GearDown = 13,
    HazardLights = 14,
    ChangeCamera = 15,
    SteeringHelper = 16,
    TractionHelper = 17,
    AngularDragHelper = 18,
    TurnHelper = 19,
};

class Kavo_UI_DashboardButton final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    ButtonType buttonType = ButtonType::ChangeCamera;  ///< what the button does, 0 to 19
    platform::Ref<platform::SceneObject> imageOn;      ///< shown while the feature is on

    // Shows or hides imageOn by the active player vehicle's flag of this type.
    void CheckImage();

    void OnPointerClick(const platform::ui::PointerEventData&) override;
    bool HandlesDrag() const override { return false; }
    void OnEnable() override;
    void OnDisable() override { vehicleChanged_ = {}; }

private:
    // The flag this type's lit image follows on a vehicle; empty for types without one, and
    // for a vehicle without the part that holds it.
    std::optional<bool> FeatureOn(Kavo_CarController& vehicle) const;
    platform::Subscription vehicleChanged_;
};
