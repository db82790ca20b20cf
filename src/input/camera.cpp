/*
 * Runs the rig's life cycle, target, mode switching and clocked steps. A switch request only
 * writes cameraMode; LateUpdate compares it with lastCameraMode and, on a difference, calls
 * ResetCamera, which clears the view state and lets ResetForMode attach or detach the rig.
 * FixedUpdate leaves two results for the other steps: the limited acceleration, which Update
 * smooths, and the occluded flag, which the late step acts on. SetTarget also goes through
 * ResetCamera, so a new vehicle does not inherit the tilt or orbit of the last one.
 */
#include "input/camera.h"

#include <cmath>

#include "input/camera_cinematic.h"
#include "input/camera_fixed.h"
#include "input/camera_hood.h"
#include "input/camera_wheel.h"
#include "input/input_manager.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"
#include "platform/math/smooth_damp.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "vehicle/car_controller.h"
#include "vehicle/events.h"
#include "vehicle/scene_manager.h"

using namespace platform;

namespace {

constexpr float kFieldOfViewEase = 5.0f;        // 1/s: share of the field-of-view gap closed per second
constexpr float kAccelerationSmoothing = 0.3f;  // s
constexpr float kMaxAcceleration = 10.0f;       // m/s²: the measured forward acceleration is limited to this
constexpr float kFixedFieldOfView = 60.0f;      // degrees, until the roadside rig takes over
constexpr float kCinematicFieldOfView = 30.0f;  // degrees, until the cinematic rig's own value applies
constexpr float kDynamicSpeed = 160.0f;         // km/h at which TPSDynamicInput reaches 1

constexpr CameraMode kCycle[] = {CameraMode::TPS,   CameraMode::FPS,       CameraMode::WHEEL,
                                 CameraMode::FIXED, CameraMode::CINEMATIC, CameraMode::TOP};
// Must match the number of entries in kCycle: cameraSwitchCount is taken modulo this value before
// it indexes the array.
constexpr int kCycleLength = 6;

void ParentAtOrigin(Transform& child, Transform& parent) {
    child.SetParent(&parent, false);
    child.SetLocalPosition(kVectorZero);
    child.SetLocalRotation(kQuaternionIdentity);
}

}  // namespace

Kavo_FixedCamera* Kavo_Camera::FixedCamera() { return Kavo_FixedCamera::Instance(); }
Kavo_CinematicCamera* Kavo_Camera::CinematicCamera() { return Kavo_CinematicCamera::Instance(); }

// --- life cycle ---------------------------------------------------------------------------

void Kavo_Camera::Awake() {
    actualCamera = GetComponentInChildren<Camera>(true);
    // A pivot that is already assigned leaves the hierarchy as it is; otherwise a child named
    // Pivot is reused before a new one is made.
    if (pivot) return;
    Transform* found = transform().Find("Pivot");
    SceneObject* p = found ? &found->gameObject() : scene().CreateObject("Pivot");
    ParentAtOrigin(p->transform(), transform());
    pivot = p;
    if (Camera* cam = actualCamera.get()) {
        // A camera on the rig's own object stays where it is: the pivot is a child of that object,
        // so moving it below the pivot would close a loop in the hierarchy.
        if (&cam->transform() != &transform()) cam->transform().SetParent(&p->transform(), true);
    }
}

void Kavo_Camera::OnEnable() {
    Kavo_SceneManager::Instance();  // the registry hears the announcement only once it exists
    Kavo_Events::Event_OnKavoCameraSpawned(this);
    // The callbacks capture this, so the subscriptions are kept in members and OnDisable drops all
    // three; otherwise a disabled rig would go on answering them.
    changedCamera_ = Kavo_InputManager::OnChangedCamera().Subscribe([this] { ChangeCamera(); });
    lookBack_ = Kavo_InputManager::OnLookBackCamera().Subscribe([this](bool held) { lookBackNow = held; });
    vehicleChanged_ = Kavo_SceneManager::OnVehicleChanged().Subscribe([this] { TakeRegistryTarget(); });
    // A rig that arrives after the player's vehicle still gets it.
    TakeRegistryTarget();
}

