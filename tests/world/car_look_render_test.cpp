// Pictures of the default car, offscreen: front and rear three-quarter, side and the
// driver's view, written beside the test program as car_look_*.png for a person to look at.
// Each must show the car: not blank, not one colour, and unlike the same view without it.
// Skipped when the machine gives no GL context.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "../platform/render/render_rig.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/image.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "world/car_interior_mesh.h"
#include "world/car_look.h"
#include "world/car_shape.h"

namespace {

using namespace platform;
using render_rig::RenderTest;

constexpr int kShotWidth = 640;
constexpr int kShotHeight = 360;
constexpr float kDt = 0.02f;

struct View {
    const char* name;
    Vector3 eye;     ///< car frame (m)
    Vector3 target;  ///< car frame (m)
};

class CarLookRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        gl().context->SetSize(kShotWidth, kShotHeight);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        ASSERT_TRUE(SceneLoader::LoadNamed(*scene_, "proving_ground").ok);
        loop_->Tick(kDt);
        SceneObject* ground = scene_->CreateObject("Ground");
        auto* plane = ground->AddComponent<MeshRenderer>();
        plane->mesh = Mesh::Plane(400.0f, 400.0f, 8, 8);
        plane->material = Material::Lit({0.42f, 0.43f, 0.42f, 1.0f});
        plane->castShadows = false;
        SceneObject* sun = scene_->CreateObject("Sun");
        sun->transform().SetRotation(
            LookRotation(glm::normalize(Vector3(0.45f, -1.0f, 0.6f)), kVectorForward));
        sun->AddComponent<Light>()->type = LightType::Directional;
        SceneObject* cam = scene_->CreateObject("Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        camera_->nearClipPlane = 0.05f;
        camera_->fieldOfView = 40.0f;

        auto prefab = Prefab::Load("kavo_default_car");
        ASSERT_NE(prefab, nullptr);
        car_ = Instantiate(*prefab, {0.0f, 0.6f, 0.0f}, kQuaternionIdentity);
        ASSERT_NE(car_, nullptr);
        if (auto* input = car_->GetComponentInChildren<Kavo_Input>()) {
            input->OverrideInputs(pedals_);
            input->overrideExternalInputs = true;
        }
        pedals_->handbrakeInput = 1.0f;
        for (int i = 0; i < 75; ++i) loop_->Tick(kDt);
    }
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        Kavo_Settings::Reset();
    }
    void Aim(const Vector3& eye, const Vector3& target) {
        const Transform& t = car_->transform();
        camera_->transform().SetPosition(t.TransformPoint(eye));
        camera_->transform().LookAt(t.TransformPoint(target));
    }
    void ShowCar(bool shown) {
        for (MeshRenderer* r : car_->GetComponentsInChildren<MeshRenderer>(true)) r->enabled = shown;
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    Camera* camera_ = nullptr;
    SceneObject* car_ = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals_ = std::make_shared<Kavo_Inputs>();
};

// Distinct colours in the picture, each channel cut to 32 levels.
std::size_t Colours(const Image& image) {
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        seen.insert((image.rgba[i] >> 3) << 10 | (image.rgba[i + 1] >> 3) << 5 | (image.rgba[i + 2] >> 3));
    }
    return seen.size();
}

// Share of pixels that differ by more than a few levels between two pictures.
float Changed(const Image& a, const Image& b) {
    std::size_t changed = 0, pixels = a.rgba.size() / 4;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        if (d > 6) ++changed;
    }
    return pixels ? static_cast<float>(changed) / static_cast<float>(pixels) : 0.0f;
}

TEST_F(CarLookRender, EachViewShowsTheCar) {
    CarDimensions d;
    const CarCabin cabin = CarCabinLayout(CarShape(d));
    const View views[] = {
        {"front", {-3.4f, 1.1f, 4.6f}, {0.0f, 0.2f, 0.1f}},
        {"rear", {3.6f, 1.3f, -4.6f}, {0.0f, 0.2f, -0.1f}},
        {"side", {-6.5f, 0.5f, 0.0f}, {0.0f, 0.2f, 0.0f}},
        {"inside", cabin.driverEye, cabin.driverEye + Vector3(0.0f, -0.12f, 1.0f)},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        camera_->fieldOfView = std::string(v.name) == "inside" ? 65.0f : 40.0f;
        Aim(v.eye, v.target);
        ShowCar(true);
        const Image with = Draw(*scene_);
        const RenderStats withStats = renderer().stats();
        ShowCar(false);
        const Image without = Draw(*scene_);
        // What the car adds to the camera's pass (the shadow map aside).
        const int carDraws = (withStats.drawCalls - withStats.shadowDrawCalls) -
                             (renderer().stats().drawCalls - renderer().stats().shadowDrawCalls);
        ShowCar(true);
        EXPECT_LE(carDraws, 26);
        RecordProperty(std::string("drawCalls_") + v.name, carDraws);
        EXPECT_TRUE(WritePng(std::string("car_look_") + v.name + ".png", with));
        EXPECT_GT(Colours(with), 40u);
        EXPECT_GT(Changed(with, without), 0.08f);
    }
}

// Between two physics steps the car is drawn part of the way from the last pose to the
// newest: a picture at alpha 0 differs from one at alpha 1 while the car moves.
TEST_F(CarLookRender, MovingCarIsDrawnBetweenItsSteps) {
    auto* body = car_->GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->interpolation, RigidbodyInterpolation::Interpolate);
    pedals_->handbrakeInput = 0.0f;
    pedals_->throttleInput = 1.0f;
    for (int i = 0; i < 150; ++i) loop_->Tick(kDt);
    ASSERT_GT(glm::length(body->velocity()), 8.0f);
    camera_->transform().SetPosition(car_->transform().TransformPoint({-5.0f, 1.0f, 0.0f}));
    camera_->transform().LookAt(car_->transform().TransformPoint({0.0f, 0.2f, 0.0f}));
    const Image last = Draw(*scene_, 1.0f);
    const Image between = Draw(*scene_, 0.0f);
    EXPECT_GT(Changed(last, between), 0.01f);
}

}  // namespace
