// The in-car instruments of the shipped car: steering wheel and dials.

#include "presentation/visual_dashboard.h"

#include <algorithm>
#include <cmath>

#include "dashboard_rig.h"
#include "platform/math/rotation.h"
#include "presentation/readouts.h"

namespace presentation_test {

namespace {

// The angle of a local rotation about one axis, degrees, for rotations about that axis alone.
float AngleAbout(const Quaternion& q, const Vector3& axis) {
    const Vector3 v = glm::axis(q) * glm::angle(q);
    return glm::degrees(glm::dot(v, axis));
}

// The angle between a local rotation and a turn of `degrees` about `axis` (degrees). Unlike
// AngleAbout it holds past half a turn, where a dial's angle reads back as another.
float DegreesFrom(const Quaternion& q, float degrees, const Vector3& axis) {
    const float dot = std::min(1.0f, std::abs(glm::dot(q, AngleAxis(degrees, axis))));
    return glm::degrees(2.0f * std::acos(dot));
}

}  // namespace

TEST_F(DashboardDrive, InstrumentsFollowTheCar) {
    SpawnCar();
    SceneObject* model = scene_->CreateObject("Interior", &car_->transform());
    model->SetActive(false);
    SceneObject* wheel = scene_->CreateObject("SteeringWheel", &model->transform());
    SceneObject* rpmDial = scene_->CreateObject("RPMDial", &model->transform());
    SceneObject* speedDial = scene_->CreateObject("SpeedDial", &model->transform());
    auto* dashboard = model->AddComponent<Kavo_Visual_Dashboard>();
    dashboard->steeringWheel = &wheel->transform();
    dashboard->rPMDial.dial = rpmDial;
    dashboard->speedDial.dial = speedDial;
    dashboard->speedDial.text =
        scene_->CreateObject("SpeedText", &model->transform())->AddComponent<ui::Text>();
    model->SetActive(true);
    EXPECT_EQ(dashboard->CarController(), car_);

    // The wheel turns from its rest rotation, wherever the steering was when it was first seen.
    Throttle(1.0f);
    Steer(-0.5f);
    Run(4.0f);
    ASSERT_LT(car_->steerAngle, -1.0f);
    // Steering left turns the wheel anticlockwise as the driver sees it: +z.
    EXPECT_NEAR(AngleAbout(wheel->transform().localRotation(), {0, 0, 1}), -3.0f * car_->steerAngle, 0.05f);
    EXPECT_LT(DegreesFrom(rpmDial->transform().localRotation(), -0.05f * car_->engineRPM, {0, 0, 1}), 0.1f);
    EXPECT_LT(DegreesFrom(speedDial->transform().localRotation(), -0.05f * std::abs(car_->speed), {0, 0, 1}),
              0.1f);
    EXPECT_EQ(dashboard->speedDial.text->text, presentation::F0(std::abs(car_->speed)));

    Steer(0.0f);
    Run(2.0f);
    EXPECT_NEAR(AngleAbout(wheel->transform().localRotation(), {0, 0, 1}), -3.0f * car_->steerAngle, 0.05f)
        << "the wheel's centre moved";
}

TEST_F(DashboardDrive, InstrumentsWithoutACarDisableThemselves) {
    SpawnCar();
    SceneObject* loose = scene_->CreateObject("Loose");
    auto* dashboard = loose->AddComponent<Kavo_Visual_Dashboard>();
    EXPECT_FALSE(dashboard->enabled);
}

// A dial keeps the rest rotation it had: it turns about its own axis from there.
TEST(RPMDial, TurnsFromItsRestRotation) {
    Scene scene;
    SceneObject* dial = scene.CreateObject("Dial");
    dial->transform().SetLocalRotation(Euler(90.0f, 0.0f, 0.0f));
    RPMDial gauge;
    gauge.dial = dial;
    gauge.rotateAround = RotateAround::Y;
    gauge.Init();
    gauge.Update(1000.0f);
    const Quaternion expected = Euler(90.0f, 0.0f, 0.0f) * AngleAxis(-50.0f, {0, 1, 0});
    EXPECT_GT(std::abs(glm::dot(dial->transform().localRotation(), expected)), 0.99999f);
}

}  // namespace presentation_test
