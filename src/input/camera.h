#pragma once
// Kavo_Camera: the rig that follows the player vehicle in one of six views.
//
//   TPS        chase view behind the car, orbit by mouse or drag, tilt, look-back
//   FPS        parented to the vehicle's hood anchor
//   WHEEL      parented to the vehicle's wheel anchor
//   FIXED      parented to the roadside rig (Kavo_FixedCamera) that waits for the car
//   CINEMATIC  parented to the slowly turning rig (Kavo_CinematicCamera)
//   TOP        looking down from topCameraDistance with a speed-dependent look-ahead
//
// The rig object carries a child "Pivot", and the pivot the engine camera. Work is split
// by clock: each frame eases the field of view and reads the orbit input; each late step,
// after the vehicle has moved, places the rig; each physics step measures the vehicle's
// forward acceleration and, in the views anchored away from the car (WHEEL, FIXED,
// CINEMATIC), tests whether something stands between the vehicle and the rig. The chase
// view tests that in its late step, where it pulls the rig in front of the obstacle. A rig
// whose engine camera is off (isRendering) casts neither ray: nothing sees its view.
// The rig takes the registry's active player vehicle as its target when it is enabled and
// whenever the registry raises OnVehicleChanged; the registry takes it away (RemoveTarget)
// when it releases the player vehicle.

#include <memory>

#include "input/camera_target.h"
#include "input/inputs.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/physics/physics_types.h"
#include "vehicle/player_camera.h"

class Kavo_FixedCamera;
class Kavo_CinematicCamera;

namespace platform {
class Camera;
}

class Kavo_Camera final : public Kavo_PlayerCamera {
public:
    CameraTarget cameraTarget;                     ///< the followed vehicle
    bool isRendering = true;                       ///< show the engine camera; off, no occlusion rays
    platform::Ref<platform::Camera> actualCamera;  ///< the engine camera (first one below the rig)
    platform::Ref<platform::SceneObject> pivot;    ///< parent of the engine camera ("Pivot")
    std::shared_ptr<Kavo_Inputs> inputs;           ///< the input manager's record
    CameraMode cameraMode = CameraMode::TPS;
    CameraMode lastCameraMode = CameraMode::TPS;  ///< mode seen by the previous late step

    bool TPSLockX = true;     ///< chase view follows the vehicle's pitch
    bool TPSLockY = true;     ///< ... its yaw
    bool TPSLockZ = false;    ///< ... its roll
    bool TPSFreeFall = true;  ///< turn very slowly while the vehicle is airborne
    bool TPSDynamic = false;  ///< shift the chase view against the vehicle's acceleration

    bool useTopCameraMode = false;         ///< TOP takes part in switching
    bool useHoodCameraMode = true;         ///< FPS takes part in switching
    bool useOrbitInTPSCameraMode = true;   ///< orbiting in the chase view
    bool useOrbitInHoodCameraMode = true;  ///< orbit bookkeeping in the hood view
    bool useWheelCameraMode = true;        ///< WHEEL takes part in switching
    bool useFixedCameraMode = true;        ///< FIXED takes part in switching
    bool useCinematicCameraMode = true;    ///< CINEMATIC takes part in switching
    bool useOrthoForTopCamera = false;     ///< orthographic projection in TOP
    bool useOcclusion = true;              ///< react to obstacles between vehicle and rig
    platform::LayerMask occlusionLayerMask = platform::kAllLayers;  ///< layers that can occlude
    bool occluded = false;               ///< an obstacle stood between vehicle and rig (see FixedUpdate)
    bool useAutoChangeCamera = false;    ///< switch mode every kAutoChangeSeconds
    float autoChangeCameraTimer = 0.0f;  ///< s since the last automatic switch

    platform::Vector3 topCameraAngle{45.0f, 45.0f, 0.0f};  ///< orientation in TOP (Euler degrees)
    float topCameraDistance = 100.0f;                      ///< pivot distance behind the rig in TOP (m)
    float maximumZDistanceOffset = 10.0f;                  ///< look-ahead in TOP from 100 km/h (m)
    float topCameraDistanceOffset = 0.0f;                  ///< current look-ahead (m)
    platform::Vector3 targetPosition{0.0f};                ///< point followed in TOP (world, m)

    int direction = 1;  ///< vehicle's travel direction: 1 forward, −1 reverse
    int lastDirection = 1;

    float TPSDistance = 6.5f;         ///< chase distance (m)
    float TPSHeight = 1.5f;           ///< chase height above the vehicle's origin (m)
    float TPSRotationDamping = 0.7f;  ///< [0, 1]; the angle smoothing time is 1 − damping (s)
    float TPSTiltMaximum = 15.0f;     ///< sideways tilt gain (degrees)
    float TPSTiltMultiplier = 1.5f;   ///< extra tilt gain (factor)
    float TPSYaw = 0.0f;              ///< extra roll added to the tilt (degrees)
    float TPSPitch = 7.5f;            ///< extra downward pitch (degrees)
    bool TPSAutoFocus = true;         ///< fit distance and height to the vehicle's size on a new target
    bool TPSAutoReverse = true;       ///< while reversing, look from the other end of the car
    platform::Vector3 TPSOffset{0.0f, 0.0f, 0.2f};  ///< offset in the vehicle's axes (m)
    platform::Vector3 TPSStartRotation{
        0.0f};  ///< first orbit: x gives orbitY, y gives orbitX (degrees); used once
    platform::Quaternion TPSLastRotation{1.0f, 0.0f, 0.0f, 0.0f};  ///< chase rotation before pitch and tilt
    float TPSTiltAngle = 0.0f;                                     ///< current tilt (degrees)
    float TPSDynamicInput = 0.0f;  ///< min(|speed| / 160 km/h, 1) while TPSDynamic, [0, 1]

