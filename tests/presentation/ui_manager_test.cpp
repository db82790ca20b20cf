// The dashboard on the shipped car driving on the proving ground.

#include "presentation/ui_manager.h"

#include <set>
#include <string>

#include "dashboard_rig.h"
#include "platform/math/mathf.h"
#include "presentation/readouts.h"
#include "vehicle/events.h"

namespace presentation_test {

namespace {

bool SameColor(const Color& a, const Color& b) { return glm::all(glm::epsilonEqual(a, b, 1e-6f)); }

}  // namespace

// Gear 0 reads "1", a shift in progress "N", and reverse "R"; the speed is signed.
TEST_F(DashboardDrive, GearAndSpeedTextsFollowTheCar) {
    SpawnCar();
    Kavo_UIManager* ui = MakeManager();
    std::set<std::string> gears;
    bool sawFirst = false, sawShift = false;
    Throttle(1.0f);
    Run(15.0f, [&] {
        const std::string gear = ui->gearText->text;
        gears.insert(gear);
        if (car_->currentGear == 0 && !car_->shiftingNow) sawFirst |= gear == "1";
        if (car_->shiftingNow) {
            sawShift = true;
            EXPECT_EQ(gear, "N");
        }
        EXPECT_EQ(ui->speedText->text, presentation::F0(car_->speed));
        EXPECT_EQ(ui->RPMText->text, presentation::F0(car_->engineRPM));
        return true;
    });
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawShift) << "the gearbox never shifted";
    EXPECT_TRUE(gears.count("2")) << "no second gear shown";

    // Stopped with the brake held the car engages reverse and the brake pedal drives it back.
    Throttle(0.0f);
    Brake(1.0f);
    Run(20.0f, [&] { return car_->speed > -5.0f; });
    EXPECT_EQ(car_->direction, -1);
    EXPECT_EQ(ui->gearText->text, "R");
    EXPECT_LT(car_->speed, -4.0f);
    EXPECT_EQ(ui->speedText->text.front(), '-');
}

// The needle turns 24.5 degrees clockwise per 1000 RPM from the rest angle it had.
TEST_F(DashboardDrive, NeedleShowsEngineRevolutions) {
    SpawnCar();
    Kavo_UIManager* ui = MakeManager();
    ui->speedometer.needle->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    SpeedOMeter gauge = ui->speedometer;  // a second gauge on the same needle, driven by hand
    gauge.Operate(0.0f);
    EXPECT_NEAR(DeltaAngle(30.0f, gauge.needle->transform().localEulerAngles().z), 0.0f, 1e-3f);
    gauge.Operate(4000.0f);
    EXPECT_NEAR(DeltaAngle(30.0f, gauge.needle->transform().localEulerAngles().z), -98.0f, 1e-3f);
    EXPECT_FLOAT_EQ(gauge.input, 4000.0f);

    ui->speedometer.needle->transform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    Throttle(1.0f);
    Run(4.0f, [&] {
        const float z = ui->speedometer.needle->transform().localEulerAngles().z;
        EXPECT_NEAR(DeltaAngle(30.0f, z), -0.0245f * car_->engineRPM, 0.01f);
        return true;
    });
    EXPECT_GT(car_->engineRPM, 2000.0f);
    EXPECT_FLOAT_EQ(ui->speedometer.defRotation, 30.0f);
}

