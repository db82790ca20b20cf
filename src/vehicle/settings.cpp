/*
 * Keeps one shared settings asset in memory and describes its fields, and those of its behaviour
 * presets, to the type registry. Instance() fills a function-local cache on demand, and Reset()
 * empties it. SelectedBehaviorType() works on the loaded object, turning the override switch and
 * the stored index into a preset pointer or null. The two registration blocks at the end list the
 * fields by name, some with numeric bounds.
 */
#include "vehicle/settings.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/type_registry.h"

namespace {
// The static is built on the first call, so the pointer exists before anyone reads it, whatever
// the initialisation order of other source files. It returns a reference so that Instance() and
// Reset() change the same pointer.
std::shared_ptr<Kavo_Settings>& Cached() {
    static std::shared_ptr<Kavo_Settings> cached;
    return cached;
}
}  // namespace

const char* MobileControllerName(MobileController mode) {
    // Without a default case, compilers can warn when a new enumerator has no name here.
    switch (mode) {
        case MobileController::Empty: return "Empty";
        case MobileController::TouchScreen: return "TouchScreen";
        case MobileController::Gyro: return "Gyro";
        case MobileController::SteeringWheel: return "SteeringWheel";
        case MobileController::Joystick: return "Joystick";
    }
    // Reached only by a value outside the enumerators, such as an integer 7 cast to the type.
    return "Unknown";
}

Kavo_Settings* Kavo_Settings::Instance() {
    // A failed load leaves the cache empty, so the next call tries again instead of remembering
    // the failure.
    if (!Cached()) Cached() = platform::Resources::Load<Kavo_Settings>("Kavo_Settings");
    // The cache keeps ownership; callers must not delete the pointer or hold it across Reset().
    return Cached().get();
}

void Kavo_Settings::Reset() {
    // The cache gives up its reference before the resource is unloaded. The name below must match
    // the one Instance() loads.
    Cached().reset();
    platform::Resources::Unload("Kavo_Settings");
}

BehaviorType* Kavo_Settings::SelectedBehaviorType() {
    // Checked first, so a bad index is not reported while the override is off.
    if (!overrideBehavior) return nullptr;
    // The size is cast to int to keep the comparison signed. With three presets, indices 0 to 2
    // pass, while -1 and 3 give null; an empty table rejects even the default index 0.
    if (behaviorSelectedIndex < 0 || behaviorSelectedIndex >= static_cast<int>(behaviorTypes.size())) {
        // Readers treat this like no preset; say once why the presets are not applied.
        static bool reported = false;
        if (!reported) {
            platform::Log::Error("Kavo_Settings: behaviorSelectedIndex ", behaviorSelectedIndex,
                                 " is outside the ", behaviorTypes.size(), " behaviour presets");
            reported = true;
        }
        return nullptr;
    }
    // Points into the vector itself: edits through it change the shared asset, and adding or
    // removing presets can invalidate it.
    return &behaviorTypes[static_cast<std::size_t>(behaviorSelectedIndex)];
}

