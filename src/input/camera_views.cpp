// The rig's per-mode placement: orbit, chase view, top view, the hand-over to the roadside
// and cinematic rigs, and the fit of the chase distance to the vehicle's size.

#include <cmath>

#include "input/camera.h"
#include "input/camera_cinematic.h"
#include "input/camera_fixed.h"
#include "input/input_manager.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "platform/math/smooth_damp.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {

constexpr float kOrbitHoldSeconds = 2.0f;     // s after the last orbit change before it may swing back
constexpr float kOrbitResetSpeed = 25.0f;     // km/h: the orbit swings back only while driving this fast
constexpr float kOrbitYawSmoothing = 0.025f;  // s: an orbiting view turns almost at once
constexpr float kSettleSeconds = 1.0f;        // s of game time before orbit input and free fall count
constexpr float kFreeFallDamping = -10.0f;    // damping in the air: smoothing time 11 s
constexpr float kFovSpeed = 150.0f;           // km/h at which the chase view is widest
constexpr float kTiltSpeedScale = -250.0f;    // (m/s)² per unit of tilt; negative leans against the slide
constexpr float kDynamicShift = 20.0f;        // the dynamic chase view moves 1 m per 20 m/s² of acceleration
constexpr float kOcclusionClearance = 0.2f;   // m in front of an obstacle's surface
constexpr float kCollisionDecay = 5.0f;       // 1/s
constexpr float kPivotFollow = 10.0f;         // 1/s
constexpr float kTopSpeed = 100.0f;           // km/h at which the top view's look-ahead and size are full
constexpr float kFocusSeconds = 3.0f;         // s the distance and height ease to their fitted values
constexpr float kFocusRate = 2.0f;            // 1/s
constexpr float kFocusDistance = 2.8f;        // chase distance per metre of vehicle size
constexpr float kFocusHeight = 0.65f;         // chase height per metre of vehicle size

// Critically damped smoothing of an angle toward a target along the shorter way.
float SmoothAngle(float current, float target, float& rate, float smoothTime) {
    return SmoothDampAngle(current, target, rate, smoothTime, Time::deltaTime);
}

}  // namespace

void Kavo_Camera::OrbitInput() {
    if (Kavo_InputManager* manager = Kavo_InputManager::Instance()) {
        if (inputs != manager->inputs) inputs = manager->inputs;
    }
    if (Time::time < kSettleSeconds) return;
    const Vector2 mouse = inputs ? inputs->mouseInput : Vector2(0.0f);
    orbitX += mouse.x;
    orbitY = Clamp(orbitY - mouse.y, minOrbitY, maxOrbitY);
    const float t = Clamp01(Time::deltaTime * orbitSmooth);
    orbitX_Smoothed = Lerp(orbitX_Smoothed, orbitX, t);
    orbitY_Smoothed = Lerp(orbitY_Smoothed, orbitY, t);
}

void Kavo_Camera::OrbitStep() {
    if (orbitX != oldOrbitX) {
        oldOrbitX = orbitX;
        orbitResetTimer = kOrbitHoldSeconds;
    }
    if (orbitY != oldOrbitY) {
        oldOrbitY = orbitY;
        orbitResetTimer = kOrbitHoldSeconds;
    }
    if (orbitResetTimer > 0.0f) orbitResetTimer -= Time::deltaTime;
    const Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    if (orbitReset && orbitResetTimer <= 0.0f && vehicle && std::abs(vehicle->speed) >= kOrbitResetSpeed) {
        orbitX = orbitY = 0.0f;
    }
}

void Kavo_Camera::ChaseStep() {
    Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    const Transform& car = vehicle->transform();
    const float dt = Time::deltaTime;

    // Last frame's pitch and tilt are extra turns on top of the followed rotation: start
    // again from the rotation before them.
    transform().SetRotation(TPSLastRotation);
    const Vector3 current = EulerAngles(TPSLastRotation);
    const Vector3 carAngles = car.eulerAngles();

    if (vehicle->direction != lastDirection) direction = vehicle->direction;
    lastDirection = vehicle->direction;

    float yawOffset = TPSAutoReverse && direction != 1 ? 180.0f : 0.0f;
    float damping = TPSRotationDamping;
    if (lookBackNow) {
        yawOffset = 180.0f;
        damping = 1.0f;
    }
    if (TPSFreeFall && Time::time >= kSettleSeconds && !vehicle->IsGrounded()) damping = kFreeFallDamping;
    const float smoothTime = 1.0f - damping;
    const bool orbiting = useOrbitInTPSCameraMode;

    float pitch = 0.0f;
    if (TPSLockX) {
        // Seen from the other end of the car its pitch reads the other way round.
        const float target = yawOffset == 180.0f ? -carAngles.x : carAngles.x;
        pitch = SmoothAngle(current.x, target, xVelocity, smoothTime);
    }
    if (orbiting && orbitY != 0.0f) pitch = orbitY_Smoothed;

    float yaw = 0.0f;
    if (orbiting && orbitX != 0.0f) {
        const float target = TPSLockY ? carAngles.y + orbitX_Smoothed : orbitX_Smoothed;
        yaw = SmoothAngle(current.y, target, yVelocity, kOrbitYawSmoothing);
    } else if (TPSLockY) {
        yaw = SmoothAngle(current.y, carAngles.y + yawOffset, yVelocity, smoothTime);
    }

    const float roll = TPSLockZ ? SmoothAngle(current.z, carAngles.z, zVelocity, smoothTime) : 0.0f;
    if (std::isnan(pitch) || std::isnan(yaw) || std::isnan(roll)) return;

    zoomScroll = Clamp(zoomScroll, minimumScroll, maximumScroll);

    const Quaternion q = Euler(pitch, yaw, roll);
    Vector3 position = car.position() + q * Vector3(0.0f, 0.0f, -(TPSDistance + zoomScroll)) +
                       car.rotation() * TPSOffset + Vector3(0.0f, TPSHeight, 0.0f);
    if (TPSDynamic) position -= (car.rotation() * acceleration_Smoothed) / kDynamicShift;
    transform().SetPositionAndRotation(position, q);

    if (dt != 0.0f) {
        collisionPos = Lerp(collisionPos, kVectorZero, Clamp01(dt * kCollisionDecay));
        collisionRot = Slerp(collisionRot, kQuaternionIdentity, dt * kCollisionDecay);
    }
    if (SceneObject* p = pivot.get()) {
        Transform& pt = p->transform();
        pt.SetLocalPosition(Lerp(pt.localPosition(), collisionPos, Clamp01(dt * kPivotFollow)));
        pt.SetLocalRotation(Slerp(pt.localRotation(), collisionRot, dt * kPivotFollow));
    }

    const float speed = std::abs(vehicle->speed);
    targetFieldOfView = TPSMinimumFOV + (TPSMaximumFOV - TPSMinimumFOV) * std::min(speed / kFovSpeed, 1.0f);

    // The view leans against the car's sideways slide. The slide is read in the car's own
    // axes: a world-axis velocity would lean the view on a straight road that happens to
    // run along the world's x axis.
    float sideways = 0.0f;
    if (RigidBody* body = vehicle->Rigid()) sideways = car.InverseTransformDirection(body->velocity()).x;
    TPSTiltAngle = TPSTiltMaximum * (Clamp(sideways, -1.0f, 1.0f) * std::abs(sideways) / kTiltSpeedScale) *
                   TPSTiltMultiplier;

    // The pull-in only changes what the engine camera shows; a hidden rig skips the ray.
    if (useOcclusion && isRendering) ChaseOcclusion();

    TPSLastRotation = transform().rotation();
    transform().Rotate(Vector3(TPSPitch, 0.0f, TPSYaw + TPSTiltAngle), Space::Self);
}

