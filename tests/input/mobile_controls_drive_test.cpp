// The shipped mobile controls driving the shipped car with two fingers on the touch screen:
// the fingers go through the devices and the event system as a phone's would.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/mobile_inputs.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/input/headless_input_devices.h"
#include "platform/input/input_system.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "vehicle/car_controller.h"
#include "vehicle/settings.h"

namespace {

using namespace platform;
using namespace platform::ui;

// The parameter is the screen size in pixels. Each test runs once per size against a complete
// scene: ground, event system, canvas, controls and car.
class MobileControlsDriveTest : public ::testing::TestWithParam<Vector2> {
protected:
    // Settings, screen size and devices are put in place before the scene exists, so its
    // components wake up to the right mode. A failed ASSERT here makes GoogleTest skip the test
    // body, which may therefore use the pointers unchecked.
    void SetUp() override {
        Kavo_Settings::Reset();
        Kavo_Settings* settings = Kavo_Settings::Instance();
        settings->mobileControllerEnabled = true;
        settings->mobileController = MobileController::SteeringWheel;
        settings->useNewInputSystem = false;
        // The controls on their own canvas: the registry would make the settings' driving
        // canvas over them in the first frame.
        settings->KavoCanvas.clear();
        Screen::width = static_cast<int>(GetParam().x);
        Screen::height = static_cast<int>(GetParam().y);
        devices = std::make_shared<HeadlessInputDevices>();
        InputSystem::Main().SetDevices(devices);
        scene_ = std::make_unique<Scene>();
        loop_ = std::make_unique<FrameLoop>(*scene_);
        // The loop steps the same input system that has just been given the headless devices, so
        // touches set by a test reach the controls through Tick.
        loop_->input = &InputSystem::Main();

        SceneObject* ground = scene_->CreateObject("Ground");
        // Inactive while the mesh is filled in, so the collider comes on with its vertices and
        // indices already there.
        ground->SetActive(false);
        auto* mesh = ground->AddComponent<MeshCollider>();
        mesh->vertices = {{-2000, 0, -2000}, {2000, 0, -2000}, {2000, 0, 2000}, {-2000, 0, 2000}};
        // Two triangles wound to face up: for the first, the edges (4000, 0, 4000) and (4000, 0,
        // 0) have a cross product along +y.
        mesh->indices = {0, 2, 1, 0, 3, 2};
        ground->SetActive(true);

        scene_->CreateObject("EventSystem")->AddComponent<EventSystem>();
        SceneObject* canvasObject = scene_->CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        auto controls = Prefab::Load("kavo_mobile_controls");
        ASSERT_NE(controls, nullptr);
        // Placed under the canvas, which gives the paths that Center() looks up.
        const LoadResult loaded =
            SceneLoader::Instantiate(*scene_, *controls, nullptr, nullptr, &canvasObject->transform());
        ASSERT_TRUE(loaded.ok) << loaded.error;
        root = loaded.roots.at(0);
        mobile = root->GetComponent<Kavo_MobileInputs>();
        ASSERT_NE(mobile, nullptr);

        auto car = Prefab::Load("kavo_default_car");
        ASSERT_NE(car, nullptr);
        // Starts a little above the ground. The second that follows lets the car drop and come to
        // rest, so that the test's starting position and heading are steady.
        SceneObject* carObject = Instantiate(*car, {0, 0.6f, 0}, kQuaternionIdentity);
        ASSERT_NE(carObject, nullptr);
        vehicle = carObject->GetComponent<Kavo_CarController>();
        ASSERT_NE(vehicle, nullptr);
        Run(1.0f);  // settled on its wheels
    }
    // The loop refers to the scene, so it goes first. Devices, screen size and settings are shared
    // by the whole test program and are put back for whoever runs next.
    void TearDown() override {
        loop_.reset();
        scene_.reset();
        InputSystem::Main().SetDevices(std::make_shared<HeadlessInputDevices>());
        Screen::width = 1280;
        Screen::height = 720;
        Kavo_Settings::Reset();
    }

    void Run(float seconds) {
        // Rounded, not cut, because a quotient such as 1 / 0.02 may land just below the whole
        // number and lose a frame. One second is 50 frames.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) loop_->Tick(0.02f);
    }
    Vector2 Center(const char* path) const {
        SceneObject* o = scene_->Find(std::string("Canvas/MobileControls/Controls/") + path);
        // A missing control is recorded as a failure and the origin returned, so the helper never
        // follows a null pointer.
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<RectTransform>()->ScreenPosition() : Vector2(0.0f);
    }
    // A finger at a UI screen point (pixels, y up), as the device reports it.
    void Touch(std::int64_t id, Vector2 pixels) {
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        // The device counts from 0 to 1 with y down. On a 1280 by 720 screen the point (320, 180)
        // becomes (0.25, 0.75).
        devices->SetTouch(id, {pixels.x / w, 1.0f - pixels.y / h});
    }
    float Heading() const {
        const Vector3 f = vehicle->transform().forward();
        // With x first, +z is heading 0 and +x is 90.
        return std::atan2(f.x, f.z) * kRad2Deg;  // degrees, positive to the right
    }

