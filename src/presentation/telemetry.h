#pragma once
// Kavo_Telemetry: the debugging window (made by the scene registry when the settings ask for
// telemetry). Every late step with a player vehicle it writes the vehicle's state into its text
// lines: four wheel columns, the driving aids, speeds, engine and gear, and the player's and
// the vehicle's inputs. Without a player vehicle the lines keep their last texts; a line that
// is not configured is skipped.

#include <vector>

#include "platform/core/ref.h"
#include "platform/ui/graphic.h"

class Kavo_CarController;
class Kavo_WheelCollider;

// The text lines of one wheel's column.
struct WheelInfo {
    platform::Ref<platform::ui::Text> wheelName, RPM_Wheel, Torque_Wheel, Brake_Wheel, Force_Wheel,
        Angle_Wheel, Sideways_Wheel, Forward_Wheel, GroundHit_Wheel;
};

class Kavo_Telemetry final : public platform::Behaviour {
public:
    static constexpr int kShownWheels = 4;  ///< columns of the window

    platform::Ref<Kavo_CarController> carController;  ///< the active player vehicle, every frame
    std::vector<WheelInfo> wheelInfos;                ///< one per shown wheel, in the vehicle's order
    platform::Ref<platform::ui::Text> ABS, ESP, TCS, wheelSpeed, physicalSpeed, engineRPM, gear, finalTorque,
        controllable;
    platform::Ref<platform::ui::Text> throttle_P, steer_P, brake_P, handbrake_P, clutch_P;
    platform::Ref<platform::ui::Text> throttle_V, steer_V, brake_V, handbrake_V, clutch_V;

    void LateUpdate() override;

private:
    void ShowWheel(Kavo_WheelCollider& wheel, const WheelInfo& info);
    void ShowAids(Kavo_CarController& car);
    void ShowVehicle(Kavo_CarController& car);
    void ShowInputs(const Kavo_CarController& car);
};
