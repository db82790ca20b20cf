#include "world/car_body_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "world/car_mesh_builder.h"

using namespace platform;

namespace {

using Surface = CarMeshBuilder::Surface;
using Hole = CarMeshBuilder::Hole;

const Color kPaint{1.0f, 1.0f, 1.0f, 1.0f};
const Color kUnpainted{0.09f, 0.09f, 0.10f, 1.0f};
// Faces look away from this point inside the cabin.
constexpr float kInsideHeight = 0.35f;  // share of the height above the underside

constexpr int kAcrossLines = 16;          // top shell, left to right
constexpr int kLowerSideLines = 11;       // lower side, sill to belt
constexpr int kCabinSideLines = 8;        // cabin side, belt to roof
constexpr float kSill = 0.13f;            // m of sill below the doors
constexpr float kWindowLow = 0.1f;        // cabin side: share of the height below the side windows
constexpr float kWindowHigh = 0.86f;      // cabin side: share of the height below the roof's edge frame
constexpr float kPillar = 0.05f;          // half the B-pillar's width, and the frames' margins (m)
constexpr float kScreenFrame = 0.06f;     // windscreen and hatch glass: share of the width left as frame
constexpr float kGlassAboveBelt = 0.07f;  // hatch glass starts this far above the belt (m)
constexpr float kShutGap = 0.005f;
constexpr float kHandleFromEdge = 0.12f;   // door handle ahead of the door's rear edge (m)
constexpr float kHandleBelowBelt = 0.07f;  // m    // gap round the opening panels, so their outlines show (m)

std::vector<float> Sorted(std::vector<float> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }),
            v.end());
    return v;
}

std::vector<float> With(std::vector<float> lines, std::initializer_list<float> extra) {
    lines.insert(lines.end(), extra);
    return Sorted(std::move(lines));
}

// Where the panels are cut, in the car's frame.
struct PanelLines {
    float frontDoorFront, pillarB, rearDoorRear;  ///< z (m)
    float sillShare;                              ///< lower side: b of the doors' bottom edge
    float frontWindowFront, frontWindowRear, rearWindowFront, rearWindowRear;  ///< z (m)
    float screenLow, screenHigh;                                               ///< windscreen glass, z (m)
    float hatchGlassLow, hatchGlassHigh;                                       ///< hatch glass, z (m)
    std::vector<float> stations, across, up, cabinUp;
};

PanelLines Lines(const CarShape& s) {
    PanelLines p;
    p.frontDoorFront = std::min(s.frontAxleZ() - s.archRadius() - 0.06f, s.zCowl() - 0.03f);
    p.pillarB = s.dimensions().wheelbaseCenter - 0.22f;
    p.rearDoorRear = s.rearAxleZ() + s.archRadius() * 0.45f;
    p.sillShare = kSill / (s.Belt(p.pillarB) - s.Bottom(p.pillarB));
    p.frontWindowFront = s.zCowl() - 0.06f;
    p.frontWindowRear = p.pillarB + kPillar;
    p.rearWindowFront = p.pillarB - kPillar;
    p.rearWindowRear = p.rearDoorRear + kPillar;
    p.screenLow = s.zRoofFront() + kPillar;
    p.screenHigh = s.zCowl() - kPillar;
    p.hatchGlassLow = s.ZAtTop(s.Belt(s.zCabinRear()) + kGlassAboveBelt, s.zTailLamp(), s.zRoofRear());
    p.hatchGlassHigh = s.zRoofRear() - kPillar * 0.6f;
    p.stations =
        s.Stations({p.frontDoorFront, p.pillarB, p.rearDoorRear, p.frontWindowFront, p.frontWindowRear,
                    p.rearWindowFront, p.rearWindowRear, p.screenLow, p.screenHigh, p.hatchGlassLow,
                    p.hatchGlassHigh, s.zRoofRear(), s.zCowl(), s.zHoodFront(), s.zCabinRear()});
    p.across = With(CarMeshBuilder::Lines(0.0f, 1.0f, kAcrossLines), {kScreenFrame, 1.0f - kScreenFrame});
    p.up = With(CarMeshBuilder::Lines(0.0f, 1.0f, kLowerSideLines), {p.sillShare});
    p.cabinUp = With(CarMeshBuilder::Lines(0.0f, 1.0f, kCabinSideLines), {kWindowLow, kWindowHigh});
    return p;
}

Vector3 Inside(const CarShape& s) {
    return {0.0f, s.yBottom() + kInsideHeight * s.dimensions().height, 0.0f};
}

Surface Top(const CarShape& s) {
    return [&s](float z, float c) { return s.TopShell(z, c); };
}
Surface Lower(const CarShape& s, float side) {
    return [&s, side](float z, float b) { return s.LowerSide(side, z, b); };
}
Surface Cabin(const CarShape& s, float side) {
    return [&s, side](float z, float t) { return s.CabinSide(side, z, t); };
}

