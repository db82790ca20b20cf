#include "vehicle/stability.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "vehicle/axle.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

// The steering helper skips a step whose yaw change is this large: it is a wrap between
// 360° and 0°, or a teleport, not a turn (degrees).
constexpr float kSteerHelperMaxYawStep = 10.0f;
constexpr float kRadToDegree = 57.29578f;
// Below walking pace the wheels' slip means little: releasing the brakes there only keeps a
// braked car from ever coming to rest, so the anti-lock brakes stand aside (km/h).
constexpr float kABSMinimumSpeed = 5.0f;
// The stability program's turn-in damping, driving forward: below this speed the travel
// direction is too unsteady to judge a turn by (m/s); body yaw ahead of its path up to the
// dead band is let be (rad/s); past it, each rad/s brakes the outer front by this share of
// the axle's brake torque (per rad/s).
constexpr float kTurnInMinimumSpeed = 5.0f;
constexpr float kTurnInDeadBand = 0.03f;
constexpr float kTurnInBrakePerRadPerSecond = 3.0f;
constexpr float kTurnInMostPerWheel = 0.5f;  // share of the axle's brake torque, [0, 1]

// The anti-lock brakes judge a wheel by the slip of the step it has just run, not by its
// smoothed slip: the smoothing lags the wheel by about five steps, so a brake released on it
// stayed off long after the wheel had spun up again, and the stop lost a third of its grip
// (100-0 km/h in 52 m with road tyres instead of 42 m). An airborne wheel has no slip.
float LastForwardSlip(const Kavo_WheelCollider& wheel) {
    return wheel.isGrounded ? wheel.wheelHit.forwardSlip : 0.0f;
}

// The yaw of EulerAngles(q) alone (degrees, [0, 360)): the same terms in the same order, so
// the same value to the last bit, without the pitch and the roll angles the helper never reads.
float YawDegrees(const Quaternion& q) {
    glm::dquat d(q);
    const double norm = glm::length(d);
    if (norm == 0.0) return 0.0f;
    d /= norm;
    const double w = d.w, x = d.x, y = d.y, z = d.z;
    const double r00 = 1.0 - 2.0 * (y * y + z * z);
    const double r01 = 2.0 * (x * y - w * z);
    const double r10 = 2.0 * (x * y + w * z);
    const double r11 = 1.0 - 2.0 * (x * x + z * z);
    const double r20 = 2.0 * (x * z - w * y);
    const double r21 = 2.0 * (y * z + w * x);
    const double cosPitch = std::hypot(r10, r11);
    double sinRoll = 0.0, cosRoll = 1.0;
    if (cosPitch >= 5e-6) {  // the gimbal-lock bound EulerAngles uses
        sinRoll = r10 / cosPitch;
        cosRoll = r11 / cosPitch;
    }
    const double m00 = r00 * cosRoll - r01 * sinRoll;
    const double m20 = r20 * cosRoll - r21 * sinRoll;
    double degrees = std::fmod(std::atan2(-m20, m00) * (180.0 / 3.14159265358979323846), 360.0);
    if (degrees < 0.0) degrees += 360.0;
    const float result = static_cast<float>(degrees) + 0.0f;
    return result >= 360.0f ? 0.0f : result;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

void Kavo_Stability::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    ABSEngaged = ESPEngaged = TCSEngaged = false;
    velocityAngle = oldRotation = angle = angularVelo = 0.0f;
    travelHeadingKnown_ = false;
}

Kavo_Axle* Kavo_Stability::StepView::Front() {
    if (!axlesLooked) {
        car->EndAxles(front, rear);
        axlesLooked = true;
    }
    return front;
}

Kavo_Axle* Kavo_Stability::StepView::Rear() {
    Front();
    return rear;
}

bool Kavo_Stability::StepView::Grounded() {
    if (grounded < 0) grounded = car->IsGrounded() ? 1 : 0;
    return grounded == 1;
}

void Kavo_Stability::FixedUpdate() {
    StepView view{CarController()};
    if (!view.car) return;
    if (ESP) UpdateESP(view);
    if (TCS) UpdateTCS();
    if (ABS) UpdateABS();
    if (steeringHelper) SteerHelper(view);
    if (tractionHelper) TractionHelper(view);
    if (angularDragHelper) AngularDragHelper();
    if (turnHelper) TurnHelper(view);
}

