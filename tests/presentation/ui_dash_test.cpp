// The needle gauge on its own camera and render texture.

#include "presentation/ui_dash.h"

#include "dashboard_rig.h"
#include "platform/math/mathf.h"

namespace presentation_test {

// Builds a gauge with a needle and a camera, drives the car, and checks that the needle follows
// engine speed while the camera loses its roll but keeps its pitch and yaw.
TEST_F(DashboardDrive, DashNeedleTurnsWithTheEngineAndTheCameraStaysLevel) {
    SpawnCar();
    SceneObject* gauge = scene_->CreateObject("Gauge");
    // Kept inactive until the needle and its 120 degree rest angle are set, because the gauge
    // takes its starting angle on activation.
    gauge->SetActive(false);
    SceneObject* needle = scene_->CreateObject("Needle", &gauge->transform());
    needle->transform().SetLocalEulerAngles({0.0f, 0.0f, 120.0f});
    SceneObject* eye = scene_->CreateObject("DashCamera", &gauge->transform());
    auto* camera = eye->AddComponent<Camera>();
    eye->transform().SetEulerAngles({10.0f, 20.0f, 35.0f});
    auto* dash = gauge->AddComponent<Kavo_UI_Dash>();
    dash->needle = needle;
    dash->needleRotationMultiplier = 0.03f;
    gauge->SetActive(true);

    EXPECT_EQ(dash->dashCamera.get(), camera);
    EXPECT_FLOAT_EQ(dash->startingAngle, 120.0f);
    ASSERT_NE(camera->targetTexture, nullptr) << "the gauge would draw over the screen";
    EXPECT_LT(camera->depth, 0.0f);

    Throttle(1.0f);
    Run(2.0f);
    // Compared as an angle difference: at 5000 RPM the target is 120 - 150 = -30, which may read
    // back as 330.
    EXPECT_NEAR(DeltaAngle(120.0f - 0.03f * car_->engineRPM, needle->transform().localEulerAngles().z), 0.0f,
                0.01f);
    const Vector3 view = eye->transform().eulerAngles();
    EXPECT_NEAR(DeltaAngle(0.0f, view.z), 0.0f, 1e-3f);
    EXPECT_NEAR(view.x, 10.0f, 1e-3f);
    EXPECT_NEAR(view.y, 20.0f, 1e-3f);
}

}  // namespace presentation_test
