#include "platform/physics/height_field_walk.h"

#include "detail/bullet_state.h"
#include "detail/height_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::detail {

namespace {

// Hands over both triangles of the cell with corners v00 (x, z), v01 (x, z + 1), v10 (x + 1, z)
// and v11 (x + 1, z + 1), split as Bullet splits a cell by default. Bullet skips the first
// triangle when its height range misses the box's, and the second when the whole cell's does
// (it widens the first's range by the fourth corner); so does this. False when `stop` said so
// after a triangle.
template <class Stop>
bool HandCell(btTriangleCallback* callback, const btVector3& v00, const btVector3& v01, const btVector3& v10,
              const btVector3& v11, int x, int z, float boxLow, float boxHigh, const Stop& stop) {
    float low = std::min({v00.y(), v01.y(), v10.y()}), high = std::max({v00.y(), v01.y(), v10.y()});
    if (!(low > boxHigh || high < boxLow)) {
        btVector3 first[3] = {v00, v01, v10};
        callback->processTriangle(first, 2 * x, z);
        if (stop()) return false;
    }
    low = std::min(low, v11.y());
    high = std::max(high, v11.y());
    if (!(low > boxHigh || high < boxLow)) {
        btVector3 second[3] = {v10, v01, v11};
        callback->processTriangle(second, 2 * x + 1, z);
        if (stop()) return false;
    }
    return true;
}

}  // namespace

HeightFieldShape::HeightFieldShape(int width, int length, const float* heights, float minHeight,
                                   float maxHeight)
    : btHeightfieldTerrainShape(width, length, heights, 1.0f, minHeight, maxHeight, 1, PHY_FLOAT, false) {
    setUserIndex2(kTag);
}

bool HeightFieldShape::DefaultLayout() const {
    return !m_flipQuadEdges && !m_useDiamondSubdivision && !m_useZigzagSubdivision &&
           !m_flipTriangleWinding && m_upAxis == 1 && m_heightDataType == PHY_FLOAT;
}

