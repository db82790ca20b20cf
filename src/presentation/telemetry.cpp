/*
 * Each late step, LateUpdate takes the active player vehicle from the scene registry and passes it
 * to four Show functions: wheels first, then aids, vehicle and inputs. They build labelled strings
 * and hand them to Write, which skips an unset line, so the Show functions need no checks for the
 * window's own lines. Numbers go through the shared F0 and F2, so a value reads here as it does on
 * the dashboard. The vehicle is only read.
 */
#include "presentation/telemetry.h"

#include <string>

#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "presentation/readouts.h"
#include "vehicle/car_controller.h"
#include "vehicle/scene_manager.h"
#include "vehicle/stability.h"
#include "vehicle/wheel_collider.h"

using namespace platform;
using presentation::F0;
using presentation::F2;

namespace {

// Takes the text by value so that a string just built by the caller can be moved into the line,
// not copied. The string is built even when the line turns out to be unset.
void Write(const Ref<ui::Text>& line, std::string text) {
    if (ui::Text* t = line.get()) t->text = std::move(text);
}

const char* EngagedText(bool engaged) { return engaged ? "Engaged" : "Not Engaged"; }

}  // namespace

void Kavo_Telemetry::LateUpdate() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    // Fetched again at each step, so the window follows a change of player vehicle; a missing
    // registry counts as no vehicle.
    carController = registry ? registry->activePlayerVehicle.get() : nullptr;
    Kavo_CarController* car = carController.get();
    if (!car) return;

    const auto& wheels = car->AllWheelColliders();
    // Stops at the shortest of the three limits: six wheels with four columns fill indices 0 to 3,
    // and four wheels with two configured columns fill only 0 and 1.
    for (std::size_t i = 0; i < wheels.size() && i < kShownWheels && i < wheelInfos.size(); ++i) {
        // An empty wheel slot leaves its column alone. The same index serves both lists, so the
        // wheels after it still land in their own columns.
        if (Kavo_WheelCollider* wheel = wheels[i].get()) ShowWheel(*wheel, wheelInfos[i]);
    }
    ShowAids(*car);
    ShowVehicle(*car);
    ShowInputs(*car);
}

// The physics wheel holds what was applied in the last step: spin, torques and steer angle.
void Kavo_Telemetry::ShowWheel(Kavo_WheelCollider& wheel, const WheelInfo& info) {
    Write(info.wheelName, "Name: " + wheel.name());
    // Without a physics wheel these four lines keep their last texts, while the force and slip
    // lines below, read from the vehicle's own wheel, are still refreshed.
    if (const WheelCollider* physics = wheel.WheelCollider()) {
        Write(info.RPM_Wheel, "RPM: " + F0(physics->rpm()));
        Write(info.Torque_Wheel, "Torque: " + F0(physics->motorTorque));
        Write(info.Brake_Wheel, "Brake: " + F0(physics->brakeTorque));
        Write(info.Angle_Wheel, "Angle: " + F0(physics->steerAngle));
    }
    Write(info.Force_Wheel, "Force: " + F0(wheel.bumpForce));
    Write(info.Sideways_Wheel, "Slip_Sd: " + F2(wheel.wheelSlipAmountSideways));
    Write(info.Forward_Wheel, "Slip_Fwd: " + F2(wheel.wheelSlipAmountForward));
    // A wheel that has never touched anything keeps the line as it was.
    if (const Collider* ground = wheel.wheelHit.collider) {
        // Once the wheel has a stored contact, isGrounded decides whether its name is shown; in
        // the air the line shrinks to the bare label.
        Write(info.GroundHit_Wheel, wheel.isGrounded ? "Hit: " + ground->name() : std::string("Hit: "));
    }
}

