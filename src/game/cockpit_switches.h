#pragma once
// The cockpit's light and indicator switches, built under the cockpit screen: the switch
// panel (low beams, high beams with the fog label, left, hazards, right, cluster lighting),
// the indicator stalk beside the wheel, the dashboard's indicator and hazard lamps, the
// instrument cluster with its lit and unlit pictures, the illumination panel and the lit
// lighter, and the self-cancelling indicator's trigger areas on the wheel.
//
// Trigger areas (2D physics, in the wheel's own units): a small pin at the top of the wheel's
// rim turns with the wheel on its layer (a dynamic body that follows the wheel); three fixed
// marks lie on the rim's circle beside the wheel: the centre mark under the pin at rest, the
// right mark kSideMarkAngle clockwise and the left mark as far anticlockwise. Turning the
// wheel about 50 degrees one way brings the pin onto that side's mark; coming back within
// about 17 degrees of the centre brings it onto the centre mark again.

#include "platform/core/scene_object.h"
#include "platform/ui/rect_transform.h"

class AydinlatmaKontrol;
class Aydinlatma;
class SinyalVerme;
class SinyalDegdiMi;

namespace game {

inline constexpr float kSideMarkAngle = 75.0f;       ///< side marks' centres from the top, wheel degrees
inline constexpr float kSideMarkHalfSpan = 20.0f;    ///< half the side marks' arc, degrees
inline constexpr float kCentreMarkHalfSpan = 12.0f;  ///< half the centre mark's arc, degrees
inline constexpr float kPinRadius = 0.08f;           ///< pin radius, fraction of the rim radius

struct IndicatorTriggers {
    platform::SceneObject* layer = nullptr;     ///< turns with the wheel; hidden until an indicator is set
    SinyalDegdiMi* pin = nullptr;               ///< the moving trigger area
    platform::SceneObject* sollayer = nullptr;  ///< holds the left mark, tag "Solsinyallayer"
    platform::SceneObject* saglayer = nullptr;  ///< holds the right mark, tag "Sagsinyallayer"
    platform::SceneObject* centre = nullptr;    ///< the centre mark, tag "Donussinyallayer"
};

// Trigger areas for the wheel element `wheel` (the object the cockpit turns), on a circle of
// `rimRadius` (its reference units) about its pivot. The fixed marks go beside it under its
// parent, placed and scaled as the wheel is.
IndicatorTriggers BuildIndicatorTriggers(platform::SceneObject& wheel, float rimRadius);

struct CockpitSwitches {
    AydinlatmaKontrol* panel = nullptr;
    Aydinlatma* interior = nullptr;  ///< the cluster-lighting toggle
    SinyalVerme* stalk = nullptr;
    IndicatorTriggers triggers;
    platform::SceneObject* root = nullptr;  ///< everything but the triggers
};

// The switches on the cockpit screen `screen` (a full-screen element), the stalk beside the
// wheel element `wheel` (null: no stalk and no triggers).
CockpitSwitches BuildCockpitSwitches(platform::ui::RectTransform& screen, platform::SceneObject* wheel);

}  // namespace game
