#include "vehicle/axle.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "vehicle/axles.h"
#include "vehicle/car_controller.h"
#include "vehicle/wheel_collider.h"

using namespace platform;

namespace {

// Steering rate at steerSpeed 1 (degrees per second).
constexpr float kSteerRate = 150.0f;

// Below this handbrake input the handbrake is not applied at all, [0, 1].
constexpr float kHandbrakeThreshold = 0.2f;

// The physics wheel of a wheel when it is there and enabled.
WheelCollider* EnabledPhysicsWheel(Kavo_WheelCollider* wheel) {
    WheelCollider* physics = wheel ? wheel->WheelCollider() : nullptr;
    return physics && physics->enabled ? physics : nullptr;
}

bool TouchesGround(Kavo_WheelCollider* wheel) { return EnabledPhysicsWheel(wheel) && wheel->isGrounded; }

// Share of the suspension travel that is extended: 0 fully compressed, 1 fully extended
// (also in the air).
float Travel(const Kavo_WheelCollider& wheel, const WheelCollider& physics) {
    if (!wheel.isGrounded) return 1.0f;
    const float y = wheel.transform().InverseTransformPoint(wheel.wheelHit.point).y;
    return (-y - physics.radius) / physics.suspensionDistance;
}

}  // namespace

Kavo_Axles* Kavo_Axle::AxleManager() {
    if (!_axleManager) {
        Kavo_Axles* found = GetComponentInParent<Kavo_Axles>(true);
        if (!found) {
            Kavo_CarController* car = CarController();
            if (!car) return nullptr;
            found = car->GetComponentInChildren<Kavo_Axles>(true);
            if (!found)
                found = scene().CreateObject("Kavo_Axles", &car->transform())->AddComponent<Kavo_Axles>();
        }
        _axleManager = found;
    }
    Kavo_Axles* manager = _axleManager.get();
    Transform& managerTransform = manager->transform();
    if (&manager->gameObject() != &gameObject() && transform().parent() != &managerTransform) {
        transform().SetParent(&managerTransform);
    }
    return manager;
}

void Kavo_Axle::ReceiveOutput(float left, float right) {
    receivedMotorTorqueLeft_ = left;
    receivedMotorTorqueRight_ = right;
    producedMotorTorqueNM_Left = left;
    producedMotorTorqueNM_Right = right;
}

// --- life cycle ---------------------------------------------------------------------------

void Kavo_Axle::OnEnableOnVehicle(Kavo_CarController& /*car*/) {
    AxleManager()->AddAxle(this);  // there is always one under a vehicle
    throttleInput = brakeInput = steerInput = handbrakeInput = 0.0f;
    steerAngle = 0.0f;
    producedMotorTorqueNM_Left = producedMotorTorqueNM_Right = 0.0f;
    receivedMotorTorqueLeft_ = receivedMotorTorqueRight_ = 0.0f;
    producedBrakeTorqueNM = producedHandbrakeTorqueNM = 0.0f;
    tractionHelpedSidewaysStiffness = 1.0f;
}

void Kavo_Axle::OnDisable() {
    if (Kavo_Axles* manager = _axleManager.get()) manager->RemoveAxle(this);
}

// --- per frame ----------------------------------------------------------------------------

// The four inputs are not read here: the controller writes them into the axle when the
// vehicle input hands them over, before the frame's physics steps.
void Kavo_Axle::Update() {
    Kavo_WheelCollider* left = leftWheelCollider.get();
    Kavo_WheelCollider* right = rightWheelCollider.get();
    if (left && right) isGrounded = TouchesGround(left) || TouchesGround(right);
}

// --- per physics step ---------------------------------------------------------------------

void Kavo_Axle::FixedUpdate() {
    Kavo_WheelCollider* left = leftWheelCollider.get();
    Kavo_WheelCollider* right = rightWheelCollider.get();
    // Written only when it names another axle: a Ref assignment counts its target's cell up
    // and down.
    if (left && left->connectedAxle.get() != this) left->connectedAxle = this;
    if (right && right->connectedAxle.get() != this) right->connectedAxle = this;

    steerAngle =
        MoveTowards(steerAngle, steerInput * maxSteerAngle, Time::fixedDeltaTime * steerSpeed * kSteerRate);

    producedBrakeTorqueNM = brakeInput * maxBrakeTorque;
    producedHandbrakeTorqueNM = maxBrakeTorque * handbrakeInput;

    AntiRollBar();

    // The multiplier goes on what the differential last wrote, once: a differential that
    // stops writing (overridden, disabled) leaves the torque where it was instead of letting
    // it grow step after step.
    producedMotorTorqueNM_Left = receivedMotorTorqueLeft_ * powerMultiplier;
    producedMotorTorqueNM_Right = receivedMotorTorqueRight_ * powerMultiplier;
    producedBrakeTorqueNM *= brakeMultiplier;
    producedHandbrakeTorqueNM *= handbrakeMultiplier;

    if (isPower) {
        if (left) left->AddMotorTorque(producedMotorTorqueNM_Left);
        if (right) right->AddMotorTorque(producedMotorTorqueNM_Right);
    }
    if (isSteer) {
        if (left) left->ApplySteering(steerMultiplier * steerAngle);
        if (right) right->ApplySteering(steerMultiplier * steerAngle);
    }
    if (isBrake) {
        if (left) left->AddBrakeTorque(producedBrakeTorqueNM * 0.5f);
        if (right) right->AddBrakeTorque(producedBrakeTorqueNM * 0.5f);
    }
    if (isHandbrake && handbrakeInput >= kHandbrakeThreshold) {
        if (left) left->AddHandbrakeTorque(producedHandbrakeTorqueNM * 0.5f);
        if (right) right->AddHandbrakeTorque(producedHandbrakeTorqueNM * 0.5f);
    }
}

