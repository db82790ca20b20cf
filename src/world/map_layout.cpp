/*
 * Turns the map's numbers into coordinates for its roads, pads and sand, and provides the geometry
 * to measure them. PlanMap lays out the highway loop first, because the drift pad, the services
 * and the village are all placed outward from its edge. The loop itself is chained from straights
 * and quarter arcs that each leave out their end point, which the next piece supplies.
 */
#include "world/map_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "world/world_map.h"

using namespace platform;

namespace world {

namespace {

// Projects the point onto the segment in the ground plane, ignoring y, and clamps to the ends;
// equal ends give the plain distance to a.
float SegmentDistance(const Vector3& a, const Vector3& b, float x, float z) {
    const Vector2 ab{b.x - a.x, b.z - a.z}, ap{x - a.x, z - a.z};
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(ap - ab * t);
}

// Rounds the number of pieces up so that none is longer than step: 25 m at a step of 10 gives 3
// pieces, with points at 0, 8.33 and 16.67 m. A zero length still adds its start.
void AddStraight(std::vector<Vector3>& out, const Vector3& from, const Vector3& to, float step) {
    const int n = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / step)));
    for (int k = 0; k < n; ++k) out.push_back(Lerp(from, to, static_cast<float>(k) / n));
}

// Adds a quarter circle with the angle growing from +x toward +z. A radius of 60 at a step of 10
// has an arc of 94.2 m, hence 10 pieces of 9 degrees.
void AddArc(std::vector<Vector3>& out, const Vector3& centre, float radius, float fromDeg, float step) {
    const float sweep = 0.5f * kPi;
    const int n = std::max(2, static_cast<int>(std::ceil(sweep * radius / step)));
    for (int k = 0; k < n; ++k) {
        const float a = fromDeg * kDeg2Rad + sweep * static_cast<float>(k) / n;
        out.push_back(centre + Vector3(std::cos(a), 0.0f, std::sin(a)) * radius);
    }
}

RoadPath Straight(const Vector3& from, const Vector3& to, float width, bool marked) {
    RoadPath p;
    p.points = {from, to};
    p.width = width;
    p.marked = marked;
    return p;
}

}  // namespace

// Beside the rectangle one difference is 0 and the other is the distance; past a corner both
// count, so 3 m and 4 m beyond the two sides give 5. Needs x0 <= x1 and z0 <= z1.
float Area::Distance(float x, float z) const {
    const float dx = std::max({x0 - x, 0.0f, x - x1});
    const float dz = std::max({z0 - z, 0.0f, z - z1});
    return std::sqrt(dx * dx + dz * dz);
}

std::vector<Vector3> RoundedLoop(float sizeX, float sizeZ, float cornerRadius, float step) {
    const float a = sizeX * 0.5f, b = sizeZ * 0.5f;
    // Cutting the radius to the shorter half side keeps cx and cz from going negative, which would
    // make the straights run backwards.
    const float r = std::min({cornerRadius, a, b});
    const float cx = a - r, cz = b - r;
    std::vector<Vector3> out;
    AddStraight(out, {-cx, 0, -b}, {cx, 0, -b}, step);
    // At −90 degrees the arc starts at (cx, −cz − r), which is (cx, −b), just where the south
    // straight stops. The other corners join up the same way, each 90 degrees further on.
    AddArc(out, {cx, 0, -cz}, r, -90.0f, step);
    AddStraight(out, {a, 0, -cz}, {a, 0, cz}, step);
    AddArc(out, {cx, 0, cz}, r, 0.0f, step);
    AddStraight(out, {cx, 0, b}, {-cx, 0, b}, step);
    AddArc(out, {-cx, 0, cz}, r, 90.0f, step);
    AddStraight(out, {-a, 0, cz}, {-a, 0, -cz}, step);
    AddArc(out, {-cx, 0, -cz}, r, 180.0f, step);
    // Drop points that coincide where a zero-length straight met an arc.
    out.erase(std::unique(out.begin(), out.end(),
                          [](const Vector3& p, const Vector3& q) { return glm::length(p - q) < 1e-3f; }),
              out.end());
    return out;
}

float PathLength(const std::vector<Vector3>& points, bool closed) {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
    if (closed && points.size() > 2) length += glm::length(points.front() - points.back());
    return length;
}

// Measures to the centre line, not to the road's edge, so the width plays no part. A path without
// points gives infinity.
float DistanceToPath(const RoadPath& path, float x, float z) {
    float best = kInfinity;
    const std::size_t n = path.points.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        best = std::min(best, SegmentDistance(path.points[i], path.points[i + 1], x, z));
    if (path.closed && n > 2)
        best = std::min(best, SegmentDistance(path.points.back(), path.points.front(), x, z));
    if (n == 1) best = glm::length(Vector2(x - path.points[0].x, z - path.points[0].z));
    return best;
}