void Kavo_Camera::ChaseOcclusion() {
    RaycastHit hit;
    if (!Obstacle(transform().position(), hit)) return;
    transform().SetPosition(hit.point + hit.normal * kOcclusionClearance);
    occluded = true;
}

void Kavo_Camera::TopStep() {
    Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    const Transform& car = vehicle->transform();
    Camera* cam = actualCamera.get();
    if (cam) cam->orthographic = useOrthoForTopCamera;

    const float s = std::min(std::abs(vehicle->speed) / kTopSpeed, 1.0f);
    topCameraDistanceOffset = maximumZDistanceOffset * s;
    targetFieldOfView = minimumOrtSize + (maximumOrtSize - minimumOrtSize) * s;
    if (cam) cam->orthographicSize = targetFieldOfView;

    targetPosition = car.position() + car.forward() * topCameraDistanceOffset;
    transform().SetPositionAndRotation(targetPosition, Euler(topCameraAngle));
    if (SceneObject* p = pivot.get())
        p->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -topCameraDistance));
}

void Kavo_Camera::FixedStep(bool settled) {
    Kavo_FixedCamera* fixed = FixedCamera();
    if (!fixed) return;
    fixed->transform().SetParent(nullptr);
    if (settled && useOcclusion && occluded) {
        fixed->ChangePosition();
        occluded = false;
    }
}

void Kavo_Camera::CinematicStep(bool settled) {
    Kavo_CinematicCamera* cinematic = CinematicCamera();
    if (!cinematic) return;
    cinematic->transform().SetParent(nullptr);
    targetFieldOfView = cinematic->targetFOV;
    if (settled && useOcclusion && occluded) ChangeCamera(CameraMode::TPS);
}

// --- auto-focus ---------------------------------------------------------------------------

void Kavo_Camera::AutoFocus() {
    if (Kavo_CarController* vehicle = cameraTarget.playerVehicle.get())
        StartFocus(CameraTargetSize(vehicle->transform()));
}

void Kavo_Camera::AutoFocus(Transform* a) { AutoFocus(a, nullptr, nullptr); }

void Kavo_Camera::AutoFocus(Transform* a, Transform* b) { AutoFocus(a, b, nullptr); }

void Kavo_Camera::AutoFocus(Transform* a, Transform* b, Transform* c) {
    float size = 0.0f;
    for (const Transform* t : {a, b, c}) {
        if (t) size += CameraTargetSize(*t);
    }
    StartFocus(size);
}

void Kavo_Camera::StartFocus(float size) {
    // Nothing drawn under the target (a car whose body is not built yet) would pull the view
    // into the car's origin; the configured distance and height stay instead.
    if (!(size > 0.0f)) return;
    if (focus_.running()) StopCoroutine(focus_);
    if (gameObject().activeInHierarchy()) {
        focus_ = StartCoroutine(FocusRoutine(size));
    } else {
        TPSDistance = size * kFocusDistance;
        TPSHeight = size * kFocusHeight;
    }
}

Routine Kavo_Camera::FocusRoutine(float size) {
    const float distance = size * kFocusDistance;
    const float height = size * kFocusHeight;
    float elapsed = 0.0f;
    while (elapsed < kFocusSeconds) {
        const float t = Clamp01(Time::deltaTime * kFocusRate);
        TPSDistance = Lerp(TPSDistance, distance, t);
        TPSHeight = Lerp(TPSHeight, height, t);
        elapsed += Time::deltaTime;
        co_await NextFrame{};
    }
    TPSDistance = distance;
    TPSHeight = height;
}