void Kavo_Stability::UpdateESP() {
    StepView view{CarController()};
    UpdateESP(view);
}

void Kavo_Stability::UpdateESP(StepView& view) {
    Kavo_CarController* car = view.car;
    Kavo_Axle* front = view.Front();
    Kavo_Axle* rear = view.Rear();
    if (!car->AxleManager() || !front || !rear) return;
    Kavo_WheelCollider* fl = front->leftWheelCollider.get();
    Kavo_WheelCollider* fr = front->rightWheelCollider.get();
    Kavo_WheelCollider* rl = rear->leftWheelCollider.get();
    Kavo_WheelCollider* rr = rear->rightWheelCollider.get();
    if (!fl || !fr || !rl || !rr) return;  // an axle short of a wheel cannot be balanced

    const float F = fl->wheelSlipAmountSideways + fr->wheelSlipAmountSideways;
    const float R = rl->wheelSlipAmountSideways + rr->wheelSlipAmountSideways;
    ESPEngaged = std::abs(F) >= engageESPThreshold || std::abs(R) >= engageESPThreshold;
    // Each axle is braked on the side the other axle's slip gives. That side is the outside of
    // the turn, so a front brake yaws the car out of it: right against a rear that slides out,
    // wrong when the front slides wider than the rear. Braking the outer front there deepened
    // the understeer and, released and reapplied as the front slip crossed the threshold,
    // swung the yaw rate of a car at full lock to and fro.
    const bool understeer = F * R > 0.0f && std::abs(F) > std::abs(R);
    const float ahead = YawAheadOfPath(view);
    if (front->isBrake && ahead > kTurnInDeadBand) {
        // Turning in, the front bites before the rear has its share and the body yaws ahead
        // of its path, into a sideslip it then gives back: the yaw rate overshoots the turn
        // and swings. The outer front brake takes out what runs ahead; in a steady turn body
        // and path turn alike and the front rolls free.
        // At most the wheel's half of the axle's brake: a body set down elsewhere turns its
        // path in one step, which is no turn-in.
        const float torque =
            std::min(ahead - kTurnInDeadBand, kTurnInMostPerWheel / kTurnInBrakePerRadPerSecond) *
            kTurnInBrakePerRadPerSecond * front->maxBrakeTorque * ESPIntensity;
        Kavo_WheelCollider* outer = view.car->Rigid()->angularVelocity().y < 0.0f ? fr : fl;
        outer->AddBrakeTorque(torque);
        ESPEngaged = ESPEngaged || torque > 0.0f;
    }
    if (std::abs(F) >= engageESPThreshold && front->isBrake && !understeer) {
        fl->AddBrakeTorque(std::max(0.0f, -R) * front->maxBrakeTorque * ESPIntensity * 0.25f);
        fr->AddBrakeTorque(std::max(0.0f, R) * front->maxBrakeTorque * ESPIntensity * 0.25f);
    }
    if (std::abs(R) >= engageESPThreshold && rear->isBrake) {
        rl->AddBrakeTorque(std::max(0.0f, -F) * rear->maxBrakeTorque * ESPIntensity * 0.25f);
        rr->AddBrakeTorque(std::max(0.0f, F) * rear->maxBrakeTorque * ESPIntensity * 0.25f);
    }
}

float Kavo_Stability::YawAheadOfPath(StepView& view) {
    RigidBody* body = view.car->Rigid();
    const Vector3 v = body ? body->velocity() : Vector3(0.0f);
    const float dt = Time::fixedDeltaTime;
    const bool forward = body && glm::dot(v, body->transform().forward()) > 0.0f;
    if (!forward || std::hypot(v.x, v.z) < kTurnInMinimumSpeed || !(dt > 0.0f) || !view.Grounded()) {
        travelHeadingKnown_ = false;
        return 0.0f;
    }
    const float heading = std::atan2(v.x, v.z);
    const bool known = travelHeadingKnown_;
    const float turned = std::remainder(heading - lastTravelHeading_, 6.28318531f);
    lastTravelHeading_ = heading;
    travelHeadingKnown_ = true;
    if (!known) return 0.0f;
    const float yaw = body->angularVelocity().y;
    return (yaw - turned / dt) * (yaw < 0.0f ? -1.0f : 1.0f);
}

