// The vehicle camera rig on the shipped car: how it takes the car from the registry, the switching
// cycle, the chase view behind the car, look-back, auto-reverse and occlusion.

#include <cmath>

#include "camera_scene.h"
#include "input/camera_exterior.h"
#include "input/camera_fixed.h"
#include "input/camera_hood.h"
#include "input/camera_wheel.h"
#include "input/input_manager.h"
#include "vehicle/gearbox.h"

namespace camera_test {
namespace {

// Stands the shipped car and rig on flat ground, steps them in 0.02 s frames and compares the rig
// with the car. Button events go in through the input manager, vehicle changes through the
// registry and pedals through the car's input component, while options are set directly on the
// rig. Positions are mostly read in the car's own axes, where negative z is behind it, so the
// checks hold wherever the car has settled. The scene is new for each test, so walls, removed
// anchors and changed options do not carry over.
class CameraOnCar : public CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        Ground();
        ASSERT_NE(SpawnCar(), nullptr);
        ASSERT_NE(SpawnRig(), nullptr);
        // Set before the first frame, so the car cannot roll away during the 25 frames in which it
        // settles from its 0.6 m spawn height.
        pedals->handbrakeInput = 1.0f;
        Run(0.5f);
    }
};

TEST_F(CameraOnCar, TheRegistryHandsTheRigThePlayerVehicleAndTakesItBack) {
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    EXPECT_EQ(registry->activePlayerCamera.get(), rig);
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), car);
    ASSERT_NE(registry->activeMainCamera.get(), nullptr);
    EXPECT_EQ(registry->activeMainCamera.get(), &EngineCamera())
        << "the rig's camera is the scene's main camera";

    // Releasing takes effect inside the call: the target is empty before any frame has run.
    // Registering, further down, reaches the rig only with a frame.
    registry->DeRegisterPlayer();
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), nullptr);
    const Vector3 parked = rig->transform().position();
    Run(0.2f);
    EXPECT_EQ(rig->transform().position(), parked) << "a rig without a target stays put";

    // The rig takes a newly registered vehicle from the registry's next frame step.
    registry->RegisterPlayer(car);
    Frame();
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), car);

    // Released and registered again before the registry's frame step: still a change.
    registry->DeRegisterPlayer();
    registry->RegisterPlayer(car);
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), nullptr);
    Frame();
    EXPECT_EQ(rig->cameraTarget.playerVehicle.get(), car);
}

// No frame runs between spawning the second rig and the checks, so the handover has to be complete
// when SpawnRig returns. The newer rig also replaces the first as the registry's active camera.
TEST_F(CameraOnCar, ARigCreatedAfterTheCarStillFollowsIt) {
    Kavo_Camera* first = rig;
    Kavo_Camera* second = SpawnRig();
    EXPECT_EQ(second->cameraTarget.playerVehicle.get(), car);
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerCamera.get(), second);
    EXPECT_NE(first, second);
}

