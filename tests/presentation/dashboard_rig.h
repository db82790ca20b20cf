#pragma once
// The shipped car on the proving ground with a dashboard made in code: the UI manager and
// the elements it drives, each a plain object under one canvas object. The settings' own
// driving canvas is left out (the registry would otherwise make it in the first frame with
// the car), so each test sees only the elements it made.

#include "../vehicle/default_car_rig.h"
#include "platform/ui/graphic.h"
#include "presentation/ui_manager.h"

namespace presentation_test {

using namespace platform;
using vehicle_test::kDt;

class DashboardDrive : public vehicle_test::DefaultCarDrive {
protected:
    // The car at the start line of the proving ground, settled, with no canvas but ours.
    void SpawnCar() {
        LoadProvingGround();
        Kavo_Settings::Instance()->KavoCanvas.clear();
        SceneObject* start = scene_->Find("Proving Ground/start");
        ASSERT_NE(start, nullptr);
        PlaceCar(start->transform().position(), start->transform().rotation(), "kavo_default_car");
    }

    SceneObject* Child(const char* name) { return scene_->CreateObject(name, &canvas_->transform()); }
    ui::Image* Image(const char* name) { return Child(name)->AddComponent<ui::Image>(); }
    ui::Text* Text(const char* name) { return Child(name)->AddComponent<ui::Text>(); }

    // A UI manager with every element it drives.
    Kavo_UIManager* MakeManager() {
        canvas_ = scene_->CreateObject("Canvas");
        dashboardGroup_ = Child("Dashboard");
        mobileGroup_ = Child("MobileControllers");
        auto* ui = canvas_->AddComponent<Kavo_UIManager>();
        ui->dashboard = dashboardGroup_;
        ui->mobileControllers = mobileGroup_;
        ui->speedometer.needle = Child("Needle");
        ui->ESP = Image("ESP");
        ui->ABS = Image("ABS");
        ui->TCS = Image("TCS");
        ui->NOS = Image("NOS");
        ui->speedText = Text("Speed");
        ui->RPMText = Text("RPM");
        ui->gearText = Text("Gear");
        return ui;
    }

    SceneObject* canvas_ = nullptr;
    SceneObject* dashboardGroup_ = nullptr;
    SceneObject* mobileGroup_ = nullptr;
};

}  // namespace presentation_test
