/*
 * Builds the cabin's trim as one mesh in the car's frame and the steering wheel as another in its
 * own frame, both gathered from boxes, patches and quads in a CarMeshBuilder. CarCabinLayout
 * derives the driver's eye and the wheel's pose from the shape alone. BuildCarInterior calls it
 * again for the binnacle and column, so they line up with a wheel that is posed from the same
 * layout. The wheel's hub and the column's near end are sized to meet, so their numbers belong
 * together.
 */
#include "world/car_interior_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/rotation.h"
#include "world/car_mesh_builder.h"

using namespace platform;

namespace {

constexpr float kSeatX = 0.21f;          // seat centres off the centre line, share of the width
constexpr float kSeatBack = 0.45f;       // front seat behind the wheelbase's middle (m)
constexpr float kRearSeatBack = 1.05f;   // rear bench behind the wheelbase's middle (m)
constexpr float kBackrestTilt = -14.0f;  // degrees about x: leaning back
constexpr float kColumnTilt = 24.0f;     // steering wheel's face turned up from upright (degrees)
constexpr float kRimRadius = 0.17f;      // m
constexpr float kRimTube = 0.017f;       // m
constexpr int kRimSegments = 24;
constexpr int kTubeSegments = 6;
constexpr float kTrimInset = 0.03f;  // headliner and door cards inside the shell (m)

// `at` is the cushion's centre. Backrest and head rest are set out from a hinge near the cushion's
// rear edge along the tilted up axis, so a new tilt swings both about that hinge.
void Seat(CarMeshBuilder& m, const Vector3& at, float width, const Color& color, bool headrest) {
    m.Block(at, {width * 0.5f, 0.06f, 0.25f}, kQuaternionIdentity, color);
    const Quaternion tilt = Euler(kBackrestTilt, 0.0f, 0.0f);
    const Vector3 hinge = at + Vector3(0.0f, 0.04f, -0.24f);
    // Offset and half height are both 0.26, which keeps the lower edge on the hinge whatever the
    // tilt.
    m.Block(hinge + tilt * Vector3(0.0f, 0.26f, 0.0f), {width * 0.48f, 0.26f, 0.06f}, tilt, color);
    // Spans 0.51 to 0.65 m up the tilted axis while the backrest ends at 0.52, so the two overlap
    // by 1 cm and leave no gap.
    if (headrest) m.Block(hinge + tilt * Vector3(0.0f, 0.58f, 0.0f), {0.12f, 0.07f, 0.05f}, tilt, color);
}

}  // namespace

CarCabin CarCabinLayout(const CarShape& s) {
    const CarDimensions& d = s.dimensions();
    const float driverX = -kSeatX * d.width;
    // BuildCarInterior places the front seats with the same expression; change both or the eye
    // leaves the seat. The eye ends up 0.6 m behind the wheel (-0.1 against +0.5).
    const float seatZ = d.wheelbaseCenter - kSeatBack;
    CarCabin cabin;
    cabin.driverEye = {driverX, s.yBottom() + 0.76f * d.height, seatZ - 0.1f};
    cabin.steeringWheel = {driverX, s.yBottom() + 0.5f, seatZ + 0.5f};
    cabin.steeringTilt = Euler(kColumnTilt, 0.0f, 0.0f);
    return cabin;
}

