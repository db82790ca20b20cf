// The free-standing rigs: the roadside camera, the cinematic camera and its animated field of
// view, the hood anchor's joint check, and the two menu orbit cameras.

#include <cmath>

#include "camera_scene.h"
#include "input/camera_car_selection.h"
#include "input/camera_cinematic.h"
#include "input/camera_fixed.h"
#include "input/camera_hood.h"
#include "input/camera_showroom.h"
#include "input/camera_wheel.h"
#include "platform/core/log.h"
#include "platform/physics/joint.h"

namespace camera_test {
namespace {

// A floating car with no ground: the roadside camera's ray finds only what a test puts there.
class RoadsideAndCinematic : public CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        ASSERT_NE(SpawnFloatingCar(), nullptr);
        ASSERT_NE(SpawnRig(), nullptr);
        Frame();
    }
    Vector3 CarPosition() const { return car->transform().position(); }
    Vector3 CarForward() const { return car->transform().forward(); }
};

TEST_F(RoadsideAndCinematic, TheRoadsideCameraJumpsAheadOfACarThatGotTooFarAway) {
    const struct {
        const char* what;
        bool wall;
        float minDistance, maxDistance;  // from the car afterwards (m)
    } cases[] = {
        // Clear road: 0.9 × 50 m along a line within 15 degrees of the heading, up to 5 m up.
        {"clear road", false, 45.0f, 45.3f},
        // A wall 30 m ahead: at the wall, then 5 m back toward the car.
        {"wall ahead", true, 24.0f, 26.6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject* wall =
            c.wall ? Wall(CarPosition() + CarForward() * 30.0f, {60.0f, 20.0f, 1.0f}) : nullptr;
        rig->ChangeCamera(CameraMode::FIXED);
        Frame();
        Kavo_FixedCamera* fixed = Kavo_Camera::FixedCamera();
        ASSERT_TRUE(fixed->canTrackNow);
        fixed->transform().SetPosition(CarPosition() - CarForward() * 60.0f + Vector3(0, 2, 0));
        Frame();
        const Vector3 offset = fixed->transform().position() - CarPosition();
        EXPECT_GE(glm::length(offset), c.minDistance);
        EXPECT_LE(glm::length(offset), c.maxDistance);
        EXPECT_GT(glm::dot(glm::normalize(offset), CarForward()), 0.95f) << "ahead of the car";
        EXPECT_NEAR(glm::distance(rig->transform().position(), fixed->transform().position()), 0.0f, 1e-4f)
            << "the rig rides on the roadside camera";
        rig->ChangeCamera(CameraMode::TPS);
        Frame();
        EXPECT_FALSE(fixed->canTrackNow);
        if (wall) scene().DestroyImmediate(*wall);
    }
}

TEST_F(RoadsideAndCinematic, TheRoadsideCameraNarrowsItsViewAsTheCarGetsFarther) {
    rig->ChangeCamera(CameraMode::FIXED);
    Frame();
    Kavo_FixedCamera* fixed = Kavo_Camera::FixedCamera();
    const struct {
        float distance, fov;
    } cases[] = {{4, 64}, {20, 36}, {40, 20}};  // 70 within a tenth of maxDistance, else from 60 toward 20
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        fixed->transform().SetPosition(CarPosition() + CarForward() * c.distance);
        Frame();
        EXPECT_NEAR(fixed->distance, c.distance, 1e-3f);
        EXPECT_NEAR(rig->targetFieldOfView, c.fov, 1e-3f);
        EXPECT_GT(glm::dot(fixed->transform().forward(),
                           glm::normalize(CarPosition() - fixed->transform().position())),
                  0.999f)
            << "it looks at the car";
    }
}