void TopPart(CarMeshBuilder& m, const CarShape& s, const PanelLines& p, float z0, float z1,
             const std::vector<Hole>& holes = {}, float inset = 0.0f) {
    m.Patch(Top(s), CarMeshBuilder::Within(p.stations, z0, z1),
            CarMeshBuilder::Within(p.across, inset, 1.0f - inset), kPaint, Inside(s), holes);
}

void LowerPart(CarMeshBuilder& m, const CarShape& s, const PanelLines& p, float side, float z0, float z1,
               float b0, float b1, const Color& color = kPaint) {
    m.Patch(Lower(s, side), CarMeshBuilder::Within(p.stations, z0, z1), CarMeshBuilder::Within(p.up, b0, b1),
            color, Inside(s));
}

// The dark inside of an arch, over the tyre, from the body's side in to the wheel's inner face.
void ArchLiner(CarMeshBuilder& m, const CarShape& s, float side, float axle) {
    const CarDimensions& d = s.dimensions();
    const float low = std::asin(std::clamp((s.yBottom() - d.wheelCenterY) / s.archRadius(), -1.0f, 1.0f));
    const float inner = d.track * 0.5f - d.wheelWidth * 0.5f - 0.05f;
    const Surface liner = [&s, side, axle, inner, &d](float angle, float across) {
        const float z = axle + std::cos(angle) * s.archRadius();
        const float y = d.wheelCenterY + std::sin(angle) * s.archRadius();
        const float outer = s.SideHalfWidth(z, y) - 0.005f;
        return Vector3(side * Lerp(inner, outer, across), y, z);
    };
    // Faces toward the wheel: the inside point is outside the arch, above it.
    m.Patch(liner, CarMeshBuilder::Lines(low, kPi - low, 12), CarMeshBuilder::Lines(0.0f, 1.0f, 1),
            kUnpainted, {side * inner, d.wheelCenterY - 2.0f, axle});
}

void Underside(CarMeshBuilder& m, const CarShape& s, const PanelLines& p) {
    const Surface floor = [&s](float z, float c) {
        const float y = s.Bottom(z) + 0.01f;
        return Vector3((2.0f * c - 1.0f) * s.SideHalfWidth(z, y), y, z);
    };
    m.Patch(floor, CarMeshBuilder::Within(p.stations, s.zTail(), s.zNose()),
            CarMeshBuilder::Lines(0.0f, 1.0f, 1), kUnpainted, {0.0f, s.yTop(), 0.0f});
}

// The grille: a dark plate on the nose between the lamps.
void Grille(CarMeshBuilder& m, const CarShape& s) {
    const float top = s.Top(s.zHoodFront()), bottom = s.Top(s.zNose());
    const float z0 = s.ZAtTop(Lerp(bottom, top, 0.2f), s.zHoodFront(), s.zNose());
    const float z1 = s.ZAtTop(Lerp(bottom, top, 0.7f), s.zHoodFront(), s.zNose());
    m.Patch(CarMeshBuilder::Lifted(Top(s), 0.003f, Inside(s)), CarMeshBuilder::Lines(z1, z0, 3),
            CarMeshBuilder::Lines(0.33f, 0.67f, 6), kUnpainted, Inside(s));
}

// A bumper: a band wrapped round the nose or the tail on the plan's rounded outline, with
// lips turned in at its top and bottom so no gap shows above it.
std::shared_ptr<Mesh> Bumper(const CarShape& s, bool front) {
    constexpr float kPower = 3.0f;  // matches the plan's corners
    const CarDimensions& d = s.dimensions();
    const float round = front ? 0.5f : 0.3f;
    const float z0 = front ? s.zFront() - round : s.zRear() + round;
    const float dir = front ? 1.0f : -1.0f;
    const float archEdge = (front ? s.frontAxleZ() : s.rearAxleZ()) + dir * (s.archRadius() + 0.02f);
    const float reach = std::clamp((archEdge - z0) * dir / round, 0.0f, 1.0f);
    const float maxAngle = std::acos(std::pow(reach, kPower * 0.5f));
    const float yHigh = front ? s.Top(s.zNose()) : s.Top(s.zTail());
    const float yLow = s.Bottom(front ? s.zFront() : s.zRear()) + 0.01f;
    const auto plan = [&](float angle) {
        const float sn = std::sin(angle), cs = std::abs(std::cos(angle));
        const float x = d.width * 0.5f * (sn < 0 ? -1.0f : 1.0f) * std::pow(std::abs(sn), 2.0f / kPower);
        return Vector2(x, z0 + dir * round * std::pow(cs, 2.0f / kPower));
    };
    // Cross-section: (outward offset m, height share from top to bottom).
    const Vector2 section[] = {{-0.06f, 0.0f},  {0.0f, 0.0f}, {0.016f, 0.3f},
                               {0.016f, 0.65f}, {0.0f, 1.0f}, {-0.06f, 1.0f}};
    const Surface band = [&](float angle, float v) {
        const int i = std::clamp(static_cast<int>(v), 0, 4);
        const Vector2 sec = glm::mix(section[i], section[i + 1], v - static_cast<float>(i));
        const Vector2 p = plan(angle);
        const Vector2 tangent = plan(angle + 1e-3f) - plan(angle - 1e-3f);
        Vector2 normal = glm::normalize(Vector2(tangent.y, -tangent.x));
        if (glm::dot(normal, p - Vector2(0.0f, z0 - dir)) < 0.0f) normal = -normal;
        const Vector2 at = p + normal * sec.x;
        return Vector3(at.x, Lerp(yHigh, yLow, sec.y), at.y);
    };
    CarMeshBuilder m;
    m.Patch(band, CarMeshBuilder::Lines(-maxAngle, maxAngle, 28), CarMeshBuilder::Lines(0.0f, 5.0f, 10),
            kPaint, {0.0f, (yHigh + yLow) * 0.5f, z0 - dir * 0.3f});
    return m.Build();
}

}  // namespace