void Kavo_Camera::OnDisable() {
    changedCamera_.Unsubscribe();
    lookBack_.Unsubscribe();
    vehicleChanged_.Unsubscribe();
}

// A registry without an active vehicle leaves the present target alone. The comparison matters
// because SetTarget resets the orbit and the view, which must not happen when the same vehicle is
// announced again.
void Kavo_Camera::TakeRegistryTarget() {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    Kavo_CarController* vehicle = registry ? registry->activePlayerVehicle.get() : nullptr;
    if (vehicle && cameraTarget.playerVehicle.get() != vehicle) SetTarget(vehicle);
}

bool Kavo_Camera::HasActiveTarget() const {
    const Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    return vehicle && vehicle->gameObject().activeInHierarchy();
}

// --- target -------------------------------------------------------------------------------

void Kavo_Camera::SetTarget(Kavo_CarController* vehicle) {
    // The whole record is replaced, not just the vehicle, so that nothing held for the previous
    // one survives.
    cameraTarget = CameraTarget{};
    cameraTarget.playerVehicle = vehicle;
    if (TPSAutoFocus) AutoFocus();
    ResetCamera();
    if (vehicle) TPSLastRotation = vehicle->transform().rotation();
}

// The rig may be hanging from an anchor on the vehicle, so it is detached before the target is
// forgotten. With no target, FixedUpdate and LateUpdate return at once.
void Kavo_Camera::RemoveTarget() {
    transform().SetParent(nullptr);
    cameraTarget.playerVehicle = nullptr;
}

// --- switching ----------------------------------------------------------------------------

bool Kavo_Camera::ModeAvailable(CameraMode mode) {
    switch (mode) {
        case CameraMode::TPS: return true;
        case CameraMode::FPS: return useHoodCameraMode && cameraTarget.HoodCamera();
        case CameraMode::WHEEL: return useWheelCameraMode && cameraTarget.WheelCamera();
        // The flag is tested first, so a disabled view does not ask for its rig here, which would
        // create one in a scene that has none.
        case CameraMode::FIXED: return useFixedCameraMode && FixedCamera();
        case CameraMode::CINEMATIC: return useCinematicCameraMode && CinematicCamera();
        case CameraMode::TOP: return useTopCameraMode;
    }
    return false;
}

void Kavo_Camera::ChangeCamera() {
    // TPS is always available, so one lap of the cycle finds a mode.
    for (int tries = 0; tries < kCycleLength; ++tries) {
        // The step wraps: from 5 it goes to (5 + 1) % 6 = 0, TPS. From 0, with no hood camera but
        // a wheel camera, 1 is passed over and 2, WHEEL, is taken.
        cameraSwitchCount = (cameraSwitchCount + 1) % kCycleLength;
        const CameraMode mode = kCycle[cameraSwitchCount];
        if (ModeAvailable(mode)) {
            cameraMode = mode;
            return;
        }
    }
}

void Kavo_Camera::ResetCamera() {
    // Tracking is switched off for every mode first; ResetForMode, called last, switches it on
    // again only for FIXED, so the two must keep this order.
    if (Kavo_FixedCamera* fixed = FixedCamera()) fixed->canTrackNow = false;

    TPSTiltAngle = 0.0f;
    collisionPos = kVectorZero;
    collisionRot = kQuaternionIdentity;
    Camera* cam = actualCamera.get();
    if (cam) {
        cam->transform().SetLocalPosition(kVectorZero);
        cam->transform().SetLocalRotation(kQuaternionIdentity);
    }
    if (SceneObject* p = pivot.get()) {
        p->transform().SetLocalPosition(collisionPos);
        p->transform().SetLocalRotation(collisionRot);
    }

    zoomScroll = 0.0f;
    // The axes cross over: a start rotation of (10, 30, 0) gives orbitX 30 and orbitY 10, and the
    // next reset gives 0 for both.
    orbitX = TPSStartRotation.y;
    orbitY = TPSStartRotation.x;
    TPSStartRotation = kVectorZero;  // the start orbit applies once

    if (cam) cam->orthographic = false;
    // FixedUpdate only sets this flag and does not clear it, so without this line an obstacle met
    // in one view would count against the next.
    occluded = false;
    ResetForMode();
}