TEST_F(RoadsideAndCinematic, ASwitchAwayFromAnOccludedViewIsNotBouncedBackButALaterObstacleIs) {
    rig->ChangeCamera(CameraMode::FIXED);
    rig->cameraSwitchCount = 3;
    Frame();
    rig->occluded = true;  // the roadside view was blocked at the last physics step
    rig->ChangeCamera();
    ASSERT_EQ(rig->cameraMode, CameraMode::CINEMATIC);
    Frame();
    EXPECT_EQ(rig->cameraMode, CameraMode::CINEMATIC);
    EXPECT_FALSE(rig->occluded);
    Run(1.0f);
    EXPECT_EQ(rig->cameraMode, CameraMode::CINEMATIC);

    // A wall between the car and the cinematic camera 10 m in front of it.
    Wall(CarPosition() + CarForward() * 5.0f, {10.0f, 10.0f, 0.5f});
    Frame();
    Frame();
    EXPECT_EQ(rig->cameraMode, CameraMode::TPS);
}

TEST_F(RoadsideAndCinematic, TheCinematicViewTakesTheAnimatedFieldOfViewAndFacesTheCarFromTenMetres) {
    Kavo_CinematicCamera* cinematic = Kavo_Camera::CinematicCamera();
    auto* animated =
        scene().CreateObject("FOV", &cinematic->transform())->AddComponent<Kavo_FOVForCinematicCamera>();
    animated->FOV = 45.0f;
    rig->ChangeCamera(CameraMode::CINEMATIC);
    Run(3.0f);
    EXPECT_EQ(cinematic->targetFOV, 45.0f);
    EXPECT_EQ(rig->targetFieldOfView, 45.0f);
    EXPECT_NEAR(EngineCamera().fieldOfView, 45.0f, 0.1f);
    EXPECT_EQ(rig->transform().parent(), &cinematic->pivot->transform());
    const Vector3 offset = cinematic->transform().position() - CarPosition();
    EXPECT_NEAR(glm::length(offset), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(offset), CarForward()), 0.99f)
        << "in front of the car, turned to face it";
}

// Chosen before the first frame (the command line's camera mode), the cinematic view starts
// where it belongs: 10 m in front of the car, facing it. A rig left at the world origin for
// a frame would see the car through whatever stands between the two (here a wall) and fall
// back to the chase view.
class CinematicAtStart : public CameraScene {};

TEST_F(CinematicAtStart, ChosenBeforeTheFirstFrameItStandsAtTheCarAndStays) {
    ASSERT_NE(SpawnFloatingCar({0.0f, 10.0f, 100.0f}), nullptr);
    Wall({0.0f, 10.0f, 50.0f}, {40.0f, 40.0f, 1.0f});  // between the world origin and the car
    ASSERT_NE(SpawnRig(), nullptr);
    rig->ChangeCamera(CameraMode::CINEMATIC);
    Frame();
    Kavo_CinematicCamera* cinematic = Kavo_Camera::CinematicCamera();
    const Vector3 offset = cinematic->transform().position() - car->transform().position();
    EXPECT_NEAR(glm::length(offset), 10.0f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(offset), car->transform().forward()), 0.99f) << "in front of the car";
    EXPECT_GT(glm::dot(cinematic->transform().forward(), -glm::normalize(offset)), 0.99f) << "facing it";
    EXPECT_NEAR(glm::distance(rig->transform().position(), cinematic->transform().position()), 0.0f, 1e-3f);
    Run(1.0f);
    EXPECT_EQ(rig->cameraMode, CameraMode::CINEMATIC);
}

// --- hood anchor ----------------------------------------------------------------------------

class HoodAnchor : public CameraScene {};

TEST_F(HoodAnchor, AJointWithNoVehicleToHoldIsRemovedWithItsBody) {
    SceneObject* root = scene().CreateObject("Prop");
    SceneObject* anchor = scene().CreateObject("Hood", &root->transform());
    anchor->SetActive(false);
    anchor->AddComponent<RigidBody>();
    anchor->AddComponent<ConfigurableJoint>();
    anchor->AddComponent<Kavo_HoodCamera>();
    LogCapture log;
    anchor->SetActive(true);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Hood camera of the Prop has configurable joint with no connected body! "
                             "Disabling rigid and joint of the camera."));
    Frame();
    EXPECT_EQ(anchor->GetComponent<ConfigurableJoint>(), nullptr);
    EXPECT_EQ(anchor->GetComponent<RigidBody>(), nullptr);
}

