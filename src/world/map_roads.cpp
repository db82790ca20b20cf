// The map's roads: asphalt ribbons along the planned centre lines (one mesh and one collider
// for the highway, one for every street and pad), with painted lines as a mesh of their own.

#include <algorithm>
#include <cmath>

#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "world/map_layout.h"
#include "world/map_objects.h"
#include "world/world_map.h"

using namespace platform;
using namespace world;

namespace {

// Paint lies this far above the asphalt so it never flickers into it (m).
constexpr float kPaintLift = 0.02f;
// The side faces under a road's edges reach this far down, into the ground (m).
constexpr float kSkirtDepth = 0.4f;
constexpr float kLineWidth = 0.15f;   ///< m, lane and edge lines
constexpr float kDashLength = 3.0f;   ///< m
constexpr float kDashPeriod = 12.0f;  ///< m, a dash and its gap
constexpr float kCentreGap = 0.15f;   ///< m between the two centre lines
constexpr float kRailOffset = 0.8f;   ///< m from the asphalt's edge to the guard rail
constexpr float kRailLow = 0.45f;     ///< m, bottom of the rail band
constexpr float kRailHigh = 0.8f;     ///< m, its top

Vector3 RightOf(const Vector3& from, const Vector3& to) {
    const Vector3 f = glm::normalize(to - from);
    return {f.z, 0.0f, -f.x};
}

std::vector<Station> Stations(const std::vector<Vector3>& points, bool closed) {
    std::vector<Station> out;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const bool first = i == 0, last = i + 1 == n;
        const Vector3& prev = first ? (closed ? points[n - 1] : points[i]) : points[i - 1];
        const Vector3& next = last ? (closed ? points[0] : points[i]) : points[i + 1];
        Vector3 right;
        if (&prev == &points[i]) {
            right = RightOf(points[i], next);
        } else if (&next == &points[i]) {
            right = RightOf(prev, points[i]);
        } else {
            const Vector3 a = RightOf(prev, points[i]), b = RightOf(points[i], next);
            const Vector3 mid = glm::normalize(a + b);
            right = mid / std::max(0.5f, glm::dot(mid, a));  // mitre: keep the width across a bend
        }
        out.push_back({points[i], right});
    }
    if (closed && !out.empty()) out.push_back(out.front());
    return out;
}

// The same path resampled every `step` metres (for dashes).
std::vector<Station> Resample(const std::vector<Station>& stations, float step) {
    std::vector<Station> out;
    float carried = 0.0f;
    for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
        const Station& a = stations[i];
        const Station& b = stations[i + 1];
        const float length = glm::length(b.point - a.point);
        float s = carried;
        for (; s < length; s += step) {
            const float t = s / length;
            out.push_back(
                {a.point + (b.point - a.point) * t, glm::normalize(a.right + (b.right - a.right) * t)});
        }
        carried = s - length;
    }
    return out;
}

// A flat strip between offsets `left` and `right` from the stations' points, at height y.
void AddStrip(MeshBatch& batch, const std::vector<Station>& s, float from, float to, float y, int every = 1,
              int dashes = 0) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (every > 1 && static_cast<int>(i % static_cast<std::size_t>(every)) >= dashes) continue;
        const Vector3 lift{0.0f, y, 0.0f};
        batch.AddFace({s[i].point + s[i].right * from + lift, s[i + 1].point + s[i + 1].right * from + lift,
                       s[i + 1].point + s[i + 1].right * to + lift, s[i].point + s[i].right * to + lift},
                      {0, 1, 0}, {1, 1, 1, 1});
    }
}

void AddLine(MeshBatch& paint, const std::vector<Station>& s, float offset, float width) {
    AddStrip(paint, s, offset - width * 0.5f, offset + width * 0.5f, kPaintLift);
}

