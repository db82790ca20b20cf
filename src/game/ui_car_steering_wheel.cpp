/*
 * Sets the wheel model's rotation straight from the steering input, without smoothing: at the
 * default maxAngle, 0.5 gives 135 degrees. Without inputs the last rotation stays.
 */
#include "game/ui_car_steering_wheel.h"

#include "game/cockpit_car.h"
#include "input/vehicle_input.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

using namespace platform;

void UICarSteeringWheel::Update() {
    Kavo_CarController* car = game::CockpitCar();
    Kavo_Input* inputs = car ? game::CockpitInputs(*car) : nullptr;
    if (!inputs) return;
    transform().SetLocalRotation(Euler(0.0f, 0.0f, inputs->steerInput * maxAngle));
}

KAVO_REGISTER_COMPONENT(UICarSteeringWheel) { KAVO_FIELD(maxAngle); }
