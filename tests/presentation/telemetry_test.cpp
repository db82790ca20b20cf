// The telemetry window's lines on the shipped car driving on the proving ground.

#include "presentation/telemetry.h"

#include <string>

#include "dashboard_rig.h"
#include "platform/physics/collider.h"
#include "presentation/readouts.h"

namespace presentation_test {

// Drives the car and compares the telemetry panel's texts with the values held by the car and its
// wheels. The fixture builds a panel with four wheel columns and a text object behind every line,
// and the panel fills them in while frames run. Each test therefore spawns the car, makes the
// panel, sets inputs and runs frames before it reads a text. The first test covers a complete car
// under throttle and braking, the second takes parts away and checks which lines change and which
// stay.
class TelemetryDrive : public DashboardDrive {
protected:
    Kavo_Telemetry* MakePanel() {
        canvas_ = scene_->CreateObject("Telemetry");
        auto* panel = canvas_->AddComponent<Kavo_Telemetry>();
        panel->wheelInfos.resize(4);
        for (WheelInfo& info : panel->wheelInfos) {
            for (Ref<ui::Text>* line :
                 {&info.wheelName, &info.RPM_Wheel, &info.Torque_Wheel, &info.Brake_Wheel, &info.Force_Wheel,
                  &info.Angle_Wheel, &info.Sideways_Wheel, &info.Forward_Wheel, &info.GroundHit_Wheel})
                *line = Text("Line");
        }
        for (Ref<ui::Text>* line :
             {&panel->ABS, &panel->ESP, &panel->TCS, &panel->wheelSpeed, &panel->physicalSpeed,
              &panel->engineRPM, &panel->gear, &panel->finalTorque, &panel->controllable, &panel->throttle_P,
              &panel->steer_P, &panel->brake_P, &panel->handbrake_P, &panel->clutch_P, &panel->throttle_V,
              &panel->steer_V, &panel->brake_V, &panel->handbrake_V, &panel->clutch_V})
            *line = Text("Line");
        return panel;
    }
};

TEST_F(TelemetryDrive, LinesOfAMovingCar) {
    SpawnCar();
    Kavo_Telemetry* panel = MakePanel();
    // Both inputs stay held for the whole run, so the car is still accelerating and turning when
    // the texts are compared.
    Throttle(1.0f);
    Steer(0.3f);
    Run(3.0f);

    const auto& wheels = car_->AllWheelColliders();
    // Stops the test here on a mismatch, because the loop below indexes four wheels.
    ASSERT_EQ(wheels.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const WheelInfo& info = panel->wheelInfos[i];
        Kavo_WheelCollider& wheel = *wheels[i];
        WheelCollider& physics = *wheel.WheelCollider();
        EXPECT_EQ(info.wheelName->text, "Name: " + wheel.name());
        // Expected texts are built from the live values after the last frame, so they match only
        // if the panel wrote its lines from values that still print the same.
        EXPECT_EQ(info.RPM_Wheel->text, "RPM: " + presentation::F0(physics.rpm()));
        EXPECT_EQ(info.Torque_Wheel->text, "Torque: " + presentation::F0(physics.motorTorque));
        EXPECT_EQ(info.Brake_Wheel->text, "Brake: " + presentation::F0(physics.brakeTorque));
        EXPECT_EQ(info.Force_Wheel->text, "Force: " + presentation::F0(wheel.bumpForce));
        EXPECT_EQ(info.Angle_Wheel->text, "Angle: " + presentation::F0(physics.steerAngle));
        EXPECT_EQ(info.Sideways_Wheel->text, "Slip_Sd: " + presentation::F2(wheel.wheelSlipAmountSideways));
        EXPECT_EQ(info.Forward_Wheel->text, "Slip_Fwd: " + presentation::F2(wheel.wheelSlipAmountForward));
        // Must be an ASSERT: the next line dereferences the collider.
        ASSERT_NE(wheel.wheelHit.collider, nullptr);
        EXPECT_EQ(info.GroundHit_Wheel->text, "Hit: " + wheel.wheelHit.collider->name());
        // Catches a collider with an empty name, which would pass the comparison above.
        EXPECT_NE(info.GroundHit_Wheel->text, "Hit: ");
    }
    // The car turns right: two wheels show a steer angle, and all of them roll forward.
    int steered = 0;
    for (const WheelInfo& info : panel->wheelInfos) {
        // The comparison adds 1 for each wheel whose text is not exactly "Angle: 0"; an angle that
        // prints as 0 counts as straight.
        steered += info.Angle_Wheel->text != "Angle: 0";
        // Searching backwards from position 0 can match only at the start, so a result of 0 would
        // mean a negative RPM.
        EXPECT_NE(info.RPM_Wheel->text.rfind("RPM: -", 0), 0u) << info.RPM_Wheel->text;
    }
    EXPECT_EQ(steered, 2);

    EXPECT_EQ(panel->ABS->text, "ABS: Not Engaged");
    // Only the prefix is checked, so the test passes whether or not ESP is acting in the last
    // frame.
    EXPECT_EQ(panel->ESP->text.rfind("ESP: ", 0), 0u);
    EXPECT_EQ(panel->physicalSpeed->text, "Physical Speed: " + presentation::F0(car_->speed));
    EXPECT_EQ(panel->wheelSpeed->text, "Wheel Speed Average: " + presentation::F0(car_->wheelRPM2Speed));
    EXPECT_EQ(panel->engineRPM->text, "Engine RPM: " + presentation::F0(car_->engineRPM));
    EXPECT_EQ(panel->finalTorque->text,
              "Final Torque: " + presentation::F0(car_->producedDifferentialTorque));
    EXPECT_EQ(panel->gear->text, "Gear: " + presentation::GearText(*car_));
    EXPECT_EQ(panel->controllable->text, "Controllable: True");
    EXPECT_EQ(panel->throttle_P->text, "Player Throttle: 1.00");
    // The player's steering as the vehicle input handed it over, shaped for the speed.
    EXPECT_EQ(panel->steer_P->text, "Player Steer: " + presentation::F2(car_->steerInput_P));
    // Keeps the comparison above from passing with no steering at all.
    EXPECT_GT(car_->steerInput_P, 0.05f);
    EXPECT_EQ(panel->brake_P->text, "Player Brake: 0.00");
    EXPECT_EQ(panel->handbrake_V->text, "Vehicle Handbrake: " + presentation::F2(car_->handbrakeInput_V));
    EXPECT_EQ(panel->clutch_V->text, "Vehicle Clutch: " + presentation::F2(car_->clutchInput_V));

    // Braking hard brings in the anti-lock brakes in some frame.
    Throttle(0.0f);
    Steer(0.0f);
    Brake(1.0f);
    bool engagedShown = false;
    Run(3.0f, [&] {
        // Collected over all frames, since the aid may have let go again by the last one.
        engagedShown |= panel->ABS->text == "ABS: Engaged";
        return true;
    });
    EXPECT_TRUE(engagedShown);
}

// Without a stability part the aids read "Not Equipped"; with fewer than four wheels the
// other columns keep their texts; without a player vehicle every line keeps its text.
TEST_F(TelemetryDrive, MissingPartsAndWheels) {
    SpawnCar();
    Kavo_Telemetry* panel = MakePanel();
    scene_->Destroy(*car_->Stability());
    // The copy also keeps the two wheels at hand for the name check below.
    std::vector<Ref<Kavo_WheelCollider>> two(car_->AllWheelColliders().begin(),
                                             car_->AllWheelColliders().begin() + 2);
    car_->SetAllWheelColliders(two);
    // A marker the panel would overwrite if it still served the fourth column.
    panel->wheelInfos[3].wheelName->text = "unused";
    Run(2 * kDt);  // the stability part goes at the end of the first frame
    EXPECT_EQ(panel->ABS->text, "ABS: Not Equipped");
    EXPECT_EQ(panel->ESP->text, "ESP: Not Equipped");
    EXPECT_EQ(panel->TCS->text, "TCS: Not Equipped");
    EXPECT_EQ(panel->wheelInfos[1].wheelName->text, "Name: " + two[1]->name());
    EXPECT_EQ(panel->wheelInfos[3].wheelName->text, "unused");

    Kavo_SceneManager::Instance()->DeRegisterPlayer();
    // Set after the earlier frames have filled the line, so a single further write by the panel
    // would show.
    panel->gear->text = "kept";
    Run(kDt);
    EXPECT_EQ(panel->gear->text, "kept");
    EXPECT_EQ(panel->carController.get(), nullptr);
}

}  // namespace presentation_test
