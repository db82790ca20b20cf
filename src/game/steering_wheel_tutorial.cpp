#include "game/steering_wheel_tutorial.h"

#include <algorithm>
#include <cmath>

#include "game/cockpit_car.h"
#include "input/vehicle_input.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"

using namespace platform;
using namespace platform::ui;

namespace {
constexpr double kDegreesPerRadian = 57.29578;
constexpr double kShortestProduct = 1e-15;  ///< below this product of lengths there is no direction
}  // namespace

void SteeringWheelTutorial::Start() {
    if (!wheel) wheel = GetComponent<RectTransform>();
}

float SteeringWheelTutorial::UpAngle(Vector2 v) {
    // In double, so a pointer a pixel from the centre still gets its true direction.
    const double x = v.x, y = v.y;
    const double lengths = std::sqrt(x * x + y * y);  // times |up|, which is 1
    if (lengths < kShortestProduct) return 0.0f;
    const double cosine = std::clamp(y / lengths, -1.0, 1.0);
    return static_cast<float>(std::acos(cosine) * kDegreesPerRadian);
}

void SteeringWheelTutorial::OnPointerDown(const PointerEventData& e) {
    StartCalculatingWheelRotation(e.position);
}

void SteeringWheelTutorial::OnDrag(const PointerEventData& e) {
    CalculateWheelRotation(e.position);
    UpdateWheelImage();
    CalculateInput();
}

void SteeringWheelTutorial::OnPointerUp(const PointerEventData& e) {
    OnDrag(e);
    StartCoroutine(ReleaseWheel());
}

void SteeringWheelTutorial::StartCalculatingWheelRotation(Vector2 pointer) {
    if (wheel) centerPoint = wheel->ScreenPosition();
    wheelPrevAngle = UpAngle(pointer - centerPoint);
}

void SteeringWheelTutorial::CalculateWheelRotation(Vector2 pointer) {
    const Vector2 d = pointer - centerPoint;
    const float a = UpAngle(d);
    if (d.x * d.x + d.y * d.y >= kDeadCircleSquared) {
        const float change = a - wheelPrevAngle;
        wheelAngle += pointer.x > centerPoint.x ? change : -change;
    }
    const float lock = std::max(maxAngle, 0.0f);  // a lock set below 0 in code holds the wheel at 0
    wheelAngle = std::clamp(wheelAngle, -lock, lock);
    wheelPrevAngle = a;  // inside the dead circle too, so leaving it does not jump
}

void SteeringWheelTutorial::UpdateWheelImage() {
    if (wheel) wheel->transform().SetLocalRotation(Euler(0.0f, 0.0f, -wheelAngle));
}

void SteeringWheelTutorial::CalculateInput() {
    steeringInput = maxAngle > 0.0f ? wheelAngle / maxAngle : 0.0f;  // never NaN from a lock of 0
    if (Kavo_CarController* car = game::CockpitCar()) {
        if (Kavo_Input* inputs = game::CockpitInputs(*car)) inputs->steerInput = steeringInput;
    }
}

Routine SteeringWheelTutorial::ReleaseWheel() {
    while (wheelAngle != 0.0f) {
        const float step = releaseSpeed * Time::deltaTime;
        if (std::fabs(step) > std::fabs(wheelAngle)) {
            wheelAngle = 0.0f;
        } else {
            wheelAngle += wheelAngle > 0.0f ? -step : step;
        }
        UpdateWheelImage();
        CalculateInput();
        co_await NextFrame{};
    }
}

KAVO_REGISTER_COMPONENT(SteeringWheelTutorial) {
    KAVO_FIELD_ABOVE(maxAngle, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(releaseSpeed, 0, platform::kNoLimit);
    KAVO_FIELD(wheelAngle);
    KAVO_FIELD_RANGE(wheelPrevAngle, 0, 180);
    KAVO_FIELD(centerPoint);
    // Declared on the base the mobile inputs know, so named through this type.
    builder
        .Field("steeringInput",
               static_cast<float SteeringWheelTutorial::*>(&SteeringWheelTutorial::steeringInput))
        .Range(-1, 1);
    KAVO_FIELD(wheel);
}
