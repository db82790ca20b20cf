// The driving canvas and the telemetry window as the game makes them from their prefabs.

#include <algorithm>
#include <string>
#include <vector>

#include "dashboard_rig.h"
#include "input/input_manager.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "presentation/readouts.h"
#include "presentation/telemetry.h"
#include "presentation/ui_informer.h"

namespace presentation_test {

namespace {

// The screen rectangle (pixels) around an element's corners.
ui::Rect ScreenBox(const SceneObject& object) {
    const auto corners = object.GetComponent<ui::RectTransform>()->ScreenCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool OnScreen(const ui::Rect& r) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= static_cast<float>(Screen::width) + 0.01f &&
           r.y + r.height <= static_cast<float>(Screen::height) + 0.01f;
}

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The on-screen controls that take a part of the screen: every element of the mobile
// controls' group but the drag areas that cover all of it.
std::vector<Transform*> Controls(const SceneObject& canvas) {
    std::vector<Transform*> controls;
    Transform* group = canvas.transform().Find("MobileControls/Controls");
    if (!group) return controls;
    for (int i = 0; i < group->childCount(); ++i) {
        Transform* child = group->GetChild(i);
        const ui::Rect box = ScreenBox(child->gameObject());
        if (box.width < 0.9f * static_cast<float>(Screen::width)) controls.push_back(child);
    }
    return controls;
}

struct ScreenSize {
    ScreenSize(int w, int h) : width(Screen::width), height(Screen::height) {
        Screen::width = w;
        Screen::height = h;
    }
    ~ScreenSize() {
        Screen::width = width;
        Screen::height = height;
    }
    int width, height;
};

}  // namespace

class CanvasPrefabDrive : public DashboardDrive {};

// In a scene with a player vehicle the registry makes the settings' driving canvas, which
// loads without an error and shows the car.
TEST_F(CanvasPrefabDrive, RegistryMakesTheDrivingCanvasForThePlayerCar) {
    LogCapture log;
    Spawn("start");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries().front().message);
    const auto managers = scene_->FindObjectsOfType<Kavo_UIManager>(true);
    ASSERT_EQ(managers.size(), 1u) << "one canvas, made once";
    Kavo_UIManager* ui = managers.front();
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerCanvas.get(), ui);
    for (const bool configured :
         {bool(ui->dashboard), bool(ui->mobileControllers), bool(ui->informer), bool(ui->speedometer.needle),
          bool(ui->left), bool(ui->right), bool(ui->headlights), bool(ui->ESP), bool(ui->ABS), bool(ui->TCS),
          bool(ui->NOS), bool(ui->speedText), bool(ui->RPMText), bool(ui->gearText), bool(ui->recording),
          bool(ui->replaying)})
        EXPECT_TRUE(configured);
    EXPECT_FALSE(ui->recording->activeSelf());

    Throttle(1.0f);
    Run(3.0f);
    EXPECT_EQ(ui->speedText->text, presentation::F0(car_->speed));
    EXPECT_EQ(ui->gearText->text, presentation::GearText(*car_));
    EXPECT_GT(std::stoi(ui->RPMText->text), 1000);
    EXPECT_LT(DeltaAngle(98.0f, ui->speedometer.needle->transform().localEulerAngles().z), -20.0f)
        << "the needle stayed at rest";

    Kavo_UI_Informer* informer = Kavo_UI_Informer::Instance();
    ASSERT_NE(informer, nullptr);
    EXPECT_FALSE(informer->Shown());
    // A driver's toggle reaches the message line through the vehicle input's announcement.
    Kavo_Settings::Instance()->useInputDebugger = true;
    Kavo_InputManager::Instance()->ABS();
    EXPECT_TRUE(informer->Shown());
    EXPECT_EQ(informer->informerText->text.rfind("Switched ABS To ", 0), 0u) << informer->informerText->text;
    Run(3.5f);
    EXPECT_FALSE(informer->Shown());
}

