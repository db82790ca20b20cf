#include "world/car_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/core/type_registry.h"
#include "platform/math/mathf.h"

using namespace platform;

namespace {

// Proportions of a small hatchback, as shares of the length (z) and the height (y). They put
// the windscreen at about 27 degrees, the hatch at about 50, a short tail and a long roof.
struct Knot {
    float zShare;  ///< from the rear (0) to the front (1)
    float yShare;  ///< from the underside (0) to the roof (1)
};
constexpr Knot kProfile[] = {
    {0.0075f, 0.29f},  // rear bumper top
    {0.03f, 0.55f},    // top of the upright tail, where the hatch starts to lean
    {0.115f, 0.79f},   // halfway up the hatch: keeps it straight
    {0.19f, 0.945f},   // roof's rear edge, the hatch's top
    {0.235f, 0.962f},  // just ahead of it: a tight bend from roof to hatch
    {0.5125f, 0.98f},  // roof's front edge, the windscreen's top
    {0.73f, 0.56f},    // cowl, the windscreen's base
    {0.975f, 0.50f},   // hood's leading edge
    {0.9925f, 0.30f},  // front bumper top
};
constexpr float kBeltFrontShare = 0.56f;  // belt at the cowl (height share)
constexpr float kBeltRearShare = 0.60f;   // belt at the hatch's top (height share)
constexpr float kRoofInset = 0.17f;       // roof edge inside the body's side (m)
constexpr float kSideTuck = 0.04f;        // share of the half-width lost from the shoulder line to the sill
constexpr float kShoulderTuck = 0.025f;   // share lost from the shoulder line up to the belt
constexpr float kShoulderBelowBelt = 0.11f;  // m
constexpr float kCrown = 0.022f;             // rise of roof and hood toward the centre line (m)
constexpr float kNoseBulge = 0.035f;         // nose and tail bowed out toward the centre line (m)
constexpr float kCabinBow = 0.012f;          // side windows bowed out (m)
constexpr float kNoseRound = 0.5f;           // plan: length over which the nose rounds in (m)
constexpr float kTailRound = 0.3f;           // plan: length over which the tail rounds in (m)
constexpr float kRoundPower = 3.0f;     // plan: superellipse power of those corners (2 round, ∞ square)
constexpr float kOverhangRise = 0.05f;  // underside rising under the bumpers (m)
constexpr float kArchGap = 0.05f;       // arch radius over the tyre's (m)
constexpr int kProfileSamples = 400;
constexpr float kStationSpacing = 0.06f;  // m along the profile

float Smooth(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// Half-width share of a rounded corner `into` metres into a rounding `length` long.
float Superellipse(float into, float length) {
    if (into <= 0.0f) return 1.0f;
    const float q = std::min(1.0f, into / length);
    return std::pow(std::max(0.0f, 1.0f - std::pow(q, kRoundPower)), 1.0f / kRoundPower);
}

}  // namespace

CarShape::CarShape(const CarDimensions& d) : d_(d) {
    for (const Knot& k : kProfile) {
        knots_.push_back({zRear() + k.zShare * d_.length, yBottom() + k.yShare * d_.height});
    }
    knots_[kRoofFrontKnot].y = yTop() - kCrown;  // with the crown the roof's centre reaches the top
    // Monotone cubic (Fritsch–Carlson): smooth, and never overshooting a knot, so the roof
    // stays flat and the hood never bulges above the cowl.
    const std::size_t n = knots_.size();
    std::vector<float> secant(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        secant[i] = (knots_[i + 1].y - knots_[i].y) / (knots_[i + 1].x - knots_[i].x);
    }
    tangents_.assign(n, 0.0f);
    tangents_.front() = secant.front();
    tangents_.back() = secant.back();
    for (std::size_t i = 1; i + 1 < n; ++i) {
        tangents_[i] = secant[i - 1] * secant[i] <= 0.0f ? 0.0f : (secant[i - 1] + secant[i]) * 0.5f;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (secant[i] == 0.0f) {
            tangents_[i] = tangents_[i + 1] = 0.0f;
            continue;
        }
        const float a = tangents_[i] / secant[i], b = tangents_[i + 1] / secant[i];
        const float h = a * a + b * b;
        if (h > 9.0f) {
            const float s = 3.0f / std::sqrt(h);
            tangents_[i] = s * a * secant[i];
            tangents_[i + 1] = s * b * secant[i];
        }
    }
    // Behind, the cabin side ends where the hatch drops below the belt.
    float lo = zTail(), hi = zRoofRear();
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (Top(mid) > Belt(mid) ? hi : lo) = mid;
    }
    zCabinRear_ = hi;
}

float CarShape::archRadius() const { return d_.wheelRadius + kArchGap; }

float CarShape::Top(float z) const {
    z = std::clamp(z, knots_.front().x, knots_.back().x);
    std::size_t i = 0;
    while (i + 2 < knots_.size() && z > knots_[i + 1].x) ++i;
    const Vector2 a = knots_[i], b = knots_[i + 1];
    const float h = b.x - a.x, t = (z - a.x) / h;
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * h * tangents_[i] + (-2 * t3 + 3 * t2) * b.y +
           (t3 - t2) * h * tangents_[i + 1];
}

float CarShape::Slope(float z) const {
    constexpr float e = 1e-3f;
    return (Top(z + e) - Top(z - e)) / (2.0f * e);
}

float CarShape::Belt(float z) const {
    const float t = InverseLerp(zRoofRear(), zCowl(), z);
    return yBottom() + d_.height * Lerp(kBeltRearShare, kBeltFrontShare, t);
}

