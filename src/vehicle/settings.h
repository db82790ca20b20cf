#pragma once
// Kavo_Settings: the one shared settings asset (resource "Kavo_Settings") and its behaviour
// presets. Loaded on first use of Instance(); read-only at play time except for the
// selected preset and the on-screen controller mode.
//
// Fields that name sounds, effects and object templates hold resource names; the components
// that use them load them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/math/animation_curve.h"

// How the driven wheels of an axle share torque.
enum class DifferentialType { Open = 0, Limited = 1, FullLocked = 2, Direct = 3 };

// On-screen control mode.
enum class MobileController { Empty = 0, TouchScreen = 1, Gyro = 2, SteeringWheel = 3, Joystick = 4 };
const char* MobileControllerName(MobileController mode);

// One behaviour preset: driving aids, steering and tyre grip applied to every vehicle.
struct BehaviorType {
    std::string behaviorName = "New Behavior";
    bool ABS = true, ESP = true, TCS = true;
    bool steeringHelper = true, tractionHelper = true, angularDragHelper = false, turnHelper = true;
    bool driftMode = false;
    // x: speed (km/h), y: steer angle (degrees).
    platform::AnimationCurve steeringCurve{{0, 40}, {50, 20}, {100, 11}, {150, 6}, {200, 5}};
    float steeringSensitivity = 1.0f;
    bool counterSteering = true;
    bool limitSteering = true;
    DifferentialType differentialType = DifferentialType::Open;
    float counterSteeringMinimum = 0.5f,
          counterSteeringMaximum = 1.0f;                             ///< counter-steer factor bounds, [0, 1]
    float steeringSpeedMinimum = 0.5f, steeringSpeedMaximum = 1.0f;  ///< axle steering speed bounds
    float steeringHelperStrengthMinimum = 0.1f, steeringHelperStrengthMaximum = 1.0f;
    float tractionHelperStrengthMinimum = 0.1f, tractionHelperStrengthMaximum = 1.0f;
    float turnHelperStrengthMinimum = 0.1f, turnHelperStrengthMaximum = 1.0f;
    float angularDrag = 0.1f;  ///< body angular drag (1/s)
    float angularDragHelperMinimum = 0.1f, angularDragHelperMaximum = 1.0f;
    float antiRollMinimum = 1000.0f;     ///< N
    float gearShiftingThreshold = 0.8f;  ///< fraction of the shift range, [0, 1]
    float gearShiftingDelayMinimum = 0.15f, gearShiftingDelayMaximum = 0.5f;  ///< s
    // Tyre grip curves, front (_F) and rear (_R): slips dimensionless, values fractions of load.
    float forwardExtremumSlip_F = 0.4f, forwardExtremumValue_F = 1.0f, forwardAsymptoteSlip_F = 0.8f,
          forwardAsymptoteValue_F = 0.5f;
    float forwardExtremumSlip_R = 0.4f, forwardExtremumValue_R = 0.95f, forwardAsymptoteSlip_R = 0.75f,
          forwardAsymptoteValue_R = 0.5f;
    float sidewaysExtremumSlip_F = 0.4f, sidewaysExtremumValue_F = 1.0f, sidewaysAsymptoteSlip_F = 0.5f,
          sidewaysAsymptoteValue_F = 0.75f;
    float sidewaysExtremumSlip_R = 0.4f, sidewaysExtremumValue_R = 1.05f, sidewaysAsymptoteSlip_R = 0.5f,
          sidewaysAsymptoteValue_R = 0.8f;
};

class Kavo_Settings final : public platform::Asset {
public:
    // The asset, loaded from the resource "Kavo_Settings" on first use; nullptr (with a
    // logged error) when it is missing or of another type.
    static Kavo_Settings* Instance();
    // The preset in force: the one at behaviorSelectedIndex while overrideBehavior is on,
    // else none (also none when the index lies outside the table).
    BehaviorType* SelectedBehaviorType();

    int behaviorSelectedIndex = 0;
    bool overrideFPS = true;
    bool overrideFixedTimeStep = true;
    float fixedTimeStep = 0.02f;      ///< physics step length (s)
    float maxAngularVelocity = 6.0f;  ///< rad/s, for vehicle bodies
    int maxFPS = 60;                  ///< target frame rate (frames/s)
    bool overrideBehavior = true;
    std::vector<BehaviorType> behaviorTypes;
    bool useFixedWheelColliders = true;
    bool autoReset = true;
    bool useTelemetry = false;
    bool useInputDebugger = false;
    bool useNewInputSystem = true;
    MobileController mobileController = MobileController::Empty;
    bool mobileControllerEnabled = false;
    float gyroSensitivity = 2.5f;
    bool setLayers = true;
    std::string KavoLayer = "Kavo_Vehicle";
    std::string KavoWheelColliderLayer = "Kavo_WheelCollider";
    std::string KavoDetachablePartLayer = "Kavo_DetachablePart";
    bool useHeadLightsAsVertexLights = false;
    bool useBrakeLightsAsVertexLights = true;
    bool useReverseLightsAsVertexLights = true;
    bool useIndicatorLightsAsVertexLights = true;
    bool useOtherLightsAsVertexLights = true;

    // Templates (prefab names).
    std::string headLights_Low, headLights_High, brakeLights, reverseLights, indicatorLights_L,
        indicatorLights_R, tailLights, lightBox;
    std::string KavoMainCamera, KavoHoodCamera, KavoWheelCamera, KavoCinematicCamera, KavoFixedCamera;
    std::string KavoCanvas, KavoTelemetry, KavoCustomizationCanvas;
    std::string audioMixer;
    // Sounds (clip names).
    std::string engineLowClipOn, engineLowClipOff, engineMedClipOn, engineMedClipOff, engineHighClipOn,
        engineHighClipOff, engineStartClip, reversingClip, windClip, brakeClip, wheelDeflateClip,
        wheelInflateClip, wheelFlatClip, indicatorClip, bumpClip, NOSClip, turboClip;
    std::vector<std::string> gearClips, crashClips, blowoutClip, exhaustFlameClips;
    // Effects (prefab names).
    std::string contactParticles, scratchParticles, wheelSparkleParticles, exhaustGas, skidmarksManager;

    // Authoring state of the settings editor; nothing reads it at run time.
    bool foldGeneralSettings = false, foldBehaviorSettings = false, foldControllerSettings = false,
         foldUISettings = false, foldWheelPhysics = false, foldOptimization = false,
         foldTagsAndLayers = false, resourcesSettings = false;

    // Drops the cached asset so the next Instance() reads the file again (tests).
    static void Reset();
};