CarBodyMeshes BuildCarBody(const CarShape& s) {
    const PanelLines p = Lines(s);
    const float f = kScreenFrame;
    CarBodyMeshes out;
    CarMeshBuilder m;

    // Shell: roof and windscreen frame, nose, lower sides round the doors, cabin sides.
    TopPart(m, s, p, s.zRoofRear(), s.zCowl(), {{p.screenLow, p.screenHigh, f, 1.0f - f}});
    TopPart(m, s, p, s.zHoodFront(), s.zNose());
    const std::vector<Hole> windows{{p.frontWindowRear, p.frontWindowFront, kWindowLow, kWindowHigh},
                                    {p.rearWindowRear, p.rearWindowFront, kWindowLow, kWindowHigh}};
    for (const float side : {-1.0f, 1.0f}) {
        // A dark band along the sills joins the bumpers and keeps the car looking low.
        LowerPart(m, s, p, side, p.frontDoorFront, s.zNose(), p.sillShare, 1.0f);
        LowerPart(m, s, p, side, s.zTail(), p.rearDoorRear, p.sillShare, 1.0f);
        LowerPart(m, s, p, side, s.zTail(), s.zNose(), 0.0f, p.sillShare, kUnpainted);
        // Cabin side in three: behind the B-pillar, the pillar itself in black, ahead of it.
        const float b0 = p.pillarB - kPillar, b1 = p.pillarB + kPillar;
        m.Patch(Cabin(s, side), CarMeshBuilder::Within(p.stations, s.zCabinRear(), b0), p.cabinUp, kPaint,
                Inside(s), windows);
        const std::vector<float> pillarZ = CarMeshBuilder::Within(p.stations, b0, b1);
        m.Patch(Cabin(s, side), pillarZ, CarMeshBuilder::Within(p.cabinUp, 0.0f, kWindowLow), kPaint,
                Inside(s));
        m.Patch(Cabin(s, side), pillarZ, CarMeshBuilder::Within(p.cabinUp, kWindowLow, kWindowHigh),
                kUnpainted, Inside(s));
        m.Patch(Cabin(s, side), pillarZ, CarMeshBuilder::Within(p.cabinUp, kWindowHigh, 1.0f), kPaint,
                Inside(s));
        m.Patch(Cabin(s, side), CarMeshBuilder::Within(p.stations, b1, s.zCowl()), p.cabinUp, kPaint,
                Inside(s), windows);
        ArchLiner(m, s, side, s.frontAxleZ());
        ArchLiner(m, s, side, s.rearAxleZ());
    }
    Underside(m, s, p);
    Grille(m, s);
    out.body = m.Build();

    // The opening panels stand a shut gap clear of the shell and of each other.
    const float g = kShutGap;
    const float acrossGap = g / (2.0f * s.dimensions().width * 0.5f);
    TopPart(m, s, p, s.zCowl() + g, s.zHoodFront() - g, {}, acrossGap);
    out.hood = m.Build();
    TopPart(m, s, p, s.zTail(), s.zRoofRear() - g, {{p.hatchGlassLow, p.hatchGlassHigh, f, 1.0f - f}},
            acrossGap);
    out.trunk = m.Build();

    const float doorZ[2][2] = {{p.pillarB + g * 0.5f, p.frontDoorFront - g},
                               {p.rearDoorRear + g, p.pillarB - g * 0.5f}};
    const float upGap = g / (s.Belt(p.pillarB) - s.Bottom(p.pillarB));
    for (int i = 0; i < 4; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        LowerPart(m, s, p, side, doorZ[i / 2][0], doorZ[i / 2][1], p.sillShare + upGap, 1.0f - upGap * 0.5f);
        // Handle: a dark grip near the door's rear edge, under the belt.
        const float handleZ = doorZ[i / 2][0] + kHandleFromEdge;
        const float handleY = s.Belt(handleZ) - kHandleBelowBelt;
        const Vector3 at(side * (s.SideHalfWidth(handleZ, handleY) + 0.004f), handleY, handleZ);
        m.Block(at, {0.008f, 0.012f, 0.06f}, kQuaternionIdentity, kUnpainted);
        out.doors[i] = m.Build();
    }
    out.bumperFront = Bumper(s, true);
    out.bumperRear = Bumper(s, false);

    // Glass fills the openings left in the shell, flush with it.
    const std::vector<float> glassAcross = CarMeshBuilder::Lines(f, 1.0f - f, 4);
    m.Patch(Top(s), CarMeshBuilder::Lines(p.screenLow, p.screenHigh, 4), glassAcross, kPaint, Inside(s));
    m.Patch(Top(s), CarMeshBuilder::Lines(p.hatchGlassLow, p.hatchGlassHigh, 4), glassAcross, kPaint,
            Inside(s));
    const std::vector<float> glassUp = CarMeshBuilder::Lines(kWindowLow, kWindowHigh, 1);
    for (const float side : {-1.0f, 1.0f}) {
        m.Patch(Cabin(s, side), CarMeshBuilder::Within(p.stations, p.frontWindowRear, p.frontWindowFront),
                glassUp, kPaint, Inside(s));
        m.Patch(Cabin(s, side), CarMeshBuilder::Within(p.stations, p.rearWindowRear, p.rearWindowFront),
                glassUp, kPaint, Inside(s));
    }
    out.windows = m.Build();
    return out;
}