float CarShape::Bottom(float z) const {
    const float front = Smooth(frontAxleZ() + archRadius(), zFront(), z);
    const float rear = Smooth(rearAxleZ() - archRadius(), zRear(), z);
    return yBottom() + kOverhangRise * std::max(front, rear);
}

float CarShape::PlanHalfWidth(float z) const {
    const float nose = Superellipse(z - (zFront() - kNoseRound), kNoseRound);
    const float tail = Superellipse((zRear() + kTailRound) - z, kTailRound);
    return d_.width * 0.5f * nose * tail;
}

// Widest at the shoulder line a little under the belt; below it the side curves in to the
// sill, above it it leans in straight to the belt, which leaves a crease along the car.
float CarShape::SideHalfWidth(float z, float y) const {
    const float lo = Bottom(z), hi = Belt(z);
    const float shoulder = std::max(lo + 1e-3f, hi - kShoulderBelowBelt);
    float tuck = 0.0f;
    if (y < shoulder) {
        const float q = std::min(1.0f, (shoulder - y) / (shoulder - lo));
        tuck = kSideTuck * q * q;
    } else {
        tuck = kShoulderTuck * std::min(1.0f, (y - shoulder) / std::max(1e-3f, hi - shoulder));
    }
    return PlanHalfWidth(z) * (1.0f - tuck);
}

float CarShape::ColumnTop(float z) const { return std::min(Top(z), Belt(z)); }

float CarShape::EdgeHalfWidth(float z) const {
    const float share = Clamp01((Top(z) - Belt(z)) / (yTop() - Belt(z)));
    const float roof = d_.width * 0.5f - kRoofInset;
    return Lerp(SideHalfWidth(z, ColumnTop(z)), std::min(roof, PlanHalfWidth(z)), share);
}

float CarShape::ZAtTop(float y, float lo, float hi) const {
    const bool rising = Top(hi) > Top(lo);
    for (int i = 0; i < 40; ++i) {
        const float mid = (lo + hi) * 0.5f;
        ((Top(mid) < y) == rising ? lo : hi) = mid;
    }
    return (lo + hi) * 0.5f;
}

Vector3 CarShape::TopShell(float z, float c) const {
    const float u = 2.0f * c - 1.0f;
    const float across = 1.0f - u * u;
    const float slope = Slope(z);
    const float flat = 1.0f / (1.0f + slope * slope);  // 1 on the roof, near 0 on the nose's face
    const float bulge = kNoseBulge * (1.0f - flat) * across * (z > 0.0f ? 1.0f : -1.0f);
    return {u * EdgeHalfWidth(z), Top(z) + kCrown * flat * across, z + bulge};
}

Vector3 CarShape::LowerSide(float side, float z, float b) const {
    float y = Lerp(Bottom(z), ColumnTop(z), b);
    // Points below an arch's rim rise onto it: the panel's lower edge follows the arch, and
    // the opening reaches down past the sill.
    for (const float axle : {frontAxleZ(), rearAxleZ()}) {
        const float dz = z - axle;
        if (std::abs(dz) >= archRadius()) continue;
        const float rim = d_.wheelCenterY + std::sqrt(archRadius() * archRadius() - dz * dz);
        y = std::max(y, rim);
    }
    return {side * SideHalfWidth(z, y), y, z};
}

Vector3 CarShape::CabinSide(float side, float z, float t) const {
    const float belt = Belt(z);
    const float top = std::max(belt, Top(z));
    const float x = Lerp(SideHalfWidth(z, belt), EdgeHalfWidth(z), t) + kCabinBow * 4.0f * t * (1.0f - t);
    return {side * x, Lerp(belt, top, t), z};
}

std::vector<float> CarShape::Stations(std::vector<float> extra) const {
    std::vector<Vector2> samples;
    std::vector<float> along{0.0f};
    for (int i = 0; i <= kProfileSamples; ++i) {
        const float z = Lerp(zTail(), zNose(), static_cast<float>(i) / kProfileSamples);
        samples.push_back({z, Top(z)});
        if (i > 0) along.push_back(along.back() + glm::length(samples[i] - samples[i - 1]));
    }
    const int count = std::max(2, static_cast<int>(std::lround(along.back() / kStationSpacing)));
    std::vector<float> lines = std::move(extra);
    std::size_t k = 0;
    for (int i = 0; i <= count; ++i) {
        const float s = along.back() * static_cast<float>(i) / static_cast<float>(count);
        while (k + 1 < along.size() && along[k + 1] < s) ++k;
        const float f = k + 1 < along.size() ? InverseLerp(along[k], along[k + 1], s) : 0.0f;
        const float z = k + 1 < samples.size() ? Lerp(samples[k].x, samples[k + 1].x, f) : samples[k].x;
        // Even lines near a forced one would make slivers: the forced one wins.
        const bool near = std::any_of(lines.begin(), lines.end(),
                                      [&](float e) { return std::abs(e - z) < kStationSpacing * 0.3f; });
        if (!near) lines.push_back(z);
    }
    lines.push_back(zTail());
    lines.push_back(zNose());
    std::sort(lines.begin(), lines.end());
    lines.erase(
        std::unique(lines.begin(), lines.end(), [](float a, float b) { return std::abs(a - b) < 1e-4f; }),
        lines.end());
    return lines;
}

KAVO_REGISTER_RECORD(CarDimensions) {
    KAVO_FIELD(length);
    KAVO_FIELD(width);
    KAVO_FIELD(height);
    KAVO_FIELD(bottom);
    KAVO_FIELD(wheelbase);
    KAVO_FIELD(wheelbaseCenter);
    KAVO_FIELD(track);
    KAVO_FIELD(wheelRadius);
    KAVO_FIELD(wheelWidth);
    KAVO_FIELD(wheelCenterY);
}
