#pragma once
// The value side of the on-screen driving controls: what each control outputs and how the
// output moves from frame to frame. The touch canvas (pictures, hit tests, pointer
// notifications) sits on top of these and calls the pointer operations below; without a
// canvas the controls still work when something presses them (a test, a scripted drive).

#include "platform/core/behaviour.h"
#include "platform/math/types.h"

// A press-and-hold button that ramps its output: up by `sensitivity` per second while a
// pointer is down, back down by `gravity` per second when released, always within [0, 1].
class Kavo_UIController final : public platform::Behaviour {
public:
    bool interactable = true;  ///< the element's button accepts presses
    float input = 0.0f;        ///< output, [0, 1]
    float sensitivity = 5.0f;  ///< rise per second while pressed
    float gravity = 5.0f;      ///< fall per second while released
    bool isPressing = false;   ///< a pointer is down on the element

    void OnPointerDown() { isPressing = true; }
    void OnPointerUp() { isPressing = false; }

    void OnEnable() override { Release(); }
    void OnDisable() override { Release(); }
    void Update() override;

private:
    void Release() {
        isPressing = false;
        input = 0.0f;
    }
};

// The rotating on-screen steering wheel's output: −1 (full left) to 1 (full right).
class Kavo_UI_SteeringWheelController final : public platform::Behaviour {
public:
    float input = 0.0f;
    bool steeringWheelPressed = false;

    bool IsPressed() const { return steeringWheelPressed; }

    void OnEnable() override { Release(); }
    void OnDisable() override { Release(); }

private:
    void Release() {
        steeringWheelPressed = false;
        input = 0.0f;
    }
};

// The thumb stick's output: each component in [−1, 1], length at most 1.
class Kavo_UI_Joystick final : public platform::Behaviour {
public:
    platform::Vector2 inputVector{0.0f, 0.0f};

    float inputHorizontal() const { return inputVector.x; }
    float inputVertical() const { return inputVector.y; }

    void OnEnable() override { inputVector = {0.0f, 0.0f}; }
    void OnDisable() override { inputVector = {0.0f, 0.0f}; }
};