TEST_F(CameraOnCar, SwitchingCyclesThroughTheEnabledModesOnly) {
    struct Case {
        const char* what;
        bool hood, wheel, fixed, cinematic, top;
        bool removeHoodAnchor;
        std::vector<CameraMode> cycle;  // modes after successive changes from TPS
    };
    // A mode is skipped when its flag is off or its anchor is missing. In the last case the hood
    // flag is on but the anchor is gone, so the first press goes from TPS straight to WHEEL. That
    // case must stay last, because the car is shared by the cases and its hood anchor is not put
    // back.
    const Case cases[] = {
        {"every mode",
         true,
         true,
         true,
         true,
         true,
         false,
         {CameraMode::FPS, CameraMode::WHEEL, CameraMode::FIXED, CameraMode::CINEMATIC, CameraMode::TOP,
          CameraMode::TPS}},
        {"defaults",
         true,
         true,
         true,
         true,
         false,
         false,
         {CameraMode::FPS, CameraMode::WHEEL, CameraMode::FIXED, CameraMode::CINEMATIC, CameraMode::TPS}},
        {"all optional modes off",
         false,
         false,
         false,
         false,
         false,
         false,
         {CameraMode::TPS, CameraMode::TPS, CameraMode::TPS}},
        {"no hood anchor",
         true,
         true,
         true,
         false,
         false,
         true,
         {CameraMode::WHEEL, CameraMode::FIXED, CameraMode::TPS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeHoodAnchor) {
            scene().DestroyImmediate(car->GetComponentInChildren<Kavo_HoodCamera>(true)->gameObject());
            rig->SetTarget(car);  // a fresh target record: the anchors are looked up again
        }
        rig->useHoodCameraMode = c.hood;
        rig->useWheelCameraMode = c.wheel;
        rig->useFixedCameraMode = c.fixed;
        rig->useCinematicCameraMode = c.cinematic;
        rig->useTopCameraMode = c.top;
        // Mode and switch count are reset together, so each case starts from the same point of the
        // cycle wherever the previous one ended.
        rig->ChangeCamera(CameraMode::TPS);
        rig->cameraSwitchCount = 0;
        Frame();
        for (CameraMode expected : c.cycle) {
            // The mode must change within the event itself, before a frame runs; lastCameraMode is
            // compared only after the frame that applies the change.
            Kavo_InputManager::Instance()->ChangeCamera();  // the button's event
            EXPECT_EQ(rig->cameraMode, expected);
            Frame();
            EXPECT_EQ(rig->lastCameraMode, expected);
        }
    }
}

TEST_F(CameraOnCar, TheRegistryButtonAndTheTimerAlsoSwitchAndRenderingCanBeTurnedOff) {
    Kavo_SceneManager::Instance()->ChangeCamera();
    EXPECT_EQ(rig->cameraMode, CameraMode::FPS);
    rig->ChangeCamera(CameraMode::TPS);
    rig->cameraSwitchCount = 0;
    rig->useAutoChangeCamera = true;
    // Counting from zero, 9.9 s stops just short of the 10 s period and the next 0.2 s carries the
    // timer to 10.1 s, so exactly one switch falls between the two checks.
    rig->autoChangeCameraTimer = 0.0f;
    Run(9.9f);
    EXPECT_EQ(rig->cameraMode, CameraMode::TPS);
    Run(0.2f);
    EXPECT_EQ(rig->cameraMode, CameraMode::FPS) << "every 10 s";

    rig->ToggleCamera(false);
    // The engine camera's object is checked only after a frame has followed the toggle.
    Frame();
    EXPECT_FALSE(EngineCamera().gameObject().activeSelf());
    rig->ToggleCamera(true);
    Frame();
    EXPECT_TRUE(EngineCamera().gameObject().activeSelf());
}

TEST_F(CameraOnCar, EachModeHangsTheRigOnItsAnchorWithItsFieldOfView) {
    // Two values that differ from each other and from the chase view's 40, so a mode that takes
    // another mode's field of view fails.
    rig->hoodCameraFOV = 65.0f;
    rig->wheelCameraFOV = 55.0f;
    struct Case {
        CameraMode mode;
        const Transform* parent;
        float fov;
    };
    // TPS comes after FIXED on purpose: the rig must let go of the roadside camera, ending with no
    // parent, and that camera must stop tracking. The 40 degrees of TPS hold for a car standing
    // still, and the 60 listed for FIXED is not compared.
    const Case cases[] = {
        {CameraMode::FPS, &car->GetComponentInChildren<Kavo_HoodCamera>(true)->transform(), 65.0f},
        {CameraMode::WHEEL, &car->GetComponentInChildren<Kavo_WheelCamera>(true)->transform(), 55.0f},
        {CameraMode::FIXED, &Kavo_Camera::FixedCamera()->transform(), 60.0f},
        {CameraMode::TPS, nullptr, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        rig->ChangeCamera(c.mode);
        Frame();
        EXPECT_EQ(rig->transform().parent(), c.parent);
        if (c.parent) {
            EXPECT_NEAR(glm::distance(rig->transform().position(), c.parent->position()), 0.0f, 1e-4f);
        }
        if (c.mode != CameraMode::FIXED) {  // the roadside rig sets its own
            EXPECT_EQ(rig->targetFieldOfView, c.fov);
        }
        EXPECT_EQ(Kavo_Camera::FixedCamera()->canTrackNow, c.mode == CameraMode::FIXED);
    }
}

TEST_F(CameraOnCar, TheChaseViewSettlesBehindTheCarAtItsDistanceAndHeight) {
    Run(4.0f);  // any auto-focus is over after 3 s
    const Vector3 local = RigInCar();
    // The z offset is added along the car's forward axis and does not turn with the view. With a
    // distance of 6 and an offset of 0.2 the rig would stand 5.8 m behind the car, but 6.2 m in
    // front of it when looking back, hence the minus here and the plus in the look-back checks.
    EXPECT_NEAR(-local.z, rig->TPSDistance - rig->TPSOffset.z, 0.3f);
    EXPECT_NEAR(local.y, rig->TPSHeight, 0.3f);
    EXPECT_NEAR(local.x, 0.0f, 0.05f);
    // Looking at the car, a little downward.
    const Vector3 toCar = glm::normalize(car->transform().position() - EngineCamera().transform().position());
    // A dot product above 0.95 keeps the car within about 18 degrees of the view's centre.
    EXPECT_GT(glm::dot(EngineCamera().transform().forward(), toCar), 0.95f);
    EXPECT_LT(EngineCamera().transform().forward().y, 0.0f);
}

TEST_F(CameraOnCar, LookBackTurnsTheViewAtOnceAndReleasingItSwingsBack) {
    Run(1.0f);
    Kavo_InputManager::Instance()->LookBackCamera(true);
    Frame();
    EXPECT_TRUE(rig->lookBackNow);
    EXPECT_NEAR(RigInCar().z, rig->TPSDistance + rig->TPSOffset.z, 0.3f)
        << "in front of the car in one frame";

    // Only turning to look back is immediate. One frame after release the rig must still be in
    // front of the car, and three seconds later behind it.
    Kavo_InputManager::Instance()->LookBackCamera(false);
    Frame();
    EXPECT_GT(RigInCar().z, 0.0f) << "without look-back the view swings back smoothly, not at once";
    Run(3.0f);
    EXPECT_NEAR(RigInCar().z, -(rig->TPSDistance - rig->TPSOffset.z), 0.3f);
}

TEST_F(CameraOnCar, DrivingBackwardTurnsTheChaseViewToFaceTheWayTheCarGoes) {
    Run(1.0f);
    pedals->handbrakeInput = 0.0f;
    car->Gearbox()->ShiftReverse();
    // The shift to reverse gets half a second before the throttle is pressed.
    Run(0.5f);
    pedals->throttleInput = 0.4f;
    Run(3.0f);
    // A precondition: without real backward speed the view would have no cause to turn, and the
    // checks below would say nothing about auto-reverse.
    ASSERT_LT(car->speed, -5.0f) << "the car should be reversing";
    EXPECT_EQ(rig->direction, -1);
    const Vector3 local = RigInCar();
    EXPECT_NEAR(local.z, rig->TPSDistance + rig->TPSOffset.z, 0.5f);
    EXPECT_GT(glm::dot(EngineCamera().transform().forward(), -car->transform().forward()), 0.9f);

    // The throttle stays pressed, so the car is still being driven backward while the view returns
    // behind it; the option alone makes the difference.
    rig->TPSAutoReverse = false;
    Run(3.0f);
    EXPECT_LT(RigInCar().z, 0.0f) << "without auto-reverse the view stays behind the car";
}

TEST_F(CameraOnCar, AnObstacleBetweenCarAndRigPullsTheRigInFrontOfIt) {
    Run(1.0f);
    // The rig must start farther back than the wall, or there would be nothing to block its view.
    ASSERT_LT(RigInCar().z, -5.0f);
    // A wall across the line of sight, 3.25 m behind the car's origin (its back face
    // 1.25 m clear of the rear bumper).
    const Vector3 c = car->transform().position() - car->transform().forward() * 3.5f;
    // Wall boxes follow the world's axes, so this one lies square across the view only because the
    // car was spawned with zero yaw. It spans 3 m to either side and reaches 3 m above the ground.
    Wall({c.x, 1.0f, c.z}, {6.0f, 4.0f, 0.5f});
    Frame();
    const float behind = -RigInCar().z;
    EXPECT_LT(behind, 3.25f) << "the rig stays on the car's side of the wall";
    EXPECT_GT(behind, 2.5f) << "about 0.2 m off the wall's face";
    EXPECT_TRUE(rig->occluded);

    // The wall stays in place, so the rig's return behind it within one frame comes from the
    // option alone.
    rig->useOcclusion = false;
    Frame();
    EXPECT_GT(-RigInCar().z, 5.0f) << "with occlusion off the rig stands behind the wall";
}

TEST_F(CameraOnCar, AHiddenRigCastsNoOcclusionRayAndIsPulledInAgainOnceShown) {
    Run(1.0f);
    const Vector3 c = car->transform().position() - car->transform().forward() * 3.5f;
    Wall({c.x, 1.0f, c.z}, {6.0f, 4.0f, 0.5f});
    // Hidden before the first frame with the wall in place; a visible frame in between would
    // already pull the rig forward and set the occluded flag.
    rig->ToggleCamera(false);
    Run(0.2f);
    EXPECT_GT(-RigInCar().z, 5.0f) << "nothing sees the view, so nothing pulls it in front of the wall";
    EXPECT_FALSE(rig->occluded);
    EXPECT_FALSE(EngineCamera().gameObject().activeSelf());

    rig->ToggleCamera(true);
    // One frame must both show the camera and pull it in, so no view from behind the wall remains
    // after it.
    Frame();
    const float behind = -RigInCar().z;
    EXPECT_LT(behind, 3.25f) << "shown again, the view is on the car's side of the wall at once";
    EXPECT_GT(behind, 2.5f);
    EXPECT_TRUE(rig->occluded);
}

TEST_F(CameraOnCar, TheCarsAnchorsAreFoundByItsExteriorCameraHolder) {
    // The holder is added to a child of the car and finds the vehicle above it, then returns the
    // same anchors as a search from the car itself.
    auto* holder = scene().CreateObject("Exterior", &car->transform())->AddComponent<Kavo_Exterior_Cameras>();
    EXPECT_TRUE(holder->enabled);
    EXPECT_EQ(holder->HoodCamera(), car->GetComponentInChildren<Kavo_HoodCamera>(true));
    EXPECT_EQ(holder->WheelCamera(), car->GetComponentInChildren<Kavo_WheelCamera>(true));
    // Created at the scene's root, this holder has no vehicle among its parents and must have
    // switched itself off by the time AddComponent returns, as no frame follows.
    auto* stray = scene().CreateObject("Stray")->AddComponent<Kavo_Exterior_Cameras>();
    EXPECT_FALSE(stray->enabled) << "no vehicle above it";
}

}  // namespace
}  // namespace camera_test