void Kavo_Camera::ResetForMode() {
    Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    switch (cameraMode) {
        case CameraMode::TPS:
            transform().SetParent(nullptr);
            targetFieldOfView = TPSMinimumFOV;
            break;
        case CameraMode::FPS:
            if (Kavo_HoodCamera* hood = cameraTarget.HoodCamera()) {
                ParentAtOrigin(transform(), hood->transform());
                hood->FixShake();
            }
            // Set even when the vehicle has no hood camera; in that case the rig keeps the parent
            // it had.
            targetFieldOfView = hoodCameraFOV;
            break;
        case CameraMode::WHEEL:
            if (Kavo_WheelCamera* wheel = cameraTarget.WheelCamera())
                ParentAtOrigin(transform(), wheel->transform());
            targetFieldOfView = wheelCameraFOV;
            break;
        case CameraMode::FIXED:
            if (Kavo_FixedCamera* fixed = FixedCamera()) {
                ParentAtOrigin(transform(), fixed->transform());
                fixed->canTrackNow = true;
            }
            targetFieldOfView = kFixedFieldOfView;
            break;
        case CameraMode::CINEMATIC:
            if (Kavo_CinematicCamera* cinematic = CinematicCamera()) {
                // The cinematic rig is moved to the vehicle before the camera rig hangs from it,
                // so the first view is not taken from wherever it stood before.
                if (vehicle) cinematic->PlaceAt(*vehicle);
                SceneObject* p = cinematic->pivot.get();
                ParentAtOrigin(transform(), p ? p->transform() : cinematic->transform());
            }
            targetFieldOfView = kCinematicFieldOfView;
            break;
        case CameraMode::TOP:
            transform().SetParent(nullptr);
            targetFieldOfView = minimumOrtSize;
            if (SceneObject* p = pivot.get()) {
                p->transform().SetLocalPosition(kVectorZero);
                p->transform().SetLocalRotation(kQuaternionIdentity);
            }
            if (vehicle) {
                const Transform& v = vehicle->transform();
                // The followed point lies ahead of the vehicle by the current look-ahead, while
                // the rig itself starts right at the vehicle's position.
                targetPosition = v.position() + v.forward() * topCameraDistanceOffset;
                transform().SetPosition(v.position());
            }
            break;
    }
}

// --- drag ---------------------------------------------------------------------------------

void Kavo_Camera::OnDrag(const Vector2& pointerDelta) {
    // With orbitXSpeed at 100, a drag of 10 pixels turns the orbit by 10 × 100 / 1000 = 1 degree.
    orbitX += pointerDelta.x * orbitXSpeed / 1000.0f;
    orbitY -= pointerDelta.y * orbitYSpeed / 1000.0f;
    orbitResetTimer = 0.0f;
}

void Kavo_Camera::OnDrag(float x, float y) {
    // Axis values are far smaller than pixel counts, hence the smaller divisor: 0.5 at a speed of
    // 100 gives 5 degrees.
    orbitX += x * orbitXSpeed / 10.0f;
    orbitY -= y * orbitYSpeed / 10.0f;
    orbitResetTimer = 0.0f;
}

// --- steps --------------------------------------------------------------------------------

void Kavo_Camera::Update() {
    const float dt = Time::deltaTime;
    // Stands before the early returns so that the smoothed value keeps following the measured one
    // while the rig is hidden.
    acceleration_Smoothed =
        SmoothDamp(acceleration_Smoothed, acceleration, accelerationVelocity, kAccelerationSmoothing, dt);

    Camera* cam = actualCamera.get();
    if (!isRendering) {
        if (cam && cam->gameObject().activeSelf()) cam->gameObject().SetActive(false);
        return;
    }
    if (cam && !cam->gameObject().activeSelf()) cam->gameObject().SetActive(true);

    Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    if (!vehicle) return;
    OrbitInput();
    // At 0.02 s per frame the share is 0.1, so a view at 60 degrees heading for 40 goes to 58. The
    // clamp stops a frame longer than 0.2 s from overshooting the target.
    if (cam) cam->fieldOfView = Lerp(cam->fieldOfView, targetFieldOfView, Clamp01(dt * kFieldOfViewEase));
    // The absolute value makes reversing count like driving forward: 80 km/h either way gives 0.5.
    if (TPSDynamic) TPSDynamicInput = std::min(std::abs(vehicle->speed) / kDynamicSpeed, 1.0f);
}