void Kavo_Stability::UpdateTCS() {
    Kavo_CarController* car = CarController();
    if (!car->AxleManager() || car->poweredAxles.empty()) return;
    TCSEngaged = false;
    for (const Ref<Kavo_Axle>& listed : car->poweredAxles) {
        // The controller refreshes its lists each rendered frame, after the physics steps:
        // an axle destroyed since is still listed here, and reads as empty.
        Kavo_Axle* axle = listed.get();
        if (!axle) continue;
        for (Kavo_WheelCollider* wheel : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            if (!wheel) continue;
            const float slip = wheel->wheelSlipAmountForward;
            const bool spinning = (car->direction == 1 && slip >= engageTCSThreshold) ||
                                  (car->direction == -1 && slip <= -engageTCSThreshold);
            if (spinning) {
                wheel->CutTractionTCS(TCSIntensity);
                TCSEngaged = true;
            }
        }
    }
}

void Kavo_Stability::UpdateABS() {
    Kavo_CarController* car = CarController();
    if (!car->AxleManager() || car->brakedAxles.empty()) return;
    ABSEngaged = false;
    if (std::abs(car->speed) < kABSMinimumSpeed) return;
    for (const Ref<Kavo_Axle>& listed : car->brakedAxles) {
        Kavo_Axle* axle = listed.get();  // empty when destroyed since the last frame
        if (!axle) continue;
        for (Kavo_WheelCollider* wheel : {axle->leftWheelCollider.get(), axle->rightWheelCollider.get()}) {
            if (!wheel) continue;
            // Any pedal counts in full: scaling the slip by the pedal let a lightly loaded
            // wheel lock under part braking (at 0.6 pedal only past a slip of 0.5), which spun
            // the car braking in a bend.
            if (axle->brakeInput > 0.0f && std::abs(LastForwardSlip(*wheel)) >= engageABSThreshold) {
                wheel->CutBrakeABS(ABSIntensity);
                ABSEngaged = true;
            }
        }
    }
}

void Kavo_Stability::SteerHelper() {
    StepView view{CarController()};
    SteerHelper(view);
}

void Kavo_Stability::SteerHelper(StepView& view) {
    Kavo_CarController* car = view.car;
    RigidBody* body = car->Rigid();
    if (!body || !view.Grounded()) return;
    const float yaw = YawDegrees(transform().rotation());
    if (std::abs(oldRotation - yaw) < kSteerHelperMaxYawStep) {
        // The velocity follows part of the car's own turn.
        const float turn = (yaw - oldRotation) * steerHelperStrength * 0.5f;
        body->SetVelocity(AngleAxis(turn, kVectorUp) * body->velocity());
    }
    oldRotation = yaw;
}

void Kavo_Stability::TractionHelper() {
    StepView view{CarController()};
    TractionHelper(view);
}

void Kavo_Stability::TractionHelper(StepView& view) {
    Kavo_CarController* car = view.car;
    RigidBody* body = car->Rigid();
    Kavo_Axle* front = view.Front();
    if (!body || !front || !view.Grounded()) return;
    const Vector3 up = transform().up();
    Vector3 v = body->velocity();
    v -= up * glm::dot(v, up);
    v = glm::length(v) > 1e-5f ? glm::normalize(v) : Vector3(0.0f);
    angle = -std::asin(std::clamp(glm::dot(glm::cross(transform().forward(), v), up), -1.0f, 1.0f));
    angularVelo = body->angularVelocity().y;
    // Steering against the slide: take sideways grip from the front as the car yaws.
    if (angle * front->steerAngle < 0.0f) {
        front->tractionHelpedSidewaysStiffness =
            1.0f - std::clamp(std::abs(angularVelo) * tractionHelperStrength, 0.0f, 1.0f);
    } else {
        front->tractionHelpedSidewaysStiffness = 1.0f;
    }
}