void HeightFieldShape::ProcessAllTrianglesUntil(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax, const bool* stop) const {
    if (!DefaultLayout()) {
        processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // Bullet's range: the box in grid points, clamped to the field, one more point each side.
    const btVector3 toGrid(1.0f / m_localScaling.x(), 1.0f / m_localScaling.y(), 1.0f / m_localScaling.z());
    int lo[3], hi[3];
    quantizeWithClamp(lo, aabbMin * toGrid + m_localOrigin, 0);
    quantizeWithClamp(hi, aabbMax * toGrid + m_localOrigin, 1);
    const int x0 = std::max(0, lo[0] - 1), x1 = std::min(m_heightStickWidth - 1, hi[0] + 1);
    const int z0 = std::max(0, lo[2] - 1), z1 = std::min(m_heightStickLength - 1, hi[2] + 1);
    const auto stopped = [stop] { return *stop; };
    for (int z = z0; z < z1; ++z) {
        for (int x = x0; x < x1; ++x) {
            if (!HandCell(callback, Vertex(x, z), Vertex(x, z + 1), Vertex(x + 1, z), Vertex(x + 1, z + 1), x,
                          z, aabbMin.y(), aabbMax.y(), stopped))
                return;
        }
    }
}

bool HeightFieldShape::CellsUnder(const btVector3& lo, const btVector3& hi, GridBox& box) const {
    // The box in grid units; a cell [x, x + 1] counts when it overlaps the box at all.
    const float gx0 = lo.x() / m_localScaling.x() + 0.5f * m_width;
    const float gx1 = hi.x() / m_localScaling.x() + 0.5f * m_width;
    const float gz0 = lo.z() / m_localScaling.z() + 0.5f * m_length;
    const float gz1 = hi.z() / m_localScaling.z() + 0.5f * m_length;
    if (!(gx0 <= gx1 && gz0 <= gz1)) return false;
    const float lastX = static_cast<float>(m_heightStickWidth - 1),
                lastZ = static_cast<float>(m_heightStickLength - 1);
    box.x0 = static_cast<int>(std::clamp(std::floor(gx0), 0.0f, lastX));
    box.x1 = static_cast<int>(std::clamp(std::floor(gx1) + 1.0f, 0.0f, lastX));
    box.z0 = static_cast<int>(std::clamp(std::floor(gz0), 0.0f, lastZ));
    box.z1 = static_cast<int>(std::clamp(std::floor(gz1) + 1.0f, 0.0f, lastZ));
    return true;
}

void HeightFieldShape::ProcessTrianglesCrossing(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax, const btVector3& point,
                                                const btVector3& normal, float epsilon) const {
    if (!DefaultLayout()) {
        processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    GridBox cells;
    if (!CellsUnder(aabbMin, aabbMax, cells)) return;
    const int x0 = cells.x0, x1 = cells.x1, z0 = cells.z0, z1 = cells.z1;
    auto side = [&](const btVector3& v) {
        const float d = normal.dot(v - point);
        return d > epsilon ? 1 : (d < -epsilon ? -1 : 0);
    };
    const auto never = [] { return false; };
    // Each row of grid points is built once and serves the cells on both sides of it (a box
    // wider than the rows kept is built cell by cell, in the same order).
    constexpr int kRow = 32;
    btVector3 rows[2][kRow + 1];
    int sides[2][kRow + 1];
    const bool kept = x1 - x0 <= kRow;
    auto build = [&](int z, int r) {
        for (int x = x0; x <= x1; ++x) {
            rows[r][x - x0] = Vertex(x, z);
            sides[r][x - x0] = side(rows[r][x - x0]);
        }
    };
    if (kept && z0 < z1) build(z0, 0);
    for (int z = z0; z < z1; ++z) {
        const int near = (z - z0) & 1, far = near ^ 1;
        if (kept) build(z + 1, far);
        for (int x = x0; x < x1; ++x) {
            const int i = x - x0;
            if (kept) {
                const int s = sides[near][i];
                if (s != 0 && sides[far][i] == s && sides[near][i + 1] == s && sides[far][i + 1] == s)
                    continue;
                HandCell(callback, rows[near][i], rows[far][i], rows[near][i + 1], rows[far][i + 1], x, z,
                         aabbMin.y(), aabbMax.y(), never);
                continue;
            }
            const btVector3 v00 = Vertex(x, z), v01 = Vertex(x, z + 1), v10 = Vertex(x + 1, z),
                            v11 = Vertex(x + 1, z + 1);
            const int s = side(v00);
            if (s != 0 && side(v01) == s && side(v10) == s && side(v11) == s) continue;
            HandCell(callback, v00, v01, v10, v11, x, z, aabbMin.y(), aabbMax.y(), never);
        }
    }
}

namespace {

// Touches no farther apart than this form one chain (m). Twice the tie distance: a touch that
// can change the answer lies within the tie distance of one that does, so a chain this loose
// holds every such touch with room to spare for rounding.
constexpr float kChainGap = 2.0f * kTieDistance;

// The farthest of the touches linked to the nearest by steps of at most kChainGap (m).
float ChainEnd(const DiscSweep::Contact* touches, int count) {
    float end = touches[0].s;
    for (int i = 1; i < count; ++i) end = std::min(end, touches[i].s);
    for (bool grew = true; grew;) {
        grew = false;
        for (int i = 0; i < count; ++i) {
            if (touches[i].s > end && touches[i].s <= end + kChainGap) {
                end = touches[i].s;
                grew = true;
            }
        }
    }
    return end;
}

// Most triangles a wheel's box holds: two a cell, a cell a grid point.
constexpr int kMaxPoints = 64, kMaxCuts = 2 * kMaxPoints;

// Every touch of `cuts` (in the walk's order; `order` lists them nearest bound first), until
// the next bound lies past the chain of touches that starts at the nearest: a touch beyond
// that chain by more than the tie distance never outlives the walk's weighing (the chain's
// first touch in the walk's order replaces it, and once one is taken it is too far to join).
// The chain's touches, weighed in the walk's order, then give the walk's answer.
void TakeDecidingTouches(DiscSweep& disc, const DiscSweep::Cut* cuts, const int* order, int count) {
    DiscSweep::Contact touches[kMaxCuts];
    int from[kMaxCuts];
    int found = 0;
    float end = 0.0f;
    for (int i = 0; i < count; ++i) {
        const DiscSweep::Cut& cut = cuts[order[i]];
        if (found > 0 && cut.nearest > end + kChainGap) break;
        if (!disc.Measure(cut, touches[found])) continue;
        from[found++] = order[i];
        end = ChainEnd(touches, found);
    }
    int kept[kMaxCuts];
    int taken = 0;
    for (int i = 0; i < found; ++i) {
        if (touches[i].s > end) continue;
        int k = taken++;
        for (; k > 0 && from[kept[k - 1]] > from[i]; --k) kept[k] = kept[k - 1];
        kept[k] = i;
    }
    for (int k = 0; k < taken; ++k) disc.Take(touches[kept[k]]);
}

}  // namespace

bool HeightFieldShape::SweepDisc(DiscSweep& disc, const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (!DefaultLayout()) return false;
    // The cells of the crossing walk: those that overlap the box.
    GridBox cells;
    if (!CellsUnder(aabbMin, aabbMax, cells)) return true;
    const int x0 = cells.x0, x1 = cells.x1, z0 = cells.z0, z1 = cells.z1;
    // A wheel's box holds a few cells; a larger one (a wheel far off upright, a long sweep)
    // is left to the crossing walk.
    const int across = x1 - x0 + 1;
    if (across * (z1 - z0 + 1) > kMaxPoints) return false;

    // A point's measures split into a column's part, a row's and the height's, each summed in
    // the order a dot product sums them, so d is the very value processTriangle finds.
    const btVector3 &o = disc.origin, &a = disc.axle, &f = disc.forward, &g = disc.down;
    struct Part {
        float at, d, u, w;
    };
    Part columns[kMaxPoints];
    for (int x = x0; x <= x1; ++x) {
        const float at = ((-m_width / btScalar(2.0)) + x) * m_localScaling.x(), dx = at - o.x();
        columns[x - x0] = {at, a.x() * dx, f.x() * dx, g.x() * dx};
    }
    DiscCorner points[kMaxPoints];
    for (int z = z0; z <= z1; ++z) {
        const float at = ((-m_length / btScalar(2.0)) + z) * m_localScaling.z(), dz = at - o.z();
        const Part row{at, a.z() * dz, f.z() * dz, g.z() * dz};
        const float* heights = m_heightfieldDataFloat + z * m_heightStickWidth;
        const int first = (z - z0) * across;
        for (int x = x0; x <= x1; ++x) {
            const Part& c = columns[x - x0];
            const float y = (heights[x] - m_localOrigin.getY()) * m_localScaling.y(), dy = y - o.y();
            DiscCorner& out = points[first + x - x0];
            out.p = btVector3(c.at, y, row.at);
            out.d = c.d + a.y() * dy + row.d;
            out.u = c.u + f.y() * dy + row.u;
            out.w = c.w + g.y() * dy + row.w;
            out.side = static_cast<int>(out.d > kPlaneEpsilon) - static_cast<int>(out.d < -kPlaneEpsilon);
        }
    }

    // The measures above are summed from differences no larger than the box, but Measure
    // builds a cut's ends at the field's own coordinates, which round to their size: a cut's
    // bound gives way by that much.
    const float size = std::max({std::fabs(o.x()), std::fabs(o.y()), std::fabs(o.z())}) +
                       2.0f * (disc.radius + disc.length);
    const float slack = 1e-5f + 8.0f * std::numeric_limits<float>::epsilon() * size;

    // The triangles of the cells the plane crosses, in the walk's order, each with a bound on
    // how near it can let the disc come; `order` holds them nearest bound first.
    DiscSweep::Cut cuts[kMaxCuts];
    int order[kMaxCuts];
    int count = 0;
    auto add = [&](const DiscCorner& p, const DiscCorner& q, const DiscCorner& r) {
        DiscSweep::Cut& cut = cuts[count];
        if (!disc.CutTriangle(p, q, r, slack, cut)) return;
        int i = count++;
        for (; i > 0 && cuts[order[i - 1]].nearest > cut.nearest; --i) order[i] = order[i - 1];
        order[i] = count - 1;
    };
    for (int z = 0; z < z1 - z0; ++z) {
        for (int x = 0; x + 1 < across; ++x) {
            const DiscCorner* near = points + z * across + x;
            const DiscCorner* far = near + across;
            const int s = near[0].side;
            if (s != 0 && far[0].side == s && near[1].side == s && far[1].side == s) continue;
            // Bullet's split: (x, z), (x, z + 1), (x + 1, z), then (x + 1, z), (x, z + 1), (x + 1, z + 1).
            add(near[0], far[0], near[1]);
            add(near[1], far[0], far[1]);
        }
    }

    TakeDecidingTouches(disc, cuts, order, count);
    return true;
}

}  // namespace platform::detail

namespace platform::detail {

namespace {

struct Collect final : btTriangleCallback {
    std::vector<FieldTriangle> seen;
    int left = -1;
    bool stop = false;
    void processTriangle(btVector3* tri, int part, int index) override {
        seen.push_back({{FromBt(tri[0]), FromBt(tri[1]), FromBt(tri[2])}, part, index});
        stop = --left == 0;
    }
};

}  // namespace

std::vector<FieldTriangle> WalkHeightField(const std::vector<float>& heights, int width, int length,
                                           float cellX, float cellZ, const FieldWalkQuery& q) {
    if (width < 2 || length < 2 || heights.size() < static_cast<std::size_t>(width) * length) return {};
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    HeightFieldShape shape(width, length, heights.data(), *lo, *hi);
    shape.setLocalScaling(btVector3(cellX, 1.0f, cellZ));
    shape.setUseDiamondSubdivision(q.diamond);
    Collect collect;
    collect.left = q.stopAfter;
    switch (q.walk) {
        case FieldWalk::Bullet: shape.processAllTriangles(&collect, ToBt(q.min), ToBt(q.max)); break;
        case FieldWalk::Crossing:
            shape.ProcessTrianglesCrossing(&collect, ToBt(q.min), ToBt(q.max), ToBt(q.point), ToBt(q.normal),
                                           q.epsilon);
            break;
        case FieldWalk::Until:
            shape.ProcessAllTrianglesUntil(&collect, ToBt(q.min), ToBt(q.max), &collect.stop);
            break;
    }
    return std::move(collect.seen);
}

FieldDiscHit SweepDiscOverField(const std::vector<float>& heights, int width, int length, float cellX,
                                float cellZ, const FieldDiscQuery& q) {
    if (width < 2 || length < 2 || heights.size() < static_cast<std::size_t>(width) * length) return {};
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    HeightFieldShape shape(width, length, heights.data(), *lo, *hi);
    shape.setLocalScaling(btVector3(cellX, 1.0f, cellZ));
    DiscSweep disc;
    disc.origin = ToBt(q.origin);
    disc.forward = ToBt(q.forward);
    disc.down = ToBt(q.down);
    disc.axle = ToBt(q.axle);
    disc.radius = q.radius;
    disc.length = q.length;
    btVector3 boxMin, boxMax;
    disc.Bounds(boxMin, boxMax);
    FieldDiscHit hit;
    hit.ownWalk = !q.general && shape.SweepDisc(disc, boxMin, boxMax);
    if (!hit.ownWalk) shape.processAllTriangles(&disc, boxMin, boxMax);
    hit.found = disc.found;
    if (!disc.found) return hit;
    hit.distance = disc.best;
    hit.point = FromBt(disc.point);
    hit.normal = FromBt(disc.normalSum.length2() > 1e-12f ? disc.normalSum.normalized() : -disc.down);
    hit.edge = disc.edge;
    return hit;
}

}  // namespace platform::detail