TEST_F(HoodAnchor, AJointInsideAVehicleIsConnectedToItsBody) {
    Kavo_CarController* vehicle = SpawnFloatingCar();
    SceneObject* anchor = scene().CreateObject("Hood", &vehicle->transform());
    anchor->SetActive(false);
    anchor->AddComponent<RigidBody>();
    auto* joint = anchor->AddComponent<ConfigurableJoint>();
    auto* hood = anchor->AddComponent<Kavo_HoodCamera>();
    LogCapture log;
    anchor->SetActive(true);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Hood camera"));
    EXPECT_EQ(joint->connectedBody.get(), vehicle->GetComponent<RigidBody>());

    // The shake fix: interpolation off for one physics step, then on.
    RigidBody* body = anchor->GetComponent<RigidBody>();
    hood->FixShake();
    Frame();
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::None);
    Frame();
    EXPECT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
}

// --- menu cameras ---------------------------------------------------------------------------

class MenuCameras : public CameraScene {
protected:
    Transform& Target() {
        SceneObject* o = scene().CreateObject("Showroom car");
        o->transform().SetPosition({3, 0, 4});
        return o->transform();
    }
};

TEST_F(MenuCameras, TheShowroomCameraKeepsItsPitchBetweenFiveAndThirtyFiveDegrees) {
    auto* showroom = scene().CreateObject("Showroom camera")->AddComponent<Kavo_ShowroomCamera>();
    Transform& target = Target();
    showroom->target = &target;
    showroom->smooth = false;
    showroom->orbitingNow = false;
    const struct { float pitch, expected; } cases[] = {{80, 35}, {-50, 5}, {20, 20}, {370, 10}, {-365, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        showroom->orbitY = c.pitch;
        Frame();
        EXPECT_EQ(showroom->orbitY, c.expected);
        const Vector3 expectedPosition =
            target.position() + Euler(c.expected, showroom->orbitX, 0) * Vector3(0, 0, -8);
        EXPECT_NEAR(glm::distance(showroom->transform().position(), expectedPosition), 0.0f, 1e-4f);
    }
    showroom->OnDrag(Vector2(0.0f, -100.0f));  // 100 px down at drag speed 10: 20 degrees up
    EXPECT_FLOAT_EQ(showroom->orbitY, 25.0f);
}

TEST_F(MenuCameras, TheShowroomCameraCirclesByItselfAndStopsWithoutATarget) {
    auto* showroom = scene().CreateObject("Showroom camera")->AddComponent<Kavo_ShowroomCamera>();
    showroom->target = &Target();
    Run(1.0f);
    EXPECT_NEAR(showroom->orbitX, 5.0f, 1e-3f);
    showroom->ToggleAutoRotation(false);
    Run(1.0f);
    EXPECT_NEAR(showroom->orbitX, 5.0f, 1e-3f);

    showroom->target = nullptr;
    LogCapture log;
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Camera target not found!"));
    EXPECT_FALSE(showroom->enabled);
}

TEST_F(MenuCameras, TheCarSelectionCameraTurnsTwelveAndAHalfDegreesPerSecond) {
    SceneObject* o = scene().CreateObject("Selection camera");
    o->transform().SetEulerAngles({20, 30, 0});
    auto* selection = o->AddComponent<Kavo_CameraCarSelection>();
    Transform& target = Target();
    selection->target = &target;
    Frame();
    const float x0 = selection->x;
    EXPECT_NEAR(selection->y, 20.0f, 1e-3f);
    Run(2.0f);
    EXPECT_NEAR(selection->x - x0, 25.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(o->transform().position(), target.position()), 5.0f, 1e-4f);
}

}  // namespace
}  // namespace camera_test