void Kavo_Telemetry::ShowAids(Kavo_CarController& car) {
    if (const Kavo_Stability* stability = car.Stability()) {
        // The std::string is needed because two C strings cannot be joined with +.
        Write(ABS, std::string("ABS: ") + EngagedText(stability->ABSEngaged));
        Write(ESP, std::string("ESP: ") + EngagedText(stability->ESPEngaged));
        Write(TCS, std::string("TCS: ") + EngagedText(stability->TCSEngaged));
    } else {
        Write(ABS, "ABS: Not Equipped");
        Write(ESP, "ESP: Not Equipped");
        Write(TCS, "TCS: Not Equipped");
    }
}

void Kavo_Telemetry::ShowVehicle(Kavo_CarController& car) {
    Write(wheelSpeed, "Wheel Speed Average: " + F0(car.wheelRPM2Speed));
    // Whole numbers round halves to even, so 86.5 reads 86 and 87.5 reads 88; -0.3 reads 0 without
    // a minus.
    Write(physicalSpeed, "Physical Speed: " + F0(car.speed));
    Write(engineRPM, "Engine RPM: " + F0(car.engineRPM));
    Write(finalTorque, "Final Torque: " + F0(car.producedDifferentialTorque));
    // GearText tests direction before the shift, so a shift made in reverse still reads R.
    Write(gear, "Gear: " + presentation::GearText(car));
    // The parentheses matter: + binds tighter than ?:, which would otherwise take the joined
    // string as its condition.
    Write(controllable, std::string("Controllable: ") + (car.canControl ? "True" : "False"));
}

void Kavo_Telemetry::ShowInputs(const Kavo_CarController& car) {
    // Two decimals keep partial inputs visible: 0.456 reads 0.46, where F0 would show 0.
    Write(throttle_P, "Player Throttle: " + F2(car.throttleInput_P));
    Write(steer_P, "Player Steer: " + F2(car.steerInput_P));
    Write(brake_P, "Player Brake: " + F2(car.brakeInput_P));
    Write(handbrake_P, "Player Handbrake: " + F2(car.handbrakeInput_P));
    Write(clutch_P, "Player Clutch: " + F2(car.clutchInput_P));
    Write(throttle_V, "Vehicle Throttle: " + F2(car.throttleInput_V));
    Write(steer_V, "Vehicle Steer: " + F2(car.steerInput_V));
    Write(brake_V, "Vehicle Brake: " + F2(car.brakeInput_V));
    Write(handbrake_V, "Vehicle Handbrake: " + F2(car.handbrakeInput_V));
    Write(clutch_V, "Vehicle Clutch: " + F2(car.clutchInput_V));
}

KAVO_REGISTER_RECORD(WheelInfo) {
    KAVO_FIELD(wheelName);
    KAVO_FIELD(RPM_Wheel);
    KAVO_FIELD(Torque_Wheel);
    KAVO_FIELD(Brake_Wheel);
    KAVO_FIELD(Force_Wheel);
    KAVO_FIELD(Angle_Wheel);
    KAVO_FIELD(Sideways_Wheel);
    KAVO_FIELD(Forward_Wheel);
    KAVO_FIELD(GroundHit_Wheel);
}

// carController is not registered; LateUpdate overwrites it at every step, so a configured value
// would not last.
KAVO_REGISTER_COMPONENT(Kavo_Telemetry) {
    KAVO_FIELD(wheelInfos);
    KAVO_FIELD(ABS);
    KAVO_FIELD(ESP);
    KAVO_FIELD(TCS);
    KAVO_FIELD(wheelSpeed);
    KAVO_FIELD(physicalSpeed);
    KAVO_FIELD(engineRPM);
    KAVO_FIELD(gear);
    KAVO_FIELD(finalTorque);
    KAVO_FIELD(controllable);
    KAVO_FIELD(throttle_P);
    KAVO_FIELD(steer_P);
    KAVO_FIELD(brake_P);
    KAVO_FIELD(handbrake_P);
    KAVO_FIELD(clutch_P);
    KAVO_FIELD(throttle_V);
    KAVO_FIELD(steer_V);
    KAVO_FIELD(brake_V);
    KAVO_FIELD(handbrake_V);
    KAVO_FIELD(clutch_V);
}