bool Kavo_Camera::Obstacle(const Vector3& to, RaycastHit& hit) const {
    const Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();
    if (!vehicle) return false;
    const Vector3 from = vehicle->transform().position();
    const Vector3 line = to - from;
    const float length = glm::length(line);
    // Avoids dividing by zero below when the rig stands on the vehicle's origin; written as a
    // negated comparison, it also turns away a NaN length.
    if (!(length > 1e-4f)) return false;
    const RigidBody* body = vehicle->GetComponent<RigidBody>();
    const PhysicsWorld& world = PhysicsWorld::Of(scene());
    if (!world.Raycast(from, line / length, hit, length, occlusionLayerMask, QueryTriggerInteraction::Ignore,
                       body)) {
        return false;
    }
    // Parts of the vehicle with bodies of their own (a swaying hood anchor) are not obstacles.
    const Transform* hitTransform = hit.transform();
    return hit.collider && !hit.collider->isTrigger &&
           !(hitTransform && hitTransform->IsChildOf(vehicle->transform()));
}

void Kavo_Camera::FixedUpdate() {
    if (!HasActiveTarget()) return;
    Kavo_CarController* vehicle = cameraTarget.playerVehicle.get();

    // Only the anchored views react to an obstacle found here; the chase view pulls itself in
    // front of one in its late step, and the others ignore them. A hidden rig shows nothing.
    const bool reacts = cameraMode == CameraMode::WHEEL || cameraMode == CameraMode::FIXED ||
                        cameraMode == CameraMode::CINEMATIC;
    RaycastHit hit;
    // The flag latches: a later step with a clear line does not lower it, so the late step sees an
    // obstacle found in any physics step since the last reset.
    if (reacts && isRendering && Obstacle(transform().position(), hit)) occluded = true;

    if (RigidBody* body = vehicle->Rigid()) {
        // Velocity is turned into vehicle axes before differencing, so z is the forward part
        // whichever way the car points.
        const Vector3 v = vehicle->transform().InverseTransformDirection(body->velocity());
        const float step = Time::fixedDeltaTime;
        const Vector3 a = step > 0.0f ? (v - lastVelocity) / step : Vector3(0.0f);
        lastVelocity = v;
        // Only the forward part is kept. A gain of 0.1 m/s in a 0.02 s step is 5 m/s²; a gain of
        // 0.4 would be 20 and is cut to 10.
        acceleration = ClampMagnitude(Vector3(0.0f, 0.0f, a.z), kMaxAcceleration);
    }
}

void Kavo_Camera::LateUpdate() {
    // While time is stopped nothing is placed and no reset runs, so a mode chosen during a pause
    // is applied once time moves again.
    if (!HasActiveTarget() || !(Time::timeScale > 0.0f)) return;

    // An obstacle found while the rig still stood where the previous mode put it says
    // nothing about the new mode's view: a mode reacts to occlusion only once it has been
    // in force for a late step, so a switch is never bounced straight back to TPS.
    const bool settled = cameraMode == lastCameraMode;
    switch (cameraMode) {
        case CameraMode::TPS:
            if (useOrbitInTPSCameraMode) OrbitStep();
            ChaseStep();
            break;
        case CameraMode::FPS:
            if (useOrbitInHoodCameraMode) OrbitStep();
            break;
        case CameraMode::WHEEL:
            // This sets the mode directly and leaves cameraSwitchCount alone. If the cycle had
            // reached WHEEL at 2, the next ChangeCamera() tries 3, FIXED, rather than WHEEL again.
            if (settled && useOcclusion && occluded) ChangeCamera(CameraMode::TPS);
            break;
        case CameraMode::FIXED: FixedStep(settled); break;
        case CameraMode::CINEMATIC: CinematicStep(settled); break;
        case CameraMode::TOP: TopStep(); break;
    }

    // Comes after the switch above so that a fallback to TPS made there is reset in the same late
    // step. A mode chosen between late steps has therefore run its own step once before this reset
    // attaches the rig.
    if (cameraMode != lastCameraMode) ResetCamera();
    lastCameraMode = cameraMode;

    autoChangeCameraTimer += Time::deltaTime;
    // A mode picked here comes after the comparison above, so it is applied at the next late step.
    // The timer stands still during a pause or without an active target.
    if (autoChangeCameraTimer > kAutoChangeSeconds && useAutoChangeCamera) {
        autoChangeCameraTimer = 0.0f;
        ChangeCamera();
    }
}