// The side whose suspension hangs further out is pulled down and the other side pushed up,
// in proportion to the difference, at each wheel that is on the ground.
void Kavo_Axle::AntiRollBar() {
    Kavo_WheelCollider* left = leftWheelCollider.get();
    Kavo_WheelCollider* right = rightWheelCollider.get();
    WheelCollider* leftPhysics = EnabledPhysicsWheel(left);
    WheelCollider* rightPhysics = EnabledPhysicsWheel(right);
    if (!leftPhysics || !rightPhysics) return;
    if (!left->wheelHit.collider || !right->wheelHit.collider) return;
    Kavo_CarController* car = CarController();
    RigidBody* body = car ? car->Rigid() : nullptr;
    if (!body) return;

    const float force = (Travel(*left, *leftPhysics) - Travel(*right, *rightPhysics)) * antirollForce;
    if (left->isGrounded) {
        const Transform& t = leftPhysics->transform();
        body->AddForceAtPosition(t.up() * -force, t.position());
    }
    if (right->isGrounded) {
        const Transform& t = rightPhysics->transform();
        body->AddForceAtPosition(t.up() * force, t.position());
    }
}

// --- authoring ----------------------------------------------------------------------------

void Kavo_Axle::CreateWheels() {
    std::vector<Ref<SceneObject>> old;
    for (Kavo_WheelCollider* wheel : GetComponentsInChildren<Kavo_WheelCollider>(true)) {
        if (&wheel->gameObject() != &gameObject()) old.emplace_back(&wheel->gameObject());
    }
    for (const Ref<SceneObject>& o : old) {
        if (SceneObject* object = o.get()) scene().DestroyImmediate(*object);
    }
    auto make = [this](const char* objectName) {
        auto* wheel = scene().CreateObject(objectName, &transform())->AddComponent<Kavo_WheelCollider>();
        wheel->connectedAxle = this;
        wheel->SetUpDefaults();
        return wheel;
    };
    leftWheelCollider = make("WheelCollider_L");
    rightWheelCollider = make("WheelCollider_R");
}

KAVO_REGISTER_COMPONENT(Kavo_Axle) {
    KAVO_FIELD(leftWheelModel);
    KAVO_FIELD(rightWheelModel);
    KAVO_FIELD(leftWheelCollider);
    KAVO_FIELD(rightWheelCollider);
    KAVO_FIELD_RANGE(antirollForce, 0, platform::kNoLimit);
    KAVO_FIELD(isPower);
    KAVO_FIELD(isSteer);
    KAVO_FIELD(isBrake);
    KAVO_FIELD(isHandbrake);
    KAVO_FIELD(powerMultiplier);
    KAVO_FIELD(steerMultiplier);
    KAVO_FIELD_RANGE(brakeMultiplier, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(handbrakeMultiplier, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(throttleInput, 0, 1);
    KAVO_FIELD_RANGE(brakeInput, 0, 1);
    KAVO_FIELD_RANGE(handbrakeInput, 0, 1);
    KAVO_FIELD_RANGE(steerInput, -1, 1);
    KAVO_FIELD(steerAngle);
    KAVO_FIELD_RANGE(steerSpeed, 0, platform::kNoLimit);
    KAVO_FIELD(isGrounded);
    KAVO_FIELD_RANGE(maxBrakeTorque, 0, platform::kNoLimit);
    KAVO_FIELD(maxSteerAngle);
    KAVO_FIELD_RANGE(tractionHelpedSidewaysStiffness, 0, platform::kNoLimit);
    KAVO_FIELD(producedMotorTorqueNM_Left);
    KAVO_FIELD(producedMotorTorqueNM_Right);
    KAVO_FIELD(producedBrakeTorqueNM);
    KAVO_FIELD(producedHandbrakeTorqueNM);
}