KAVO_REGISTER_RECORD(BehaviorType) {
    KAVO_FIELD(behaviorName);
    KAVO_FIELD(ABS);
    KAVO_FIELD(ESP);
    KAVO_FIELD(TCS);
    KAVO_FIELD(steeringHelper);
    KAVO_FIELD(tractionHelper);
    KAVO_FIELD(angularDragHelper);
    KAVO_FIELD(turnHelper);
    KAVO_FIELD(driftMode);
    KAVO_FIELD(steeringCurve);
    KAVO_FIELD(steeringSensitivity);
    KAVO_FIELD(counterSteering);
    KAVO_FIELD(limitSteering);
    // The bounds are the first and last DifferentialType values, Open = 0 and Direct = 3; a new
    // type needs a higher limit.
    KAVO_FIELD_RANGE(differentialType, 0, 3);
    KAVO_FIELD_RANGE(counterSteeringMinimum, 0, 1);
    KAVO_FIELD_RANGE(counterSteeringMaximum, 0, 1);
    KAVO_FIELD(steeringSpeedMinimum);
    KAVO_FIELD(steeringSpeedMaximum);
    KAVO_FIELD(steeringHelperStrengthMinimum);
    KAVO_FIELD(steeringHelperStrengthMaximum);
    KAVO_FIELD(tractionHelperStrengthMinimum);
    KAVO_FIELD(tractionHelperStrengthMaximum);
    KAVO_FIELD(turnHelperStrengthMinimum);
    KAVO_FIELD(turnHelperStrengthMaximum);
    KAVO_FIELD(angularDrag);
    KAVO_FIELD(angularDragHelperMinimum);
    KAVO_FIELD(angularDragHelperMaximum);
    KAVO_FIELD_RANGE(antiRollMinimum, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(gearShiftingThreshold, 0, 1);
    KAVO_FIELD_RANGE(gearShiftingDelayMinimum, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(gearShiftingDelayMaximum, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardExtremumSlip_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardExtremumValue_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardAsymptoteSlip_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardAsymptoteValue_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardExtremumSlip_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardExtremumValue_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardAsymptoteSlip_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(forwardAsymptoteValue_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysExtremumSlip_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysExtremumValue_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysAsymptoteSlip_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysAsymptoteValue_F, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysExtremumSlip_R, 0, platform::kNoLimit);
    // Grip values have no upper limit of 1: the default here is already 1.05.
    KAVO_FIELD_RANGE(sidewaysExtremumValue_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysAsymptoteSlip_R, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(sidewaysAsymptoteValue_R, 0, platform::kNoLimit);
}

KAVO_REGISTER_ASSET(Kavo_Settings) {
    KAVO_FIELD(behaviorSelectedIndex);
    KAVO_FIELD(overrideFPS);
    KAVO_FIELD(overrideFixedTimeStep);
    KAVO_FIELD_ABOVE(fixedTimeStep, 0, platform::kNoLimit);
    KAVO_FIELD_RANGE(maxAngularVelocity, 0, platform::kNoLimit);
    KAVO_FIELD(maxFPS);
    KAVO_FIELD(overrideBehavior);
    // Each element is a BehaviorType, whose own fields are registered in the block above.
    KAVO_FIELD(behaviorTypes);
    KAVO_FIELD(useFixedWheelColliders);
    KAVO_FIELD(autoReset);
    KAVO_FIELD(useTelemetry);
    KAVO_FIELD(useInputDebugger);
    KAVO_FIELD(useNewInputSystem);
    // Covers Empty = 0 to Joystick = 4. A new mode needs this limit raised and a case in
    // MobileControllerName().
    KAVO_FIELD_RANGE(mobileController, 0, 4);
    KAVO_FIELD(mobileControllerEnabled);
    KAVO_FIELD(gyroSensitivity);
    KAVO_FIELD(setLayers);
    KAVO_FIELD(KavoLayer);
    KAVO_FIELD(KavoWheelColliderLayer);
    KAVO_FIELD(KavoDetachablePartLayer);
    KAVO_FIELD(useHeadLightsAsVertexLights);
    KAVO_FIELD(useBrakeLightsAsVertexLights);
    KAVO_FIELD(useReverseLightsAsVertexLights);
    KAVO_FIELD(useIndicatorLightsAsVertexLights);
    KAVO_FIELD(useOtherLightsAsVertexLights);
    KAVO_FIELD(headLights_Low);
    KAVO_FIELD(headLights_High);
    KAVO_FIELD(brakeLights);
    KAVO_FIELD(reverseLights);
    KAVO_FIELD(indicatorLights_L);
    KAVO_FIELD(indicatorLights_R);
    KAVO_FIELD(tailLights);
    KAVO_FIELD(lightBox);
    KAVO_FIELD(KavoMainCamera);
    KAVO_FIELD(KavoHoodCamera);
    KAVO_FIELD(KavoWheelCamera);
    KAVO_FIELD(KavoCinematicCamera);
    KAVO_FIELD(KavoFixedCamera);
    KAVO_FIELD(KavoCanvas);
    KAVO_FIELD(KavoTelemetry);
    KAVO_FIELD(KavoCustomizationCanvas);
    KAVO_FIELD(audioMixer);
    KAVO_FIELD(engineLowClipOn);
    KAVO_FIELD(engineLowClipOff);
    KAVO_FIELD(engineMedClipOn);
    KAVO_FIELD(engineMedClipOff);
    KAVO_FIELD(engineHighClipOn);
    KAVO_FIELD(engineHighClipOff);
    KAVO_FIELD(engineStartClip);
    KAVO_FIELD(reversingClip);
    KAVO_FIELD(windClip);
    KAVO_FIELD(brakeClip);
    KAVO_FIELD(wheelDeflateClip);
    KAVO_FIELD(wheelInflateClip);
    KAVO_FIELD(wheelFlatClip);
    KAVO_FIELD(indicatorClip);
    KAVO_FIELD(bumpClip);
    KAVO_FIELD(NOSClip);
    KAVO_FIELD(turboClip);
    KAVO_FIELD(gearClips);
    KAVO_FIELD(crashClips);
    // A list of clip names despite the singular, like gearClips and crashClips.
    KAVO_FIELD(blowoutClip);
    KAVO_FIELD(exhaustFlameClips);
    KAVO_FIELD(contactParticles);
    KAVO_FIELD(scratchParticles);
    KAVO_FIELD(wheelSparkleParticles);
    KAVO_FIELD(exhaustGas);
    KAVO_FIELD(skidmarksManager);
    KAVO_FIELD(foldGeneralSettings);
    KAVO_FIELD(foldBehaviorSettings);
    KAVO_FIELD(foldControllerSettings);
    KAVO_FIELD(foldUISettings);
    KAVO_FIELD(foldWheelPhysics);
    KAVO_FIELD(foldOptimization);
    KAVO_FIELD(foldTagsAndLayers);
    // A bool like the seven fold flags before it, not a set of resources.
    KAVO_FIELD(resourcesSettings);
}
