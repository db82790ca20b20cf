#include "presentation/visual_dashboard.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "presentation/readouts.h"
#include "presentation/vehicle_addons.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

// x, y or z; an axis set in code may be any number, and is held to the three.
Vector3 LocalAxis(int axis) {
    Vector3 v{0.0f};
    v[std::clamp(axis, 0, 2)] = 1.0f;
    return v;
}

}  // namespace

void RPMDial::Init() {
    if (SceneObject* object = dial.get()) dialOrgRotation = object->transform().localRotation();
}

void RPMDial::Update(float value) {
    if (SceneObject* object = dial.get()) {
        const Quaternion turn = AngleAxis(-multiplier * value, LocalAxis(static_cast<int>(rotateAround)));
        object->transform().SetLocalRotation(dialOrgRotation * turn);
    }
    if (ui::Text* line = text.get()) line->text = presentation::F0(value);
}

void InteriorLight::Init() {
    if (Light* lamp = light.get()) lamp->renderMode = renderMode;
}

void InteriorLight::Update(bool on) {
    Light* lamp = light.get();
    if (!lamp) return;
    if (!lamp->enabled) lamp->enabled = true;
    lamp->intensity = on ? intensity : 0.0f;
}

Kavo_CarController* Kavo_Visual_Dashboard::CarController() {
    if (!_carController) _carController = GetComponentInParent<Kavo_CarController>(true);
    return _carController.get();
}

void Kavo_Visual_Dashboard::Awake() {
    rPMDial.Init();
    speedDial.Init();
    for (InteriorLight& light : interiorLights) light.Init();
}

void Kavo_Visual_Dashboard::OnEnable() {
    Kavo_CarController* car = CarController();
    if (!car) {
        enabled = false;
        return;
    }
    presentation::RegisterWithAddons(*car, *this);
}

void Kavo_Visual_Dashboard::LateUpdate() {
    Kavo_CarController* car = CarController();
    if (!car) return;
    TurnSteeringWheel(car->steerAngle);
    if (rPMDial.dial) rPMDial.Update(car->engineRPM);
    if (speedDial.dial) speedDial.Update(std::abs(car->speed));
    if (const auto lights = presentation::ReadLights(*car)) {
        for (InteriorLight& light : interiorLights) light.Update(lights->lowBeamHeadlights);
    }
}

// The wheel turns about the negative of its axis, so a right turn (positive steer angle)
// turns it clockwise as the driver sees it.
//
// The rest rotation is captured once, on first use, unless one was configured. Taking "still
// the identity" to mean "not captured yet" would capture again every frame for a wheel
// modelled at rest with no rotation, each time from where the last frame turned it, and the
// wheel would keep the first turn it made as its centre.
void Kavo_Visual_Dashboard::TurnSteeringWheel(float steerAngle) {
    Transform* wheel = steeringWheel.get();
    if (!wheel) return;
    if (!steeringWheelRestCaptured_) {
        if (EulerAngles(orgSteeringWheelRot) == Vector3{0.0f}) orgSteeringWheelRot = wheel->localRotation();
        steeringWheelRestCaptured_ = true;
    }
    const Vector3 axis = -LocalAxis(static_cast<int>(steeringWheelRotateAround));
    wheel->SetLocalRotation(orgSteeringWheelRot * AngleAxis(steerAngle * steeringAngleMultiplier, axis));
}

KAVO_REGISTER_RECORD(RPMDial) {
    KAVO_FIELD(dial);
    KAVO_FIELD(multiplier);
    KAVO_FIELD_RANGE(rotateAround, 0, 2);
    KAVO_FIELD(text);
}

KAVO_REGISTER_RECORD(InteriorLight) {
    KAVO_FIELD(light);
    KAVO_FIELD_RANGE(intensity, 0, kNoLimit);
    KAVO_FIELD_RANGE(renderMode, 0, 2);
}

KAVO_REGISTER_COMPONENT(Kavo_Visual_Dashboard) {
    KAVO_FIELD(steeringWheel);
    KAVO_FIELD_RANGE(steeringWheelRotateAround, 0, 2);
    KAVO_FIELD(steeringAngleMultiplier);
    KAVO_FIELD(rPMDial);
    KAVO_FIELD(speedDial);
    KAVO_FIELD(interiorLights);
}
