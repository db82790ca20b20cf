#include "world/car_wheel_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "world/car_mesh_builder.h"

using namespace platform;

namespace {

constexpr int kSegmentsPerSpoke = 6;  // around the wheel, per spoke and gap
constexpr int kSpokeSegments = 2;     // of those, the spoke's share
constexpr float kRimShare = 0.64f;    // rim radius over tyre radius (a 15-16 inch rim on a 0.32 m tyre)
constexpr float kShoulder = 0.035f;   // tyre shoulder (m)
constexpr float kLip = 0.018f;        // rim lip (m)
constexpr float kSpokeDepth = 0.03f;  // spokes behind the tyre's outer face (m)
constexpr float kGapDepth = 0.1f;     // the dark disc behind the spokes (m)
constexpr float kHubShare = 0.28f;    // hub radius over rim radius
const Color kDark{0.05f, 0.05f, 0.055f, 1.0f};

}  // namespace

std::shared_ptr<Mesh> BuildCarWheel(const CarWheelLook& look, float outerSide) {
    const int n = std::max(3, look.spokes) * kSegmentsPerSpoke;
    const float r = look.radius, half = look.width * 0.5f, rim = r * kRimShare, hub = rim * kHubShare;
    const float s = outerSide < 0.0f ? -1.0f : 1.0f;
    const auto at = [s](float x, float radius, float angle) {
        return Vector3(s * x, radius * std::cos(angle), radius * std::sin(angle));
    };
    const auto radial = [](float angle) { return Vector3(0.0f, std::cos(angle), std::sin(angle)); };
    const Vector3 out(s, 0.0f, 0.0f);
    CarMeshBuilder m;
    // Tyre: a profile from the inner bead over the tread to the outer bead, swept round.
    const Vector2 profile[] = {{-half, rim},
                               {-half, r - kShoulder},
                               {-half + kShoulder * 0.6f, r},
                               {half - kShoulder * 0.6f, r},
                               {half, r - kShoulder},
                               {half, rim}};
    for (int i = 0; i < n; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(n);
        const float mid = (a0 + a1) * 0.5f;
        for (int k = 0; k + 1 < 6; ++k) {
            const Vector2 p = profile[k], q = profile[k + 1];
            const Vector2 normal(-(q.y - p.y), q.x - p.x);  // in (x, radius): outward from the tyre's body
            const Vector3 hint = Vector3(s * normal.x, 0.0f, 0.0f) + radial(mid) * normal.y;
            m.Quad(at(p.x, p.y, a0), at(q.x, q.y, a0), at(q.x, q.y, a1), at(p.x, p.y, a1), look.tyre, hint);
        }
        // Rim: the lip's face, the barrel seen through the gaps, spokes or the dark disc.
        const float face = half - kSpokeDepth, deep = half - kGapDepth, inner = rim - kLip;
        m.Quad(at(half, rim, a0), at(half, inner, a0), at(half, inner, a1), at(half, rim, a1), look.rim, out);
        m.Quad(at(half, inner, a0), at(deep, inner, a0), at(deep, inner, a1), at(half, inner, a1),
               look.rim * 0.6f, -radial(mid));
        m.Quad(at(face, 0.0f, a0), at(face, hub, a0), at(face, hub, a1), at(face, 0.0f, a1), look.rim, out);
        const bool spoke = i % kSegmentsPerSpoke < kSpokeSegments;
        if (spoke) {
            m.Quad(at(face, hub, a0), at(half - kLip, inner, a0), at(half - kLip, inner, a1),
                   at(face, hub, a1), look.rim, out);
            m.Quad(at(half - kLip, inner, a0), at(half, inner, a0), at(half, inner, a1),
                   at(half - kLip, inner, a1), look.rim, out);
        } else {
            m.Quad(at(deep, hub, a0), at(deep, inner, a0), at(deep, inner, a1), at(deep, hub, a1), kDark,
                   out);
        }
        // Spoke sides where a spoke meets a gap.
        const bool nextSpoke = (i + 1) % kSegmentsPerSpoke < kSpokeSegments;
        if (spoke != nextSpoke) {
            const Vector3 side = glm::cross(out, radial(a1)) * (spoke ? 1.0f : -1.0f) * s;
            m.Quad(at(face, hub, a1), at(half - kLip, inner, a1), at(deep, inner, a1), at(deep, hub, a1),
                   look.rim * 0.8f, side);
        }
        if (!spoke || !nextSpoke) {
            // The hub's edge, seen beside a gap.
            m.Quad(at(face, hub, a0), at(deep, hub, a0), at(deep, hub, a1), at(face, hub, a1),
                   look.rim * 0.8f, radial(mid));
        }
        // Closes the wheel from behind.
        m.Quad(at(-half + 0.01f, 0.0f, a0), at(-half + 0.01f, rim, a0), at(-half + 0.01f, rim, a1),
               at(-half + 0.01f, 0.0f, a1), kDark, -out);
    }
    return m.Build();
}
