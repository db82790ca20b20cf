// The rig's speed-dependent views on a floating vehicle whose speed is exactly what the test
// gives it: the chase field of view and its easing, the top view's look-ahead, the orbit,
// the airborne chase view and the fit of the chase distance to the car's size.

#include <cmath>

#include "camera_scene.h"
#include "platform/math/mathf.h"
#include "platform/render/mesh_renderer.h"

namespace camera_test {
namespace {

class CameraOnFloatingCar : public CameraScene {
protected:
    void SetUp() override {
        CameraScene::SetUp();
        ASSERT_NE(SpawnFloatingCar(), nullptr);
        ASSERT_NE(SpawnRig(), nullptr);
        body = car->Rigid();
        ASSERT_NE(body, nullptr);
    }
    void Drive(float kmh) { body->SetVelocity(car->transform().forward() * (kmh / 3.6f)); }
    float RigYawInCar() const {
        const Vector3 f = car->transform().InverseTransformDirection(rig->transform().forward());
        return std::atan2(f.x, f.z) * kRad2Deg;
    }

    RigidBody* body = nullptr;
};

TEST_F(CameraOnFloatingCar, TheChaseFieldOfViewWidensWithSpeedUpTo150) {
    const struct { float kmh, fov; } cases[] = {{0, 40}, {75, 50}, {-75, 50}, {150, 60}, {250, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kmh);
        Drive(c.kmh);
        Frame();
        Frame();
        EXPECT_NEAR(rig->targetFieldOfView, c.fov, 0.05f);
    }
}

TEST_F(CameraOnFloatingCar, TheEngineCameraEasesAFifthOfTheGapPerSecondTowardTheTarget) {
    ASSERT_EQ(EngineCamera().fieldOfView, 60.0f);
    Frame();
    for (int i = 0; i < 5; ++i) {
        const float before = EngineCamera().fieldOfView;
        Frame();
        // Each 0.02 s frame closes 0.02 × 5 = 10 % of the gap to 40.
        EXPECT_NEAR(before - EngineCamera().fieldOfView, 0.1f * (before - 40.0f), 1e-3f);
    }
    Run(2.0f);
    EXPECT_NEAR(EngineCamera().fieldOfView, 40.0f, 0.01f);
}

TEST_F(CameraOnFloatingCar, TheTopViewLooksFurtherAheadAndWiderWithSpeed) {
    rig->useTopCameraMode = true;
    rig->useOrthoForTopCamera = true;
    rig->ChangeCamera(CameraMode::TOP);
    const struct {
        float kmh, lookAhead, size;
    } cases[] = {{0, 0, 10}, {50, 5, 15}, {100, 10, 20}, {180, 10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kmh);
        Drive(c.kmh);
        Frame();
        Frame();
        EXPECT_NEAR(rig->topCameraDistanceOffset, c.lookAhead, 0.01f);
        EXPECT_NEAR(rig->targetFieldOfView, c.size, 0.01f);
        EXPECT_NEAR(EngineCamera().orthographicSize, c.size, 0.01f);
        EXPECT_TRUE(EngineCamera().orthographic);
        const Vector3 ahead = car->transform().position() + car->transform().forward() * c.lookAhead;
        EXPECT_NEAR(glm::distance(rig->transform().position(), ahead), 0.0f, 1e-3f);
        EXPECT_EQ(rig->pivot->transform().localPosition(), Vector3(0, 0, -rig->topCameraDistance));
    }
    rig->ChangeCamera(CameraMode::TPS);
    Frame();
    EXPECT_FALSE(EngineCamera().orthographic) << "leaving the top view restores perspective";
    EXPECT_EQ(rig->pivot->transform().localPosition(), kVectorZero);
}

TEST_F(CameraOnFloatingCar, TheChaseViewLeansAgainstASidewaysSlideWhateverTheHeading) {
    body->SetRotation(Euler(0, 90, 0));  // heading along the world's x axis
    const struct {
        const char* what;
        Vector3 localVelocity;  // m/s in the car's axes
        float tilt;             // degrees: 15 × (v · |v| / −250) × 1.5, v sideways
    } cases[] = {
        {"straight ahead at 100 km/h", {0, 0, 27.78f}, 0.0f},
        {"sliding right at 10 m/s", {10, 0, 10}, -0.9f},
        {"sliding left at 0.5 m/s", {-0.5f, 0, 10}, 0.0225f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        body->SetVelocity(car->transform().rotation() * c.localVelocity);
        Frame();
        EXPECT_NEAR(rig->TPSTiltAngle, c.tilt, 1e-3f);
    }
}

TEST_F(CameraOnFloatingCar, AnAirborneCarTurnsTheChaseViewOnlySlowly) {
    const struct {
        bool freeFall;
        float minTurn, maxTurn;  // degrees the view follows of a 90 degree turn within 0.5 s
    } cases[] = {{true, 0.0f, 3.0f}, {false, 60.0f, 90.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.freeFall);
        rig->TPSFreeFall = c.freeFall;
        body->SetRotation(kQuaternionIdentity);
        rig->SetTarget(car);
        Run(1.2f);  // free fall counts once the game has run for a second
        ASSERT_NEAR(RigYawInCar(), 0.0f, 0.5f);
        body->SetRotation(Euler(0, 90, 0));
        Run(0.5f);
        const float followed = 90.0f + RigYawInCar();  // the rig's yaw relative to the turned car
        EXPECT_GE(followed, c.minTurn);
        EXPECT_LE(followed, c.maxTurn);
    }
}

TEST_F(CameraOnFloatingCar, OrbitPitchStaysWithinItsLimits) {
    Run(1.0f);  // orbit input counts after the first second
    rig->OnDrag(0.0f, -100.0f);
    Frame();
    EXPECT_EQ(rig->orbitY, 70.0f);
    rig->OnDrag(Vector2(0.0f, 100000.0f));
    Frame();
    EXPECT_EQ(rig->orbitY, -15.0f);
}

TEST_F(CameraOnFloatingCar, TheOrbitHoldsWhileParkedAndSwingsBackTwoSecondsAfterItsLastChangeWhenDriving) {
    Run(1.0f);
    rig->OnDrag(9.0f, 0.0f);  // 90 degrees
    Run(0.5f);
    EXPECT_EQ(rig->orbitX, 90.0f);
    EXPECT_NEAR(RigYawInCar(), 90.0f, 2.0f) << "the view looks at the car from its left";

    Run(3.0f);
    EXPECT_EQ(rig->orbitX, 90.0f) << "parked: the orbit holds";

    rig->OnDrag(1.0f, 0.0f);  // 100 degrees
    Drive(30.0f);
    Run(1.8f);
    EXPECT_EQ(rig->orbitX, 100.0f);
    Run(0.4f);
    EXPECT_EQ(rig->orbitX, 0.0f);
    EXPECT_EQ(rig->orbitY, 0.0f);
}

TEST_F(CameraOnFloatingCar, AutoFocusFitsTheChaseViewToTheDrawnBody) {
    SceneObject* shell = scene().CreateObject("Body", &car->transform());
    auto* renderer = shell->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Box({1.75f, 1.4f, 4.0f});  // largest half-extent 2 m
    rig->SetTarget(car);
    Run(1.0f);
    EXPECT_GT(rig->TPSDistance, 5.6f);
    EXPECT_LT(rig->TPSDistance, 6.5f) << "eases toward the fit";
    Run(2.5f);
    EXPECT_FLOAT_EQ(rig->TPSDistance, 2.0f * 2.8f);
    EXPECT_FLOAT_EQ(rig->TPSHeight, 2.0f * 0.65f);
}

TEST_F(CameraOnFloatingCar, AutoFocusKeepsTheConfiguredViewForACarWithNothingDrawn) {
    rig->SetTarget(car);
    Run(3.5f);
    EXPECT_EQ(rig->TPSDistance, 6.5f);
    EXPECT_EQ(rig->TPSHeight, 1.5f);
}

}  // namespace
}  // namespace camera_test