    std::unique_ptr<Scene> scene_;
    std::unique_ptr<FrameLoop> loop_;
    std::shared_ptr<HeadlessInputDevices> devices;
    SceneObject* root = nullptr;
    Kavo_MobileInputs* mobile = nullptr;
    Kavo_CarController* vehicle = nullptr;
};

TEST_P(MobileControlsDriveTest, ThrottleAndWheelHeldByTwoFingersDriveAndTurnTheCar) {
    EXPECT_FALSE(mobile->joystick->gameObject().activeSelf()) << "only the wheel in this mode";
    EXPECT_FALSE(mobile->left->gameObject().activeSelf());
    const float heading = Heading();
    const Vector3 start = vehicle->transform().position();

    Touch(1, Center("Throttle"));
    const Vector2 wheel = Center("SteeringWheel");
    // The finger lands 100 pixels straight above the centre, which is angle 0 for the drag that
    // follows.
    Touch(2, wheel + Vector2(0, 100));
    Run(0.02f);
    // Angles run clockwise from the top, hence sine for x and cosine for y: at 60 degrees the
    // finger is near (86.6, 50) from the centre. A frame per step lets the wheel follow the drag.
    for (float a = 15.0f; a <= 60.0f; a += 15.0f) {  // a sixth of a turn clockwise over 4 frames
        Touch(2, wheel + 100.0f * Vector2(std::sin(a * kDeg2Rad), std::cos(a * kDeg2Rad)));
        Run(0.02f);
    }
    // 60 / 270 is 0.2222, which this tolerance would reject, so the input is expected with two
    // decimals only.
    EXPECT_NEAR(mobile->steerInput, 0.22f, 1e-5f);  // 60 of 270 degrees
    // Neither touch has ended, so throttle and wheel stay held for these 200 frames.
    Run(4.0f);

    EXPECT_GT(vehicle->speed, 30.0f) << "km/h after 4 s of full throttle";
    EXPECT_GT(glm::length(vehicle->transform().position() - start), 10.0f);
    // Headings jump from 180 to -180, so a plain subtraction could be wrong. From 170 to -150 is a
    // right turn of 40.
    EXPECT_GT(DeltaAngle(heading, Heading()), 30.0f) << "turned right";

    // Both fingers lift: the wheel returns to the centre and the pedal to rest.
    devices->EndTouch(1);
    devices->EndTouch(2);
    // After 25 frames both inputs must be exactly 0, not merely close to it.
    Run(0.5f);
    EXPECT_EQ(mobile->throttleInput, 0.0f);
    EXPECT_EQ(mobile->steerInput, 0.0f);
}

// Every control the mode shows lies on the screen and clear of every other one, so a thumb
// finds each where it is drawn.
TEST_P(MobileControlsDriveTest, ShownControlsFitTheScreenApart) {
    SceneObject* controls = scene_->Find("Canvas/MobileControls/Controls");
    ASSERT_NE(controls, nullptr);
    for (MobileController mode :
         {MobileController::SteeringWheel, MobileController::Joystick, MobileController::TouchScreen}) {
        Kavo_Settings::Instance()->mobileController = mode;
        // One frame lets the controls show and hide themselves for the new mode before they are
        // measured.
        Run(0.02f);
        struct Box {
            std::string name;
            Vector2 min, max;
        };
        std::vector<Box> boxes;
        for (Transform* child : controls->transform().children()) {
            SceneObject& o = child->gameObject();
            // Hidden controls take no room, and the two drag areas are left out of the comparison.
            if (!o.activeSelf() || o.name == "Drag" || o.name == "ShowroomDrag") continue;
            // Starts inside out, so the first corner sets both ends of the box and the others
            // widen it.
            Box box{o.name, Vector2(1e9f), Vector2(-1e9f)};
            for (Vector2 corner : o.GetComponent<RectTransform>()->ScreenCorners()) {
                box.min = glm::min(box.min, corner);
                box.max = glm::max(box.max, corner);
            }
            EXPECT_GE(box.min.x, 0.0f) << o.name;
            EXPECT_GE(box.min.y, 0.0f) << o.name;
            EXPECT_LE(box.max.x, static_cast<float>(Screen::width)) << o.name;
            EXPECT_LE(box.max.y, static_cast<float>(Screen::height)) << o.name;
            boxes.push_back(box);
        }
        // Keeps the checks from passing on an almost empty screen.
        EXPECT_GE(boxes.size(), 14u);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Starting after i compares each pair once and no box with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box &a = boxes[i], &b = boxes[j];
                // One clear side is enough, and shared edges count as apart: boxes ending and
                // starting at x = 100 do not overlap.
                const bool apart =
                    a.max.x <= b.min.x || b.max.x <= a.min.x || a.max.y <= b.min.y || b.max.y <= a.min.y;
                EXPECT_TRUE(apart) << a.name << " and " << b.name << " overlap in mode "
                                   << static_cast<int>(mode);
            }
        }
    }
}

// Landscape and portrait phones: the controls sit where the thumbs are either way.
INSTANTIATE_TEST_SUITE_P(Screens, MobileControlsDriveTest,
                         ::testing::Values(Vector2(1280, 720), Vector2(720, 1280)), [](const auto& info) {
                             // GoogleTest adds this to the test's name, which must differ for each
                             // size.
                             return info.param.x > info.param.y ? "Landscape" : "Portrait";
                         });

}  // namespace