// The road surface (also its collider) and the side faces that hide the gap to the ground.
void AddRoad(MeshBatch& top, MeshBatch& skirt, const std::vector<Station>& s, float halfWidth) {
    AddStrip(top, s, -halfWidth, halfWidth, 0.0f);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 a = s[i].point + s[i].right * (side * halfWidth);
            const Vector3 b = s[i + 1].point + s[i + 1].right * (side * halfWidth);
            const Vector3 down{0.0f, -kSkirtDepth, 0.0f};
            skirt.AddFace({a, b, b + down, a + down}, s[i].right * side, {1, 1, 1, 1});
        }
    }
}

void AddArea(MeshBatch& top, MeshBatch& skirt, const Area& a) {
    const Vector3 c[4] = {{a.x0, 0, a.z0}, {a.x1, 0, a.z0}, {a.x1, 0, a.z1}, {a.x0, 0, a.z1}};
    top.AddFace({c[0], c[1], c[2], c[3]}, {0, 1, 0}, {1, 1, 1, 1});
    const Vector3 down{0.0f, -kSkirtDepth, 0.0f};
    const Vector3 centre{a.CentreX(), 0.0f, a.CentreZ()};
    for (int k = 0; k < 4; ++k) {
        const Vector3& p = c[k];
        const Vector3& q = c[(k + 1) % 4];
        skirt.AddFace({p, q, q + down, p + down}, (p + q) * 0.5f - centre, {1, 1, 1, 1});
    }
}

// Drawn asphalt with the matching static collider, on one child object.
void AddSurface(Transform& parent, const std::string& name, const MeshBatch& top, const MeshBatch& skirt,
                const std::shared_ptr<PhysicsMaterial>& surface) {
    std::shared_ptr<Mesh> drawn = top.Build();
    if (!drawn) return;
    SceneObject* o = parent.gameObject().scene().CreateObject(name, &parent);
    o->SetActive(false);
    auto* collider = o->AddComponent<MeshCollider>();
    collider->vertices = drawn->vertices;
    collider->indices = drawn->indices;
    collider->sharedMaterial = surface;
    if (std::shared_ptr<Mesh> sides = skirt.Build()) {
        const auto base = static_cast<std::uint32_t>(drawn->vertices.size());
        drawn->vertices.insert(drawn->vertices.end(), sides->vertices.begin(), sides->vertices.end());
        drawn->normals.insert(drawn->normals.end(), sides->normals.begin(), sides->normals.end());
        drawn->colors.insert(drawn->colors.end(), sides->colors.begin(), sides->colors.end());
        for (std::uint32_t index : sides->indices) drawn->indices.push_back(base + index);
        drawn->MarkChanged();
    }
    AddDrawn(o->transform(), name + " Surface", drawn, MapMaterials::Get().asphalt, false);
    o->SetActive(true);
}

}  // namespace

// Guard rails on the outside of the highway's bends (the right of the loop's direction),
// where a car that runs wide would leave the road: posts and a rail band drawn, and a low
// wall of the same line as their collider.
void WorldMap::BuildGuardRails(const std::vector<Station>& s, float offset) {
    const float straightX = highwaySizeX * 0.5f - highwayCornerRadius;
    const float straightZ = highwaySizeZ * 0.5f - highwayCornerRadius;
    auto inBend = [&](const Vector3& p) {
        return std::abs(p.x) > straightX + 1.0f && std::abs(p.z) > straightZ + 1.0f;
    };
    MeshBatch rails, wall;
    const Color steel{0.72f, 0.74f, 0.77f, 1.0f};
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (!inBend(s[i].point) || !inBend(s[i + 1].point)) continue;
        const Vector3 a = s[i].point + s[i].right * offset, b = s[i + 1].point + s[i + 1].right * offset;
        const Vector3 in = -glm::normalize(s[i].right + s[i + 1].right);
        auto band = [&](MeshBatch& batch, float y0, float y1, const Vector3& facing, const Color& c) {
            batch.AddFace(
                {a + Vector3(0, y0, 0), b + Vector3(0, y0, 0), b + Vector3(0, y1, 0), a + Vector3(0, y1, 0)},
                facing, c);
        };
        band(rails, kRailLow, kRailHigh, in, steel);
        band(rails, kRailLow, kRailHigh, -in, steel * 0.85f);
        band(wall, 0.0f, kRailHigh, in, steel);
        for (float t : {0.0f, 0.5f}) {
            rails.AddBox(Lerp(a, b, t) - in * 0.12f, {0.12f, kRailHigh + 0.05f, 0.12f},
                         std::atan2(in.x, in.z) * 57.2957795f, steel * 0.7f);
        }
    }
    if (rails.empty()) return;
    SceneObject* o = scene().CreateObject("Guard Rails", &transform());
    o->SetActive(false);
    std::shared_ptr<Mesh> solid = wall.Build();
    auto* collider = o->AddComponent<MeshCollider>();
    collider->vertices = solid->vertices;
    collider->indices = solid->indices;
    AddBatch(o->transform(), "Rails", rails, MapMaterials::Get().props);
    o->SetActive(true);
}