KAVO_REGISTER_COMPONENT(Kavo_Camera) {
    KAVO_FIELD(isRendering);
    KAVO_FIELD(actualCamera);
    KAVO_FIELD(pivot);
    // The bounds cover the six modes and must grow with them.
    KAVO_FIELD_RANGE(cameraMode, 0, 5);
    KAVO_FIELD(TPSLockX);
    KAVO_FIELD(TPSLockY);
    KAVO_FIELD(TPSLockZ);
    KAVO_FIELD(TPSFreeFall);
    KAVO_FIELD(TPSDynamic);
    KAVO_FIELD(useTopCameraMode);
    KAVO_FIELD(useHoodCameraMode);
    KAVO_FIELD(useOrbitInTPSCameraMode);
    KAVO_FIELD(useOrbitInHoodCameraMode);
    KAVO_FIELD(useWheelCameraMode);
    KAVO_FIELD(useFixedCameraMode);
    KAVO_FIELD(useCinematicCameraMode);
    KAVO_FIELD(useOrthoForTopCamera);
    KAVO_FIELD(useOcclusion);
    KAVO_FIELD(occlusionLayerMask);
    KAVO_FIELD(useAutoChangeCamera);
    KAVO_FIELD(topCameraAngle);
    KAVO_FIELD_RANGE(topCameraDistance, 0, platform::kNoLimit);
    KAVO_FIELD(maximumZDistanceOffset);
    KAVO_FIELD_RANGE(TPSDistance, 0, platform::kNoLimit);
    KAVO_FIELD(TPSHeight);
    // The angle smoothing time is 1 minus this value, so 0.7 gives 0.3 s and anything above 1
    // would make the time negative.
    KAVO_FIELD_RANGE(TPSRotationDamping, 0, 1);
    KAVO_FIELD(TPSTiltMaximum);
    KAVO_FIELD(TPSTiltMultiplier);
    KAVO_FIELD(TPSYaw);
    KAVO_FIELD(TPSPitch);
    KAVO_FIELD(TPSAutoFocus);
    KAVO_FIELD(TPSAutoReverse);
    KAVO_FIELD(TPSOffset);
    KAVO_FIELD(TPSStartRotation);
    // ResetForMode overwrites this for the mode in force, so a value entered here lasts only until
    // the next reset.
    KAVO_FIELD_WITHIN(targetFieldOfView, 0, 180);
    KAVO_FIELD_WITHIN(TPSMinimumFOV, 0, 180);
    KAVO_FIELD_WITHIN(TPSMaximumFOV, 0, 180);
    KAVO_FIELD_WITHIN(hoodCameraFOV, 0, 180);
    KAVO_FIELD_WITHIN(wheelCameraFOV, 0, 180);
    KAVO_FIELD_ABOVE(minimumOrtSize, 0, platform::kNoLimit);
    KAVO_FIELD_ABOVE(maximumOrtSize, 0, platform::kNoLimit);
    KAVO_FIELD(minimumScroll);
    KAVO_FIELD(maximumScroll);
    KAVO_FIELD(minOrbitY);
    KAVO_FIELD(maxOrbitY);
    KAVO_FIELD(orbitXSpeed);
    KAVO_FIELD(orbitYSpeed);
    KAVO_FIELD(orbitSmooth);
    KAVO_FIELD(orbitReset);
}
