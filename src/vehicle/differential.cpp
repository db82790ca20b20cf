#include "vehicle/differential.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

// A side never gives up more than all of its half, nor takes more than the other's half:
// beyond that the faster wheel would be driven backwards and the slower one get more than
// the whole torque.
constexpr float kMaxShare = 0.5f;

// |rotation rate| of a wheel's physics wheel (RPM), or `keep` when there is none.
float WheelRPM(Kavo_WheelCollider* wheel, float keep) {
    if (!wheel) return keep;
    const WheelCollider* physics = wheel->WheelCollider();
    return physics ? std::abs(physics->rpm()) : keep;
}

}  // namespace

void Kavo_Differential::ReceiveOutput(const Kavo_Output& output) {
    if (overrideDifferential) return;
    receivedTorqueAsNM = output.NM;
}

void Kavo_Differential::OverrideDifferential(float targetOutputLeft, float targetOutputRight) {
    outputLeft = targetOutputLeft;
    outputRight = targetOutputRight;
    producedTorqueAsNM = outputLeft + outputRight;
    if (Kavo_Axle* axle = connectedAxle.get()) {
        axle->isPower = true;
        axle->ReceiveOutput(outputLeft, outputRight);
    }
}

void Kavo_Differential::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    outputLeft = outputRight = 0.0f;
    leftWheelSlipRatio = rightWheelSlipRatio = 0.0f;
    leftWheelRPM = rightWheelRPM = 0.0f;
    wheelSlipRatio = 0.0f;
    producedTorqueAsNM = 0.0f;
}

void Kavo_Differential::FixedUpdate() {
    if (overrideDifferential) return;
    Kavo_Axle* axle = connectedAxle.get();
    if (!axle) return;

    ReadWheelRates();
    SplitShares(leftWheelRPM - rightWheelRPM);

    const float torque = receivedTorqueAsNM * finalDriveRatio;
    producedTorqueAsNM = torque;
    outputLeft = torque * 0.5f - leftWheelSlipRatio * torque;
    outputRight = torque * 0.5f - rightWheelSlipRatio * torque;
    axle->isPower = true;
    axle->ReceiveOutput(outputLeft, outputRight);
}

void Kavo_Differential::ReadWheelRates() {
    const Kavo_Axle& axle = *connectedAxle.get();
    leftWheelRPM = WheelRPM(axle.leftWheelCollider.get(), leftWheelRPM);
    rightWheelRPM = WheelRPM(axle.rightWheelCollider.get(), rightWheelRPM);
    const float sum = leftWheelRPM + rightWheelRPM;
    const float difference = leftWheelRPM - rightWheelRPM;
    wheelSlipRatio = sum == 0.0f ? 0.0f : Clamp01(std::abs(difference) / sum);
}

// Positive share: taken away from that side. The slower side (left when difference < 0)
// gains what the faster one loses.
void Kavo_Differential::SplitShares(float difference) {
    float left = 0.0f;
    switch (differentialType) {
        case DifferentialType::Limited:
            wheelSlipRatio *= 1.0f - Clamp01(limitedSlipRatio / 100.0f);
            [[fallthrough]];
        case DifferentialType::Open: {
            const float s = std::min(wheelSlipRatio, kMaxShare);
            left = difference < 0.0f ? -s : s;
            break;
        }
        case DifferentialType::FullLocked: left = difference < 0.0f ? -kMaxShare : kMaxShare; break;
        case DifferentialType::Direct: left = 0.0f; break;
    }
    leftWheelSlipRatio = left;
    rightWheelSlipRatio = -left;
}

KAVO_REGISTER_COMPONENT(Kavo_Differential) {
    builder.Base<Kavo_OutputReceiver>();
    KAVO_FIELD(overrideDifferential);
    KAVO_FIELD_RANGE(differentialType, 0, 3);
    KAVO_FIELD_RANGE(limitedSlipRatio, 0, 100);
    KAVO_FIELD(finalDriveRatio);
    KAVO_FIELD(receivedTorqueAsNM);
    KAVO_FIELD(producedTorqueAsNM);
    KAVO_FIELD(leftWheelRPM);
    KAVO_FIELD(rightWheelRPM);
    KAVO_FIELD_RANGE(wheelSlipRatio, 0, 1);
    KAVO_FIELD(leftWheelSlipRatio);
    KAVO_FIELD(rightWheelSlipRatio);
    KAVO_FIELD(outputLeft);
    KAVO_FIELD(outputRight);
    KAVO_FIELD(connectedAxle);
}
