#pragma once
// CarLook: the visible car, built in code from a few dimensions and colours when the car
// wakes. Every part is a child object of the look's own object with its own MeshRenderer,
// found by name:
//   "Body" (the shell: sills, pillars, roof, wings, nose, arch liners, underside), "Hood",
//   "Trunk" (the hatch), "Door_FL", "Door_FR", "Door_RL", "Door_RR", "Bumper_Front",
//   "Bumper_Rear", "Windows", "Interior" (floor, seats, dashboard, console), "SteeringWheel"
//   (standing at the wheel's hub, turned with the column: it turns about its local z), and
//   the lamp lenses "HeadLight_L/R", "BrakeLight_L/R", "Indicator_FL/FR/RL/RR",
//   "ReverseLight_L/R", each standing at its lens's centre with a material of its own whose
//   emission is black until the lights switch it.
// Each car gets its own meshes and materials, so denting or lighting one car leaves the
// others alone.
//
// The wheel models are objects the vehicle's document already holds ("WheelModel_FL", …,
// anywhere below the look), because each wheel collider takes its model when it is created;
// the look only gives them their tyre-and-rim mesh, whatever order the two wake in. Their
// mesh is centred on the hub with the axle along x, as the wheel collider poses its model.
//
// Parts already present by name (a copy of a dressed car) are dressed again, not doubled.

#include <string>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"
#include "world/car_shape.h"

class CarLook final : public platform::Behaviour {
public:
    CarDimensions dimensions;  ///< the body and wheel sizes the parts are built to
    platform::Color bodyColor{0.80f, 0.16f, 0.10f, 1.0f};          ///< paint (sRGB)
    platform::Color trimColor{0.13f, 0.13f, 0.14f, 1.0f};          ///< bumpers (sRGB)
    platform::Color glassColor{0.06f, 0.08f, 0.10f, 1.0f};         ///< sRGB
    platform::Color rimColor{0.78f, 0.79f, 0.80f, 1.0f};           ///< sRGB
    platform::Color tyreColor{0.07f, 0.07f, 0.075f, 1.0f};         ///< sRGB
    platform::Color interiorColor{0.16f, 0.16f, 0.17f, 1.0f};      ///< dashboard, floor (sRGB)
    platform::Color seatColor{0.24f, 0.22f, 0.21f, 1.0f};          ///< sRGB
    platform::Color headLightColor{0.86f, 0.88f, 0.90f, 1.0f};     ///< lens glass, unlit lamp (sRGB)
    platform::Color brakeLightColor{0.45f, 0.03f, 0.03f, 1.0f};    ///< sRGB
    platform::Color indicatorColor{0.85f, 0.45f, 0.05f, 1.0f};     ///< sRGB
    platform::Color reverseLightColor{0.80f, 0.80f, 0.82f, 1.0f};  ///< sRGB

    // Names of the parts the look makes, in the order it makes them (wheel models aside).
    static const char* const kPartNames[];
    static const int kPartCount;
    static const char* const kWheelModelNames[4];  ///< FL, FR, RL, RR

    void Awake() override;

private:
    platform::SceneObject& Part(const std::string& name);
};