// With telemetry asked for, the registry makes the window when it is created.
TEST_F(CanvasPrefabDrive, TelemetryWindowComesWithTheSetting) {
    LogCapture log;
    NewWorld();
    Kavo_Settings::Instance()->useTelemetry = true;
    ASSERT_TRUE(SceneLoader::LoadNamed(*scene_, "proving_ground").ok);
    loop_->Tick(kDt);
    SceneObject* start = scene_->Find("Proving Ground/start");
    ASSERT_NE(start, nullptr);
    PlaceCar(start->transform().position(), start->transform().rotation(), "kavo_default_car");
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries().empty() ? "" : log.entries().front().message);
    auto* panel = scene_->FindObjectOfType<Kavo_Telemetry>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->wheelInfos.size(), 4u);
    EXPECT_EQ(panel->gear->text, "Gear: 1");
    EXPECT_EQ(panel->controllable->text, "Controllable: True");
    EXPECT_EQ(panel->wheelInfos[3].wheelName->text, "Name: " + car_->AllWheelColliders()[3]->name());
}

// Speed and gear are big, apart and on the screen, landscape and portrait; so are the
// message box and the telemetry window.
TEST_F(CanvasPrefabDrive, ReadOutsFitTheScreenBothWaysRound) {
    NewWorld();
    auto canvas = Prefab::Load("kavo_canvas");
    auto telemetry = Prefab::Load("kavo_telemetry");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(telemetry, nullptr);
    SceneObject* root = Instantiate(*canvas, kVectorZero, kQuaternionIdentity);
    SceneObject* window = Instantiate(*telemetry, kVectorZero, kQuaternionIdentity);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(window, nullptr);
    auto* ui = root->GetComponent<Kavo_UIManager>();
    ASSERT_NE(ui, nullptr);
    SceneObject* informer =
        root->transform().Find("Informer") ? &root->transform().Find("Informer")->gameObject() : nullptr;
    ASSERT_NE(informer, nullptr);

    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{2400, 1080}}) {
        ScreenSize size(w, h);
        EXPECT_GE(Controls(*root).size(), 10u) << "the mobile controls are not in the canvas";
        const ui::Rect speed = ScreenBox(ui->speedText->gameObject());
        const ui::Rect gear = ScreenBox(ui->gearText->gameObject());
        const ui::Rect dashboard = ScreenBox(*ui->dashboard);
        EXPECT_TRUE(OnScreen(speed)) << w << "x" << h;
        EXPECT_TRUE(OnScreen(gear)) << w << "x" << h;
        EXPECT_TRUE(OnScreen(dashboard)) << w << "x" << h;
        EXPECT_TRUE(OnScreen(ScreenBox(*informer))) << w << "x" << h;
        EXPECT_TRUE(OnScreen(ScreenBox(window->transform().GetChild(0)->gameObject()))) << w << "x" << h;
        EXPECT_FALSE(Overlap(speed, gear)) << w << "x" << h;
        EXPECT_FALSE(Overlap(dashboard, ScreenBox(*informer))) << w << "x" << h;
        // Nothing of the dashboard sits under a thumb: no on-screen control covers it, nor the
        // message box (the drag areas over the whole view aside).
        // The telemetry window, once open, covers neither the read-outs nor a control.
        const ui::Rect panel = ScreenBox(window->transform().GetChild(0)->gameObject());
        EXPECT_FALSE(Overlap(panel, dashboard) || Overlap(panel, ScreenBox(*informer))) << w << "x" << h;
        for (Transform* control : Controls(*root)) {
            const ui::Rect box = ScreenBox(control->gameObject());
            EXPECT_FALSE(Overlap(panel, box))
                << "telemetry over " << control->name() << " at " << w << "x" << h;
            EXPECT_FALSE(Overlap(dashboard, box)) << control->name() << " at " << w << "x" << h;
            EXPECT_FALSE(Overlap(ScreenBox(*informer), box)) << control->name() << " at " << w << "x" << h;
            EXPECT_FALSE(Overlap(ScreenBox(*ui->recording), box))
                << control->name() << " at " << w << "x" << h;
        }
        // Digits a thumb's width tall on a phone held either way.
        EXPECT_GE(ui->speedText->fontSize * ui->speedText->rectTransform()->ScreenScale().y, 60.0f);
        EXPECT_GE(ui->gearText->fontSize * ui->gearText->rectTransform()->ScreenScale().y, 45.0f);
    }
}

}  // namespace presentation_test