// A lamp lights while its aid intervenes; switched on but idle it is dark at 20 %.
TEST_F(DashboardDrive, AidLampsLightOnlyWhileTheAidActs) {
    SpawnCar();
    Kavo_UIManager* ui = MakeManager();
    const Kavo_Stability* stability = car_->Stability();
    ASSERT_NE(stability, nullptr);
    ASSERT_TRUE(stability->ABS && stability->ESP);
    Throttle(0.6f);
    Run(8.0f);
    EXPECT_FALSE(stability->ESPEngaged);
    EXPECT_TRUE(SameColor(ui->ESP->color, presentation::kLampOff));
    EXPECT_FLOAT_EQ(ui->ESP->color.w, 0.2f);

    int engaged = 0, idle = 0;
    Throttle(0.0f);
    Brake(1.0f);
    Run(4.0f, [&] {
        (stability->ABSEngaged ? engaged : idle) += 1;
        EXPECT_TRUE(SameColor(ui->ABS->color, presentation::LampColor(stability->ABSEngaged)));
        return true;
    });
    EXPECT_GT(engaged, 0) << "full braking from speed never brought in the ABS";
    EXPECT_GT(idle, 0);
}

TEST_F(DashboardDrive, CarWithoutBoostShowsAnEmptyGauge) {
    SpawnCar();
    Kavo_UIManager* ui = MakeManager();
    ui->NOS->fillAmount = 0.7f;
    Run(kDt);
    EXPECT_FLOAT_EQ(ui->NOS->fillAmount, 0.0f);
}

// Releasing the player vehicle hides the dashboard and the mobile controls in that frame.
TEST_F(DashboardDrive, HidesWithoutAPlayerVehicleWhenAskedTo) {
    SpawnCar();
    Kavo_UIManager* ui = MakeManager();
    Kavo_SceneManager* registry = Kavo_SceneManager::Instance();
    Kavo_Settings::Instance()->mobileControllerEnabled = true;
    Run(kDt);
    EXPECT_TRUE(dashboardGroup_->activeSelf());  // the registry has not asked for hiding yet

    registry->disableUIWhenNoPlayerVehicle = true;
    registry->DeRegisterPlayer();
    Run(kDt);
    EXPECT_EQ(ui->carController.get(), nullptr);
    EXPECT_FALSE(dashboardGroup_->activeSelf());
    EXPECT_FALSE(mobileGroup_->activeSelf());

    registry->RegisterPlayer(car_);
    Run(kDt);
    EXPECT_TRUE(dashboardGroup_->activeSelf());
    EXPECT_TRUE(mobileGroup_->activeSelf());

    // Without on-screen controls in use their group is left as it is.
    Kavo_Settings::Instance()->mobileControllerEnabled = false;
    registry->DeRegisterPlayer();
    Run(kDt);
    EXPECT_FALSE(dashboardGroup_->activeSelf());
    EXPECT_TRUE(mobileGroup_->activeSelf());
}

TEST_F(DashboardDrive, AnnouncesItselfToTheRegistry) {
    SpawnCar();
    Kavo_PlayerCanvas* gone = nullptr;
    auto listening = Kavo_Events::OnKavoUIDestroyed().Subscribe([&](Kavo_PlayerCanvas* c) { gone = c; });
    Kavo_UIManager* ui = MakeManager();
    EXPECT_EQ(Kavo_SceneManager::Instance()->activePlayerCanvas.get(), ui);
    ui->enabled = false;
    EXPECT_EQ(gone, ui);
}

// The pointer receivers of the input source in use are shown, the other one hidden.
TEST_F(DashboardDrive, ShowsTheEventReceiverOfTheInputSourceInUse) {
    SpawnCar();
    for (const bool useNew : {true, false}) {
        Kavo_Settings::Instance()->useNewInputSystem = useNew;
        SceneObject* holder = scene_->CreateObject("Canvas");
        holder->SetActive(false);
        SceneObject* oldReceiver = scene_->CreateObject("Old", &holder->transform());
        SceneObject* newReceiver = scene_->CreateObject("New", &holder->transform());
        auto* ui = holder->AddComponent<Kavo_UIManager>();
        ui->oldEventReceiver = oldReceiver;
        ui->newEventReceiver = newReceiver;
        holder->SetActive(true);
        EXPECT_EQ(newReceiver->activeSelf(), useNew);
        EXPECT_EQ(oldReceiver->activeSelf(), !useNew);
    }
}

}  // namespace presentation_test
