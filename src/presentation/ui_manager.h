#pragma once
// Kavo_UIManager: the dashboard of the driving canvas. Every late step it shows the active
// player vehicle: the revolution needle, speed, revolutions and gear as text, the warning
// lamps, the boost gauge and the recorder badges; and, when the registry asks for it, it
// shows the dashboard and the on-screen controls only while there is a player vehicle.
//
// Every element is optional: one that is not configured is skipped. It only reads the
// vehicle.

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/ui/graphic.h"
#include "vehicle/player_canvas.h"

class Kavo_CarController;

// The local axis a needle turns about.
enum class TurnAxis { X = 0, Y = 1, Z = 2 };

// A needle gauge: the needle turns from its rest angle by multiplierRotation per input unit.
struct SpeedOMeter {
    platform::Ref<platform::SceneObject> needle;
    TurnAxis turnAxis = TurnAxis::Z;
    float multiplierRotation = -0.0245f;  ///< degrees per input unit (negative turns clockwise about z)
    float defRotation = -1.0f;            ///< rest angle, degrees; −1 until read from the needle
    float currentRotation = 0.0f;         ///< last angle set, degrees
    float input = 0.0f;                   ///< last input (RPM on the dashboard)

    // Reads the rest angle on first use, then turns the needle to rest + multiplier × value.
    void Operate(float value);
};

class Kavo_UIManager final : public Kavo_PlayerCanvas {
public:
    platform::Ref<Kavo_CarController> carController;  ///< the active player vehicle, every frame
    // Pointer-event receivers of the plain input layer and of the action map: the one of the
    // input source in use is shown.
    platform::Ref<platform::SceneObject> oldEventReceiver, newEventReceiver;
    platform::Ref<platform::SceneObject> dashboard;          ///< the dashboard group
    platform::Ref<platform::SceneObject> mobileControllers;  ///< the on-screen driving controls
    // Further groups of the canvas; configured with it, not driven here.
    platform::Ref<platform::SceneObject> options, customizer, informer;
    SpeedOMeter speedometer;
    platform::Ref<platform::ui::Image> left, right, headlights, ESP, ABS, TCS;  ///< warning lamps
    platform::Ref<platform::ui::Image> NOS;  ///< boost gauge, drawn as a fill
    platform::Ref<platform::ui::Text> speedText, RPMText, gearText;
    platform::Ref<platform::SceneObject> recording, replaying;  ///< recorder badges

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void UpdateVisibility(bool hasVehicle);
    void UpdateLamps(Kavo_CarController& car);
    void UpdateTexts(Kavo_CarController& car);
    void UpdateRecorderBadges(Kavo_CarController& car);
};
