#pragma once
// Kavo_Visual_Dashboard: the instruments of one vehicle model: the steering wheel turned with
// the road wheels, the revolution and speed dials, and the interior lights that come on with
// the low beam. It finds its vehicle among its ancestors and disables itself without one.
// It moves them in the late step, after the vehicle has mirrored its state for the frame:
// read in the ordinary frame step, the wheel would lag the car by a frame whenever the
// vehicle happened to update after it.

#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/math/types.h"
#include "platform/render/light.h"
#include "platform/ui/graphic.h"

class Kavo_CarController;

enum class RotateAround { X = 0, Y = 1, Z = 2 };
enum class SteeringWheelRotateAround { XAxis = 0, YAxis = 1, ZAxis = 2 };
// How a light is drawn: chosen by the renderer, per pixel, per vertex.
using LightRenderMode = platform::LightRenderMode;

// A dial turned from its rest rotation by −multiplier × value about one of its local axes.
struct RPMDial {
    platform::Ref<platform::SceneObject> dial;
    float multiplier = 0.05f;  ///< degrees per unit of the value (RPM or km/h)
    RotateAround rotateAround = RotateAround::Z;
    platform::Quaternion dialOrgRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< rest rotation, read by Init
    platform::Ref<platform::ui::Text> text;                        ///< optional read-out of the value ("F0")

    void Init();
    void Update(float value);
};

// A light of the model switched with the low beam.
struct InteriorLight {
    platform::Ref<platform::Light> light;
    float intensity = 1.0f;                              ///< intensity while on, [0, ∞)
    LightRenderMode renderMode = LightRenderMode::Auto;  ///< how the renderer should draw it

    void Init();
    void Update(bool on);
};

class Kavo_Visual_Dashboard final : public platform::Behaviour {
public:
    platform::Ref<Kavo_CarController> _carController;  ///< found among the ancestors on first use
    platform::Ref<platform::Transform> steeringWheel;
    platform::Quaternion orgSteeringWheelRot{1.0f, 0.0f, 0.0f,
                                             0.0f};  ///< rest rotation; identity until captured
    SteeringWheelRotateAround steeringWheelRotateAround = SteeringWheelRotateAround::ZAxis;
    float steeringAngleMultiplier = 3.0f;  ///< steering-wheel degrees per degree of road-wheel steering
    RPMDial rPMDial, speedDial;
    std::vector<InteriorLight> interiorLights;

    Kavo_CarController* CarController();

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    void TurnSteeringWheel(float steerAngle);

    bool steeringWheelRestCaptured_ = false;
};
