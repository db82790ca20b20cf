#pragma once
// CarShape: the outer surface of a small hatchback, worked out from a few dimensions.
//
// Car frame: x right, y up, z forward, metres, the same frame as the vehicle's body and its
// box collider. The shape is described by
//   - a centre-line profile seen from the side: rear bumper top, tail, hatch, roof,
//     windscreen, cowl, hood and nose; a smooth curve whose height Top(z) rises and falls
//     only once along z, so every cross-section is reached by one z;
//   - a belt line (bottom of the side windows) rising a little toward the rear;
//   - the plan outline: full width along the cabin, rounded into the nose and the tail;
//   - the cross-section: barrel-shaped sides below the belt, and above it the cabin's sides
//     leaning in to a narrower roof.
// Three surfaces cover the car and meet edge to edge: the top shell (tail, hatch, roof,
// windscreen, hood and nose, swept along the profile), and on each side the lower side
// (sill to belt, with the wheel arches pressed out of it) and the cabin side (belt to roof
// edge: pillars and side windows). Parts are ranges of their parameters.

#include <vector>

#include "platform/math/types.h"

struct CarDimensions {
    float length = 4.0f;             ///< bumper to bumper (m)
    float width = 1.75f;             ///< across the body at its widest (m)
    float height = 1.1f;             ///< underside to roof (m)
    float bottom = -0.2f;            ///< y of the underside in the car's frame (m)
    float wheelbase = 2.55f;         ///< between the axles (m)
    float wheelbaseCenter = 0.025f;  ///< z of the point midway between the axles (m)
    float track = 1.52f;             ///< between the tyres' centre planes (m)
    float wheelRadius = 0.32f;       ///< m
    float wheelWidth = 0.205f;       ///< m
    float wheelCenterY = -0.1f;      ///< y of the wheel centres standing at rest (m): the arches' centre
};

class CarShape {
public:
    explicit CarShape(const CarDimensions& d);

    const CarDimensions& dimensions() const { return d_; }
    float zRear() const { return -d_.length * 0.5f; }
    float zFront() const { return d_.length * 0.5f; }
    float yBottom() const { return d_.bottom; }
    float yTop() const { return d_.bottom + d_.height; }
    float frontAxleZ() const { return d_.wheelbaseCenter + d_.wheelbase * 0.5f; }
    float rearAxleZ() const { return d_.wheelbaseCenter - d_.wheelbase * 0.5f; }
    float archRadius() const;

    // Profile stations, tail to nose (z, m).
    float zTail() const { return knots_.front().x; }                   ///< rear bumper top
    float zTailLamp() const { return knots_[kTailLampKnot].x; }        ///< top of the upright tail
    float zRoofRear() const { return knots_[kRoofRearKnot].x; }        ///< hatch top
    float zRoofFront() const { return knots_[kRoofFrontKnot].x; }      ///< windscreen top
    float zCowl() const { return knots_[kRoofFrontKnot + 1].x; }       ///< windscreen base
    float zHoodFront() const { return knots_[kRoofFrontKnot + 2].x; }  ///< hood's leading edge
    float zNose() const { return knots_.back().x; }                    ///< front bumper top
    float zCabinRear() const { return zCabinRear_; }  ///< where the cabin side ends behind (m)

    float Top(float z) const;                     ///< profile height at the shell's edge (m)
    float Belt(float z) const;                    ///< belt line height (m)
    float Bottom(float z) const;                  ///< underside height along the sill (m)
    float PlanHalfWidth(float z) const;           ///< widest half-width at z (m)
    float SideHalfWidth(float z, float y) const;  ///< lower side's half-width at height y (m)
    float ColumnTop(float z) const;  ///< top of the lower side: the belt, or the shell's edge below it (m)
    float EdgeHalfWidth(float z) const;  ///< half-width of the top shell's edge (m)
    // z between lo and hi where Top(z) == y, for a stretch where the profile only rises or
    // only falls (m).
    float ZAtTop(float y, float lo, float hi) const;

    // The surfaces. c in [0, 1] runs across the top shell from left to right; b and t in
    // [0, 1] run up the lower and the cabin side; side is −1 (left) or +1 (right).
    platform::Vector3 TopShell(float z, float c) const;
    platform::Vector3 LowerSide(float side, float z, float b) const;
    platform::Vector3 CabinSide(float side, float z, float t) const;

    // z lines shared by every patch: spaced evenly along the profile's length, plus `extra`.
    std::vector<float> Stations(std::vector<float> extra) const;

private:
    // Indices into the profile's knots (car_shape.cpp).
    static constexpr int kTailLampKnot = 1;
    static constexpr int kRoofRearKnot = 3;
    static constexpr int kRoofFrontKnot = 5;

    float Slope(float z) const;

    CarDimensions d_;
    std::vector<platform::Vector2> knots_;  ///< profile (z, y), tail to nose
    std::vector<float> tangents_;           ///< dy/dz at each knot
    float zCabinRear_ = 0.0f;
};