std::vector<CarLens> BuildCarLenses(const CarShape& s) {
    struct Placement {
        const char* name;
        bool rear;
        float y0, y1;  ///< height shares of the nose's face (front) or the tail's (rear)
        float c0, c1;  ///< across the top shell, left lamp
    };
    // Mirrored pairs: the left lamp's c range, the right one takes 1 − c.
    const Placement places[] = {
        {"HeadLight", false, 0.45f, 0.92f, 0.08f, 0.30f},
        {"Indicator_F", false, 0.45f, 0.92f, 0.025f, 0.075f},
        {"BrakeLight", true, 0.3f, 0.8f, 0.02f, 0.19f},
        {"Indicator_R", true, 0.8f, 0.98f, 0.02f, 0.19f},
        {"ReverseLight", true, 0.3f, 0.55f, 0.195f, 0.25f},
    };
    // The tail's face: from the bumper's top to the belt at the hatch.
    const float tailLow = s.Top(s.zTail()), tailHigh = s.Belt(s.zCabinRear()) + 0.05f;
    const float noseLow = s.Top(s.zNose()), noseHigh = s.Top(s.zHoodFront());
    std::vector<CarLens> lenses;
    const Surface lifted = CarMeshBuilder::Lifted(Top(s), 0.004f, Inside(s));
    for (const Placement& at : places) {
        const float lo = at.rear ? Lerp(tailLow, tailHigh, at.y0) : Lerp(noseLow, noseHigh, at.y0);
        const float hi = at.rear ? Lerp(tailLow, tailHigh, at.y1) : Lerp(noseLow, noseHigh, at.y1);
        const float za =
            at.rear ? s.ZAtTop(lo, s.zTail(), s.zRoofRear()) : s.ZAtTop(lo, s.zHoodFront(), s.zNose());
        const float zb =
            at.rear ? s.ZAtTop(hi, s.zTail(), s.zRoofRear()) : s.ZAtTop(hi, s.zHoodFront(), s.zNose());
        for (const bool right : {false, true}) {
            CarMeshBuilder m;
            const float c0 = right ? 1.0f - at.c1 : at.c0, c1 = right ? 1.0f - at.c0 : at.c1;
            m.Patch(lifted, CarMeshBuilder::Lines(std::min(za, zb), std::max(za, zb), 4),
                    CarMeshBuilder::Lines(c0, c1, 6), kPaint, Inside(s));
            CarLens lens;
            lens.mesh = m.Build();
            lens.rear = at.rear;
            lens.centre = lens.mesh->bounds().center;
            for (Vector3& v : lens.mesh->vertices) v -= lens.centre;
            lens.mesh->MarkChanged();
            const std::string base = at.name;
            if (base.back() == 'F' || base.back() == 'R') {
                lens.name = base + (right ? "R" : "L");  // Indicator_FL, Indicator_RR…
            } else {
                lens.name = base + (right ? "_R" : "_L");
            }
            lenses.push_back(std::move(lens));
        }
    }
    return lenses;
}
