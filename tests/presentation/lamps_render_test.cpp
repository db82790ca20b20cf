// The default car's lamps at night, offscreen: the low beams light the road ahead, the high
// beams reach further, the brake lamps and the hazards show from behind. The pictures are
// written beside the test program as lamps_*.png for a person to look at. Skipped when the
// machine gives no GL context.

#include <gtest/gtest.h>

#include <string>

#include "../platform/render/render_rig.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/render/image.h"
#include "platform/render/render_settings.h"
#include "presentation/lights.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"
#include "world/night_look.h"

namespace {

using namespace platform;
using render_rig::Luma;
using render_rig::Patch;
using render_rig::PixelOf;
using render_rig::RenderTest;

constexpr float kDt = 0.02f;

class NightLamps : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        gl().context->SetSize(640, 360);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        ASSERT_TRUE(SceneLoader::LoadNamed(*scene_, "proving_ground").ok);
        loop_->Tick(kDt);
        SceneObject* ground = scene_->CreateObject("Road");
        auto* plane = ground->AddComponent<MeshRenderer>();
        plane->mesh = Mesh::Plane(400.0f, 400.0f, 8, 8);
        plane->material = Material::Lit({0.45f, 0.45f, 0.45f, 1.0f});
        plane->castShadows = false;
        SceneObject* sun = scene_->CreateObject("Sun");
        sun->transform().SetRotation(
            LookRotation(glm::normalize(Vector3(0.45f, -1.0f, 0.6f)), kVectorForward));
        sun->AddComponent<Light>()->type = platform::LightType::Directional;
        world::ApplyNightLook(*scene_);
        SceneObject* cam = scene_->CreateObject("Camera");
        cam->tag = "MainCamera";
        camera_ = cam->AddComponent<Camera>();
        camera_->nearClipPlane = 0.05f;
        camera_->fieldOfView = 50.0f;

        auto prefab = Prefab::Load("kavo_default_car");
        ASSERT_NE(prefab, nullptr);
        car_ = Instantiate(*prefab, {0.0f, 0.6f, 0.0f}, kQuaternionIdentity);
        ASSERT_NE(car_, nullptr);
        auto* input = car_->GetComponentInChildren<Kavo_Input>();
        ASSERT_NE(input, nullptr);
        input->OverrideInputs(pedals_);
        input->overrideExternalInputs = true;
        pedals_->handbrakeInput = 1.0f;
        Settle(1.5f);
        lights_ = dynamic_cast<Kavo_Lights*>(car_->GetComponent<Kavo_CarController>()->Lights());
        ASSERT_NE(lights_, nullptr);
    }
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        RenderSettings::Reset();
        Kavo_Settings::Reset();
    }
    void Settle(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) loop_->Tick(kDt);
    }
    // The camera at `eye` looking at `target`, both in the car's frame.
    void Aim(const Vector3& eye, const Vector3& target) {
        const Transform& t = car_->transform();
        camera_->transform().SetPosition(t.TransformPoint(eye));
        camera_->transform().LookAt(t.TransformPoint(target));
        Settle(kDt);  // the flares turn with the camera
    }
    // Mean brightness of the road around a point in the car's frame.
    float RoadLuma(const Image& image, const Vector3& local) {
        return Luma(Patch(image, PixelOf(*camera_, car_->transform().TransformPoint(local)), 6));
    }
    Image Shot(const std::string& name) {
        Image image = Draw(*scene_);
        EXPECT_TRUE(WritePng("lamps_" + name + ".png", image));
        return image;
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    Camera* camera_ = nullptr;
    SceneObject* car_ = nullptr;
    Kavo_Lights* lights_ = nullptr;
    std::shared_ptr<Kavo_Inputs> pedals_ = std::make_shared<Kavo_Inputs>();
};

