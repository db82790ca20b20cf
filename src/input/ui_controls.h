#pragma once
// The on-screen driving controls whose values Kavo_MobileInputs combines: the press-and-hold
// buttons, the steering wheel and the thumb stick.

#include "input/ui_controller.h"
#include "input/ui_joystick.h"
#include "input/ui_steering_wheel.h"