MapLayout PlanMap(const WorldMap& m) {
    MapLayout l;
    l.highway.points = RoundedLoop(m.highwaySizeX, m.highwaySizeZ, m.highwayCornerRadius, 10.0f);
    l.highway.width = m.HighwayWidth();
    l.highway.closed = true;
    const float halfX = m.highwaySizeX * 0.5f, halfZ = m.highwaySizeZ * 0.5f;
    // Half the highway's width, added to halfX or halfZ to get from the centre line to the road's
    // outer edge.
    const float edge = l.highway.width * 0.5f;
    const float side = m.sideRoadWidth;

    // The drift pad east of the loop, reached by a straight road from the east straight.
    const float half = m.driftPadSize * 0.5f;
    const float driftX0 = halfX + edge + m.connectorLength;
    l.driftPad = {driftX0, -half, driftX0 + m.driftPadSize, half};
    l.pads.push_back(l.driftPad);
    l.roads.push_back(Straight({halfX + edge, 0, 0}, {driftX0, 0, 0}, side, true));

    // The highway services north of the north straight: fuel and repair on one pad.
    l.highwayServices = {-70.0f, halfZ + edge, 70.0f, halfZ + edge + 50.0f};
    l.pads.push_back(l.highwayServices);

    // The village west of the loop: a main street carrying on from its connector, streets
    // across it and two back streets, in a grid of `villageBlock` squares.
    const float block = m.villageBlock;
    // At least two blocks give two cross streets; with one, the back streets below would start and
    // end at the same x.
    const int blocks = std::max(2, m.villageBlocks);
    const float villageX1 = -halfX - edge - m.connectorLength;
    const float villageX0 = villageX1 - block * static_cast<float>(blocks);
    l.village = {villageX0 - 30.0f, -block * 1.5f - 30.0f, villageX1 + 10.0f, block * 1.5f + 30.0f};
    l.roads.push_back(Straight({-halfX - edge, 0, 0}, {villageX1, 0, 0}, side, true));
    l.roads.push_back(Straight({villageX1, 0, 0}, {villageX0, 0, 0}, side, false));
    for (int i = 0; i < blocks; ++i) {
        // Streets run through the middle of their blocks, from east to west: with villageX1 at
        // −500 and three blocks of 60 m they stand at −530, −590 and −650.
        const float x = villageX1 - block * (static_cast<float>(i) + 0.5f);
        l.villageStreetsX.push_back(x);
        l.roads.push_back(Straight({x, 0, -block * 1.5f}, {x, 0, block * 1.5f}, side, false));
    }
    // The back streets end at the outermost cross streets, so villageStreetsX has to be filled by
    // now.
    for (float z : {-block * 1.5f, block * 1.5f}) {
        l.villageStreetsZ.push_back(z);
        l.roads.push_back(
            Straight({l.villageStreetsX.front(), 0, z}, {l.villageStreetsX.back(), 0, z}, side, false));
    }
    // The main street is already among the roads; putting its z in the middle keeps this list in
    // rising order.
    l.villageStreetsZ.insert(l.villageStreetsZ.begin() + 1, 0.0f);
    // The village's fuel station at its entrance, north of the main street.
    l.villageStation = {villageX1 - block * 0.5f + side * 0.5f + 4.0f, side * 0.5f, villageX1 - 4.0f,
                        side * 0.5f + 36.0f};
    // The pad lies between the first cross street and the village entrance, 4 m clear of each: a
    // block of 60 m and streets 8 m wide leave it 18 m wide.
    l.pads.push_back(l.villageStation);

    // An unpaved oval inside the loop, opposite the drift road, and sand round the drift pad.
    l.dirtTrack.closed = true;
    l.dirtTrack.width = 10.0f;
    l.dirtTrack.marked = false;
    // The centre line reaches 160 m either way in x: with halfX at 500 and a corner radius of 100
    // the centre is at 250 and the oval spans 90 to 410.
    const float trackX = halfX - m.highwayCornerRadius * 0.5f - 200.0f;
    for (int k = 0; k < 96; ++k) {
        const float a = 2.0f * kPi * static_cast<float>(k) / 96.0f;
        l.dirtTrack.points.emplace_back(trackX + 160.0f * std::cos(a), 0.0f, 110.0f * std::sin(a));
    }
    l.sand.push_back(
        {l.driftPad.x0 - 40.0f, l.driftPad.z0 - 40.0f, l.driftPad.x1 + 40.0f, l.driftPad.z1 + 40.0f});
    // This strip begins where the 40 m margin above ends and carries the sand on to 200 m south of
    // the pad.
    l.sand.push_back({l.driftPad.x0, l.driftPad.z0 - 200.0f, l.driftPad.x1, l.driftPad.z0 - 40.0f});
    return l;
}

}  // namespace world