// The beams are lit per pixel ahead of every other lamp, so no camera's lamp limit drops
// them; the rest are the cheap per-vertex lamps, eight of them, within their own budget.
TEST_F(NightLamps, TheBeamsAreNeverDroppedAndTheOtherLampsAreCheap) {
    int beams = 0, cheap = 0;
    for (const auto& lamp : lights_->lights) {
        ASSERT_NE(lamp->lightSource, nullptr);
        const bool beam = lamp->lightType == ::LightType::Headlight_LowBeam ||
                          lamp->lightType == ::LightType::Headlight_HighBeam;
        const LightRenderMode mode = lamp->lightSource->renderMode;
        EXPECT_EQ(mode, beam ? LightRenderMode::ForcePixel : LightRenderMode::ForceVertex);
        (beam ? beams : cheap) += 1;
    }
    EXPECT_EQ(beams, 4);
    EXPECT_EQ(cheap, 8);
    for (int i = 0; i < 40; ++i) {  // street lamps all round the car, nearer than its headlamps
        SceneObject* o = scene_->CreateObject("Street Lamp");
        o->transform().SetPosition({-6.0f + 0.3f * static_cast<float>(i), 3.0f, -3.0f});
        o->AddComponent<Light>()->range = 10.0f;
    }
    lights_->lowBeamHeadlights = lights_->highBeamHeadlights = lights_->indicatorsAll = true;
    pedals_->brakeInput = 1.0f;
    Settle(0.1f);
    Aim({0.0f, 2.2f, -6.0f}, {0.0f, 0.0f, 12.0f});
    const Image busy = Shot("many_lamps");
    EXPECT_GT(RoadLuma(busy, {0.0f, 0.0f, 10.0f}), 0.2f) << "the beams still light the road";
    EXPECT_EQ(renderer().stats().vertexLights, 6)
        << "the brake lamps and the four indicators (no reverse gear)";
}

TEST_F(NightLamps, LowBeamsLightTheRoadAheadAndHighBeamsReachFurther) {
    Aim({0.0f, 2.2f, -6.0f}, {0.0f, 0.0f, 12.0f});
    const Image off = Shot("off");
    lights_->lowBeamHeadlights = true;
    Settle(0.1f);
    const Image low = Shot("low_beam");
    const float nearOff = RoadLuma(off, {0.0f, 0.0f, 8.0f}), nearLow = RoadLuma(low, {0.0f, 0.0f, 8.0f});
    RecordProperty("roadLumaOff", std::to_string(nearOff));
    RecordProperty("roadLumaLowBeam", std::to_string(nearLow));
    EXPECT_GT(nearLow, nearOff + 0.1f) << "the road 8 m ahead is lit by the low beams";
    EXPECT_LT(nearOff, 0.12f) << "and dark without them";
    EXPECT_LT(RoadLuma(low, {-9.0f, 0.0f, 1.0f}), nearLow * 0.5f) << "beside the car it stays dark";

    lights_->highBeamHeadlights = true;
    Settle(0.1f);
    const Image high = Shot("high_beam");
    EXPECT_GT(RoadLuma(high, {0.0f, 0.0f, 25.0f}), RoadLuma(low, {0.0f, 0.0f, 25.0f}) + 0.05f);
}

TEST_F(NightLamps, BrakeLampsAndHazardsShowFromBehind) {
    Aim({1.5f, 1.4f, -7.0f}, {0.0f, 0.5f, -1.0f});
    const Transform& t = car_->transform();
    Transform* brakeLens = t.Find("Look/BrakeLight_L");
    Transform* indicatorLens = t.Find("Look/Indicator_RL");
    ASSERT_NE(brakeLens, nullptr);
    ASSERT_NE(indicatorLens, nullptr);
    const auto at = [&](const Image& image, const Transform& lens) {
        return Patch(image, PixelOf(*camera_, lens.position()), 1);
    };
    const Image dark = Shot("rear_off");
    pedals_->brakeInput = 1.0f;
    Settle(0.1f);
    const Image braking = Shot("brake");
    EXPECT_GT(at(braking, *brakeLens).x, at(dark, *brakeLens).x + 0.3f) << "the brake lamp glows red";
    pedals_->brakeInput = 0.0f;
    lights_->indicatorsAll = true;
    Settle(0.1f);  // in the lit half of the first blink
    const Image hazards = Shot("hazards");
    const Color amber = at(hazards, *indicatorLens);
    EXPECT_GT(amber.x, at(dark, *indicatorLens).x + 0.3f);
    EXPECT_GT(amber.y, amber.z + 0.1f) << "amber, not white";
    Settle(0.5f);  // the dark half
    EXPECT_LT(at(Draw(*scene_), *indicatorLens).x, amber.x - 0.2f);
}

}  // namespace
