#pragma once
// ProvingGround: a test track built from a few numbers when its scene loads.
//
// Layout (x right, z forward, y up; metres):
//   - an asphalt apron `apronWidth` × `apronLength`, its near edge at z = −apronMargin;
//   - two ramps of `rampLength` run at `ramp1Angle` and `ramp2Angle` degrees, side by side on
//     the apron's left at z = rampStart, each `rampWidth` wide with a flat top of `rampTop`;
//   - a skid pad: a `skidpadRadius` circle on the apron, marked by posts (no colliders);
//   - one `laneLength` × `laneWidth` lane per extra surface, side by side past the apron's
//     right edge, flush with it;
//   - a grass outfield a little lower all round, so a car that leaves the track has ground,
//     walled in `edgeInset` inside its rim; a car that gets out anyway (or falls below it)
//     is put back on the nearest spawn point off the ramps (the child "World Edge").
// Spawn points are child objects: "start", "ramp10", "ramp20" (named after the angles),
// "skidpad", and one per lane named after its surface in lower case.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

class WorldBounds;

class ProvingGround final : public platform::Behaviour {
public:
    float apronWidth = 200.0f;      ///< m along x
    float apronLength = 2100.0f;    ///< m along z
    float apronMargin = 100.0f;     ///< m of apron behind the start line
    float ramp1Angle = 10.0f;       ///< degrees
    float ramp2Angle = 20.0f;       ///< degrees
    float rampLength = 60.0f;       ///< horizontal run of the slope (m)
    float rampWidth = 20.0f;        ///< m
    float rampTop = 15.0f;          ///< flat top after the slope (m)
    float rampStart = 1000.0f;      ///< z of the foot of the ramps (m)
    float skidpadRadius = 40.0f;    ///< m
    float skidpadCenterZ = 400.0f;  ///< m
    float laneLength = 300.0f;      ///< m
    float laneWidth = 20.0f;        ///< m
    float outfieldSize = 5000.0f;   ///< m, square
    float edgeInset = 50.0f;        ///< m from the outfield's rim in to the walls round it
    std::string apronSurface = "Surfaces/Asphalt";
    std::string outfieldSurface = "Surfaces/Grass";
    std::vector<std::string> laneSurfaces{"Surfaces/Grass", "Surfaces/Gravel", "Surfaces/Sand",
                                          "Surfaces/Mud"};

    void Awake() override;

    // x of the skid pad's centre (m): on the apron's right half, clear of the start lane.
    float SkidpadCenterX() const { return apronWidth * 0.5f - skidpadRadius - 10.0f; }
    // Height of ramp k (0 or 1) at a distance `along` from its foot (m).
    float RampHeight(int ramp, float along) const;
    float RampCenterX(int ramp) const;

private:
    void BuildQuad(const std::string& name, float x0, float x1, float z0, float z1, float y,
                   const std::string& surface);
    void BuildRamp(int ramp);
    void BuildSkidpad();
    void BuildEdge();
    // A spawn point; with `recovery` also a place the world's edge puts a car back.
    void Spawn(const std::string& name, const platform::Vector3& position,
               const platform::Quaternion& rotation, bool recovery = true);

    WorldBounds* guard_ = nullptr;
};