std::shared_ptr<Mesh> BuildCarInterior(const CarShape& s, const CarInteriorLook& look) {
    const CarDimensions& d = s.dimensions();
    const float yb = s.yBottom();
    const float seatX = kSeatX * d.width, seatZ = d.wheelbaseCenter - kSeatBack;
    const float rearZ = d.wheelbaseCenter - kRearSeatBack;
    const CarCabin cabin = CarCabinLayout(s);
    CarMeshBuilder m;
    const float cabinRear = s.zCabinRear() + 0.15f, cabinFront = s.zCowl();
    // Half the width left for floor and dashboard: a 1.7 m wide car gives 0.76 m, and a rear bench
    // of 1.36 m.
    const float inner = d.width * 0.5f - 0.09f;
    m.Block({0.0f, yb + 0.07f, (cabinRear + cabinFront) * 0.5f},
            {inner, 0.02f, (cabinFront - cabinRear) * 0.5f}, kQuaternionIdentity, look.trim);
    for (const float side : {-1.0f, 1.0f}) Seat(m, {side * seatX, yb + 0.27f, seatZ}, 0.5f, look.seats, true);
    Seat(m, {0.0f, yb + 0.27f, rearZ}, 2.0f * inner - 0.16f, look.seats, false);
    // Dashboard under the windscreen's base, the binnacle before the driver, the console.
    const float dashZ = s.zCowl() - 0.28f;
    m.Block({0.0f, yb + 0.5f, dashZ}, {inner, 0.08f, 0.2f}, Euler(-6.0f, 0.0f, 0.0f), look.trim);
    m.Block({cabin.steeringWheel.x, yb + 0.59f, dashZ - 0.14f}, {0.17f, 0.04f, 0.09f},
            Euler(-10.0f, 0.0f, 0.0f), look.trim * 0.7f);
    m.Block({0.0f, yb + 0.25f, seatZ + 0.25f}, {0.09f, 0.12f, 0.45f}, kQuaternionIdentity, look.trim);
    // Headliner and door cards, so the cabin is trimmed rather than painted inside.
    const auto top = [&s](float z, float c) { return s.TopShell(z, c); };
    // A point far overhead stands in for `inside`: Lifted then pushes the roof surface down by the
    // inset, and Patch turns its faces down toward the seats.
    const Vector3 above{0.0f, 50.0f, 0.0f};
    m.Patch(CarMeshBuilder::Lifted(top, kTrimInset, above),
            CarMeshBuilder::Lines(s.zRoofRear() + 0.03f, s.zRoofFront(), 12),
            CarMeshBuilder::Lines(0.03f, 0.97f, 6), look.trim * 1.6f, above);
    for (const float side : {-1.0f, 1.0f}) {
        // The inset is a plain shift in x toward the centre line on either side. The reference
        // point passed below lies 50 m out on the door's own side, which makes the faces look into
        // the cabin.
        const auto door = [&s, side](float z, float b) {
            Vector3 p = s.LowerSide(side, z, b);
            p.x -= side * kTrimInset;
            return p;
        };
        m.Patch(door, CarMeshBuilder::Lines(s.zCabinRear() + 0.1f, s.zCowl() - 0.05f, 12),
                CarMeshBuilder::Lines(0.3f, 0.97f, 3), look.trim * 1.3f, {side * 50.0f, 0.0f, 0.0f});
    }
    // Offset 0.14 less half length 0.13 starts the column 0.01 m ahead of the hub's centre. That
    // is where the back of the wheel's hub lies (0.015 - 0.025 = -0.01) once the wheel is turned
    // to face the driver.
    const Vector3 column = cabin.steeringWheel + cabin.steeringTilt * Vector3(0.0f, 0.0f, 0.14f);
    m.Block(column, {0.035f, 0.035f, 0.13f}, cabin.steeringTilt, look.trim * 0.6f);
    return m.Build();
}

std::shared_ptr<Mesh> BuildSteeringWheel(const CarInteriorLook& look) {
    CarMeshBuilder m;
    const Color rim = look.trim * 0.55f;
    for (int i = 0; i < kRimSegments; ++i) {
        // `a` runs round the rim and `b` round the tube. Neighbouring facets compute their shared
        // edge from the same integer, so they meet exactly.
        const float a0 = 2.0f * kPi * static_cast<float>(i) / kRimSegments;
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / kRimSegments;
        for (int k = 0; k < kTubeSegments; ++k) {
            const float b0 = 2.0f * kPi * static_cast<float>(k) / kTubeSegments;
            const float b1 = 2.0f * kPi * static_cast<float>(k + 1) / kTubeSegments;
            const auto at = [](float a, float b) {
                const Vector3 dir(std::cos(a), std::sin(a), 0.0f);
                return dir * (kRimRadius + kRimTube * std::cos(b)) +
                       Vector3(0.0f, 0.0f, kRimTube * std::sin(b));
            };
            const float am = (a0 + a1) * 0.5f, bm = (b0 + b1) * 0.5f;
            // Direction at the facet's middle; Quad uses it only to choose the winding.
            const Vector3 normal =
                Vector3(std::cos(am), std::sin(am), 0.0f) * std::cos(bm) + Vector3(0, 0, std::sin(bm));
            m.Quad(at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1), rim, normal);
        }
    }
    // Three spokes (left, right, down) and the hub.
    for (const float angle : {0.0f, 180.0f, 270.0f}) {
        // Turning about z carries the spoke's x axis to its angle. Centre 0.55 and half length
        // 0.45 of the radius reach from 0.1, inside the hub, to 1.0, the tube's centre line.
        const Quaternion q = AngleAxis(angle, kVectorForward);
        m.Block(q * Vector3(kRimRadius * 0.55f, 0.0f, 0.01f), {kRimRadius * 0.45f, 0.022f, 0.008f}, q, rim);
    }
    m.Block({0.0f, 0.0f, 0.015f}, {0.055f, 0.045f, 0.025f}, kQuaternionIdentity, look.trim * 0.8f);
    return m.Build();
}