    float targetFieldOfView = 60.0f;  ///< degrees the camera eases to (orthographic size in TOP, m)
    float TPSMinimumFOV = 40.0f;      ///< chase field of view at rest (degrees)
    float TPSMaximumFOV = 60.0f;      ///< chase field of view from 150 km/h (degrees)
    float hoodCameraFOV = 60.0f;      ///< degrees
    float wheelCameraFOV = 60.0f;     ///< degrees
    float minimumOrtSize = 10.0f;     ///< TOP size at rest (m)
    float maximumOrtSize = 20.0f;     ///< TOP size from 100 km/h (m)

    int cameraSwitchCount = 0;                                   ///< position in the switching cycle, [0, 5]
    float xVelocity = 0.0f, yVelocity = 0.0f, zVelocity = 0.0f;  ///< angle smoothing rates (degrees/s)

    platform::Vector3 accelerationVelocity{0.0f};  ///< smoothing rate of acceleration_Smoothed (m/s³)
    platform::Vector3 acceleration{0.0f};          ///< vehicle's forward acceleration, vehicle axes (m/s²)
    platform::Vector3 lastVelocity{0.0f};  ///< vehicle velocity at the last physics step, vehicle axes (m/s)
    platform::Vector3 acceleration_Smoothed{0.0f};  ///< m/s²

    platform::Vector3 collisionPos{0.0f};  ///< pivot offset that decays to zero (m)
    platform::Quaternion collisionRot{1.0f, 0.0f, 0.0f, 0.0f};

    float zoomScroll = 0.0f;     ///< extra chase distance (m), [minimumScroll, maximumScroll]
    float minimumScroll = 0.0f;  ///< m
    float maximumScroll = 5.0f;  ///< m

    float orbitX = 0.0f, orbitY = 0.0f;  ///< orbit yaw and pitch (degrees)
    float orbitX_Smoothed = 0.0f, orbitY_Smoothed = 0.0f;
    float minOrbitY = -15.0f;                  ///< degrees
    float maxOrbitY = 70.0f;                   ///< degrees
    float orbitXSpeed = 100.0f;                ///< drag gain
    float orbitYSpeed = 100.0f;                ///< drag gain
    float orbitSmooth = 40.0f;                 ///< orbit smoothing rate (1/s)
    bool orbitReset = true;                    ///< swing the orbit back while driving
    float orbitResetTimer = 0.0f;              ///< s left before the orbit may swing back
    float oldOrbitX = 0.0f, oldOrbitY = 0.0f;  ///< orbit seen by the last orbit step
    bool lookBackNow = false;                  ///< look-back button held

    static constexpr float kAutoChangeSeconds = 10.0f;

    // The scene's roadside and cinematic rigs, created when the scene has none.
    static Kavo_FixedCamera* FixedCamera();
    static Kavo_CinematicCamera* CinematicCamera();

    void SetTarget(Kavo_CarController* vehicle);
    void RemoveTarget() override;
    // Next available mode in the cycle TPS, FPS, WHEEL, FIXED, CINEMATIC, TOP; it takes
    // effect at the next late step.
    void ChangeCamera() override;
    void ChangeCamera(CameraMode mode) { cameraMode = mode; }
    void ToggleCamera(bool state) { isRendering = state; }
    // A pointer drag's delta (pixels), as the on-screen drag area reports it.
    void OnDrag(const platform::Vector2& pointerDelta);
    // A drag given as two axis values (the mobile drag area's form).
    void OnDrag(float x, float y);
    // Fits TPSDistance and TPSHeight to the target vehicle, or to the summed sizes of the
    // given transforms (a car with its trailer), over kAutoFocusSeconds.
    void AutoFocus();
    void AutoFocus(platform::Transform* a);
    void AutoFocus(platform::Transform* a, platform::Transform* b);
    void AutoFocus(platform::Transform* a, platform::Transform* b, platform::Transform* c);
    void ResetCamera();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool HasActiveTarget() const;
    // Follows the registry's active player vehicle unless it already does.
    void TakeRegistryTarget();
    bool ModeAvailable(CameraMode mode);
    void ResetForMode();
    void OrbitInput();
    void OrbitStep();
    void ChaseStep();
    void ChaseOcclusion();
    void TopStep();
    // settled: the mode was already in force at the last late step.
    void FixedStep(bool settled);
    void CinematicStep(bool settled);
    void StartFocus(float size);
    platform::Routine FocusRoutine(float size);
    // First obstacle on the line from the vehicle to `to` that is neither a trigger nor part
    // of the vehicle.
    bool Obstacle(const platform::Vector3& to, platform::RaycastHit& hit) const;

    platform::Subscription changedCamera_, lookBack_, vehicleChanged_;
    platform::RoutineHandle focus_;
};
