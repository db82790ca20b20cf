#pragma once
// The vehicle's lamps: Kavo_Lights, the light manager on a child of the vehicle, and one
// Kavo_Light per lamp, anywhere under the vehicle, on the object of the lamp's light source.
//
// The manager holds the switches (Kavo_VehicleLights), works out the automatic states (brake,
// reverse) from the controller and runs the indicators' blink timer. Each lamp reads the
// manager once per frame, fades its light towards the brightness its role asks for, makes its
// lens glow by the same amount, turns its flare with the camera and can break in a collision.

#include <vector>

#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/vehicle_lights.h"
#include "vehicle/vehicle_part.h"

class Kavo_Light;
class LensFlare;

// The role of a lamp.
enum class LightType {
    Headlight_LowBeam = 0,
    Headlight_HighBeam = 1,
    Brakelight = 2,
    Taillight = 3,
    Reverselight = 4,
    IndicatorLeftLight = 5,
    IndicatorRightLight = 6,
};

class Kavo_Lights final : public Kavo_VehiclePart<Kavo_Lights, Kavo_VehicleLights> {
public:
    static constexpr float kBrakeInputLit = 0.1f;  ///< brake input that lights the brake lamps, [0, 1]
    static constexpr float kBlinkPeriod = 1.0f;    ///< s: one indicator blink, lit for the first half

    std::vector<platform::Ref<Kavo_Light>> lights;  ///< registered lamps, in order of registration
    bool brakeLights = false;                       ///< automatic: brake input ≥ 0.1
    bool reverseLights = false;                     ///< automatic: reverse gear engaged
    float indicatorTimer = 0.0f;                    ///< blink phase, [0, 1) s
    bool tailLightFound = false;                    ///< a Taillight lamp is registered
    bool highBeamLightFound = false;                ///< a Headlight_HighBeam lamp is registered

    // Appends a lamp not yet listed and notes the tail and high-beam roles; returns where it is
    // listed (lights.size() for none). `hint` is where the caller last found it, looked at
    // before the whole list; every lamp asks each frame, so that look is made inline.
    std::size_t RegisterLight(Kavo_Light* newLight, std::size_t hint = static_cast<std::size_t>(-1)) {
        if (newLight && hint < lights.size() && lights[hint].get() == newLight) return hint;
        return ListLight(newLight);
    }
    // Indicators are lit in the first half of each blink.
    bool IndicatorPhaseLit() const { return indicatorTimer < 0.5f * kBlinkPeriod; }

    void OnCollision(float impulse) override;
    void OnRepair() override;
    void Update() override;

private:
    std::size_t ListLight(Kavo_Light* newLight);  ///< RegisterLight past its hint
};

class Kavo_Light final : public platform::Behaviour {
public:
    platform::Ref<platform::Light> lightSource;  ///< the light on this object, found at creation
    LightType lightType = LightType::Headlight_LowBeam;
    platform::LightRenderMode lightRendererMode = platform::LightRenderMode::Auto;  ///< given to the light
    bool overrideRenderMode = false;  ///< true: keep lightRendererMode instead of the settings' choice
    float intensity = 1.0f;           ///< brightness when on, [0, ∞)
    float smoothness = 0.5f;          ///< fade speed factor, [0, ∞): 0.5 covers 83 % a 60 Hz frame
    platform::Ref<platform::MeshRenderer> emissiveRenderer;  ///< the lens that glows with the lamp
    int emissiveMaterialIndex = 0;                           ///< material of that renderer (it has one: 0)
    platform::Color emissiveColor{1.0f, 1.0f, 1.0f, 1.0f};   ///< glow at brightness 1 (sRGB, may exceed 1)
    platform::Ref<LensFlare> lensFlare;                      ///< the flare on this object, if any
    float flareBrightness = 1.5f;                            ///< flare brightness factor, [0, ∞)
    float finalFlareBrightness = 0.0f;  ///< last flare brightness before the lamp's intensity
    bool isBreakable = true;            ///< configuration flag, kept with the lamp
    float strength = 100.0f;            ///< remaining strength, [0, orgStrength]
    int breakPoint = 35;                ///< strength at or below which the lamp breaks, [0, 100]
    float orgStrength = 100.0f;         ///< strength a repair restores; taken from strength at creation
    bool broken = false;                ///< a broken lamp fades to dark and stays dark

    Kavo_CarController* CarController();
    // The brightness the lamp's role asks for now.
    float TargetIntensity(const Kavo_Lights& manager) const;
    // Lamp brightness now (the light source's intensity when there is one).
    float CurrentIntensity() const { return current_; }

    // Damage: each unit of impulse takes 20 from strength. Impulses that are not a finite,
    // positive number are ignored.
    void OnCollision(float impulse);
    void OnRepair();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Kavo_Lights* Manager();
    void Glow();
    void UpdateFlare();

    platform::Ref<Kavo_CarController> _carController;
    platform::Ref<Kavo_Lights> manager_;  ///< the car's light part as found last, see Manager()
    std::size_t listedAt_ = static_cast<std::size_t>(-1);  ///< index in its manager's list, last seen
    float current_ = 0.0f;
};