void WorldMap::BuildRoads(const MapLayout& layout) {
    const auto surface = Resources::Load<PhysicsMaterial>(roadSurface);
    const MapMaterials& look = MapMaterials::Get();

    // The highway: lanes each way, a double centre line, dashed lane lines and edge lines
    // where the shoulders begin.
    {
        MeshBatch top, skirt, paint;
        const std::vector<Station> s = Stations(layout.highway.points, true);
        AddRoad(top, skirt, s, layout.highway.width * 0.5f);
        const float lanes = static_cast<float>(lanesPerDirection) * laneWidth;
        for (float side : {-1.0f, 1.0f}) {
            AddLine(paint, s, side * (kCentreGap + kLineWidth) * 0.5f, kLineWidth);
            AddLine(paint, s, side * (lanes - kLineWidth * 0.5f), kLineWidth * 1.5f);
        }
        const std::vector<Station> fine = Resample(s, kDashLength);
        const int every = static_cast<int>(kDashPeriod / kDashLength);
        for (int k = 1; k < lanesPerDirection; ++k) {
            for (float side : {-1.0f, 1.0f}) {
                const float offset = side * laneWidth * static_cast<float>(k);
                AddStrip(paint, fine, offset - kLineWidth * 0.5f, offset + kLineWidth * 0.5f, kPaintLift,
                         every, 1);
            }
        }
        AddSurface(transform(), "Highway", top, skirt, surface);
        AddBatch(transform(), "Highway Lines", paint, look.markings, false);
        BuildGuardRails(s, layout.highway.width * 0.5f + kRailOffset);
    }

    // Side roads, village streets and pads: one surface. Marked roads get a dashed centre
    // line and edge lines, stopped short of their ends where they meet other asphalt.
    MeshBatch top, skirt, paint;
    for (const RoadPath& road : layout.roads) {
        const std::vector<Station> s = Stations(road.points, road.closed);
        AddRoad(top, skirt, s, road.width * 0.5f);
        if (!road.marked || s.size() != 2) continue;
        const Vector3 along = glm::normalize(s[1].point - s[0].point);
        const float trim = 6.0f;
        std::vector<Station> inner{{s[0].point + along * trim, s[0].right},
                                   {s[1].point - along * trim, s[1].right}};
        const std::vector<Station> fine = Resample(inner, kDashLength);
        AddStrip(paint, fine, -kLineWidth * 0.5f, kLineWidth * 0.5f, kPaintLift, 3, 1);
        for (float side : {-1.0f, 1.0f}) AddLine(paint, inner, side * (road.width * 0.5f - 0.6f), kLineWidth);
    }
    for (const Area& pad : layout.pads) AddArea(top, skirt, pad);
    AddSurface(transform(), "Streets", top, skirt, surface);
    AddBatch(transform(), "Street Lines", paint, look.markings, false);
}