void Kavo_Stability::AngularDragHelper() {
    Kavo_CarController* car = CarController();
    if (RigidBody* body = car->Rigid()) {
        body->angularDrag =
            10.0f * std::clamp(std::abs(car->speed) * angularDragHelperStrength / 1000.0f, 0.0f, 1.0f);
    }
}

void Kavo_Stability::TurnHelper() {
    StepView view{CarController()};
    TurnHelper(view);
}

void Kavo_Stability::TurnHelper(StepView& view) {
    Kavo_CarController* car = view.car;
    RigidBody* body = car->Rigid();
    if (!body || !view.Grounded()) return;
    if (!steeringDirection || !velocityDirection) {
        auto marker = [&](const char* markerName, float x) {
            SceneObject* o = scene().CreateObject(markerName, &transform());
            o->transform().SetLocalPosition({x, 2.0f, 0.0f});
            o->transform().SetLocalScale({0.1f, 0.1f, 3.0f});
            return &o->transform();
        };
        if (!steeringDirection) steeringDirection = marker("Steering Direction", 1.0f);
        if (!velocityDirection) velocityDirection = marker("Velocity Direction", -1.0f);
        return;
    }
    const float omega = body->angularVelocity().y;
    const Vector3 lv = transform().InverseTransformDirection(body->velocity());
    velocityAngle = (lv.z >= 0.0f ? omega : -omega) * kRadToDegree;

    const Quaternion travel = AngleAxis(std::clamp(velocityAngle / 3.0f, -45.0f, 45.0f), kVectorUp);
    const float blend = Time::fixedDeltaTime * 5.0f;
    Quaternion current = velocityDirection->localRotation();
    if (glm::dot(current, travel) < 0.0f) current = -current;  // interpolate the short way
    velocityDirection->SetLocalRotation(glm::normalize(current * (1.0f - blend) + travel * blend));

    Kavo_Axle* front = view.Front();
    TurnSteeringMarker(front ? front->steerAngle : 0.0f);

    const Quaternion s = steeringDirection->localRotation();
    const Quaternion t = velocityDirection->localRotation();
    const float dot = std::min(std::abs(glm::dot(s, t)), 1.0f);
    float a = dot > 0.999999f ? 0.0f : 2.0f * std::acos(dot) * kRad2Deg;
    if (!(s.y > t.y)) a = -a;
    body->AddRelativeTorque({0.0f, turnHelperStrength * a * std::clamp(lv.z, -10.0f, 10.0f) / 5000.0f, 0.0f},
                            ForceMode::VelocityChange);
}

// Setting the same steer angle again gives the marker the same rotation to the last bit, so a
// marker that holds exactly the rotation the angle gives is left as it is; one turned by
// anything else, or a new marker, is set.
void Kavo_Stability::TurnSteeringMarker(float steer) {
    Transform* marker = steeringDirection.get();
    if (SameBits(steer, markedSteer_) && SameBits(marker->localRotation(), markedRotation_)) return;
    marker->SetLocalRotation(AngleAxis(steer, kVectorUp));
    markedSteer_ = steer;
    markedRotation_ = marker->localRotation();
}

KAVO_REGISTER_COMPONENT(Kavo_Stability) {
    KAVO_FIELD(ABS);
    KAVO_FIELD(ESP);
    KAVO_FIELD(TCS);
    KAVO_FIELD(engageABSThreshold);
    KAVO_FIELD(engageESPThreshold);
    KAVO_FIELD(engageTCSThreshold);
    KAVO_FIELD_RANGE(ABSIntensity, 0, 1);
    KAVO_FIELD(ESPIntensity);
    KAVO_FIELD(TCSIntensity);
    KAVO_FIELD(steeringHelper);
    KAVO_FIELD(tractionHelper);
    KAVO_FIELD(angularDragHelper);
    KAVO_FIELD(turnHelper);
    KAVO_FIELD_RANGE(steerHelperStrength, 0, 1);
    KAVO_FIELD_RANGE(tractionHelperStrength, 0, 1);
    KAVO_FIELD_RANGE(angularDragHelperStrength, 0, 1);
    KAVO_FIELD_RANGE(turnHelperStrength, 0, 1);
    KAVO_FIELD(velocityDirection);
    KAVO_FIELD(steeringDirection);
}
