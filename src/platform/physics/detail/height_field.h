#pragma once
// The terrain's Bullet height field, and the part of it a wheel's disc can touch.
//
// Bullet hands a query every triangle of every cell under a box, and a grid point beyond it on
// each side. A wheel's disc is thin: under its sweep box most cells lie wholly to one side of
// the wheel's plane and can give it nothing. ProcessTrianglesCrossing walks only the cells
// under the box whose corners do not all lie to one side of a plane, and hands their
// triangles over exactly as Bullet builds them and in Bullet's order, so a query that throws
// away triangles off its plane gets the same answer from either walk.

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

namespace platform::detail {

// Contacts this close to the best one count as the same touch; their normals are averaged so
// a wheel resting on a shared edge of two faces does not flicker between them (m).
inline constexpr float kTieDistance = 1e-4f;
// A vertex this close to the wheel's plane lies in it (m).
inline constexpr float kPlaneEpsilon = 1e-6f;

// A vertex as the disc sees it: the point (local frame) and, from the disc's origin, its
// distance d along the axle (off the wheel's plane), u along forward and w down the sweep (m);
// `side` is d's sign, 0 within kPlaneEpsilon of the plane.
struct DiscCorner {
    btVector3 p;
    float d, u, w;
    int side;
};

// The wheel's disc in one frame (world, or a static object's own frame), and the best touch
// so far. Solved in wheel_cast.cpp.
//
// Triangles handed over one by one (processTriangle) are weighed in the order they come: a
// touch nearer by more than kTieDistance replaces the best, one within it joins it. A caller
// that has measured the corners itself may instead cut and measure triangles in any order
// (CutTriangle, Measure) and then Take the touches that can still decide, in the order the
// triangles would have come, for the same answer.
struct DiscSweep final : btTriangleCallback {
    btVector3 origin, forward, down, axle;  ///< unit, orthogonal, but origin (m)
    float radius = 0, length = 0;           ///< m
    bool found = false;
    float best = 0;  ///< the nearest touch's distance, once found (m)
    btVector3 point{0, 0, 0}, normalSum{0, 0, 0};
    bool edge = false;  ///< every touch at the best distance is on an edge, none on a face

    // Where the wheel's plane cuts a triangle whose corners the caller has measured. Left
    // uninitialised until CutTriangle fills it: a walk keeps arrays of them.
    struct Cut {
        const DiscCorner* corner[3];
        const DiscCorner* from[2];  ///< each end: a corner, or the point `share` along from → to
        const DiscCorner* to[2];
        float share[2];
        int ends;       ///< 1: the plane touches a single point
        float nearest;  ///< no touch in it lies nearer than this (m)
    };
    // One triangle's touch, before it is weighed against the others; filled by Measure.
    struct Contact {
        float s;  ///< how far the disc travels to it, ≥ 0 (m)
        btVector3 point;
        btVector3 normal;  ///< facing up the sweep: the face's, or toward the centre on an edge
        bool edge;
    };

    void processTriangle(btVector3* tri, int, int) override;
    // The cut of the triangle a, b, c as processTriangle finds it; false when it can give no
    // touch at all (it misses the plane, lies in it, lies beyond the disc's reach or wholly
    // above the hub). `slack` (m) covers how far rounding may carry the cut's ends as Measure
    // builds them from the measures the corners carry.
    bool CutTriangle(const DiscCorner& a, const DiscCorner& b, const DiscCorner& c, float slack, Cut& cut) const;
    // The touch a cut gives, as processTriangle finds it; false when it gives none (or none
    // nearer than the best already taken).
    bool Measure(const Cut& cut, Contact& contact) const;
    // Weighs a touch against the best so far, as processTriangle does.
    void Take(const Contact& contact);
    // The world-axis bounds of the disc over its whole sweep.
    void Bounds(btVector3& boxMin, btVector3& boxMax) const;

private:
    // The first touch of the circle with the cut segment from (ua, wa) by (du, dw): where
    // along it (t in [0, 1]), how far down the sweep (s), and whether the circle is tangent
    // to it there. False when it misses or cannot count.
    bool Solve(float ua, float wa, float du, float dw, float& t, float& s, bool& tangent) const;
    // The touch of the cut segment a → b of the triangle p0, p1, p2.
    bool Measure(const btVector3& a, const btVector3& b, const btVector3& p0, const btVector3& p1,
                 const btVector3& p2, Contact& contact) const;
};

class HeightFieldShape final : public btHeightfieldTerrainShape {
public:
    // Tells this class from other height fields (the shape's user index).
    static constexpr int kTag = 0x4846;

    // Float heights, y up, as btHeightfieldTerrainShape takes them.
    HeightFieldShape(int width, int length, const float* heights, float minHeight, float maxHeight);

    // Builds the edge table that smooths contacts across the cells' seams.
    void BuildEdges() { btGenerateInternalEdgeInfo(this, &edges_); }

    // The triangles under the local box [aabbMin, aabbMax] that may cross the plane through
    // `point` with unit normal `normal`: every one whose vertices are not all farther than
    // `epsilon` (m) to the same side. Local frame, as processAllTriangles.
    void ProcessTrianglesCrossing(btTriangleCallback* callback, const btVector3& aabbMin,
                                  const btVector3& aabbMax, const btVector3& point, const btVector3& normal,
                                  float epsilon) const;

    // The disc swept over the cells under the local box [aabbMin, aabbMax], with the answer
    // the crossing walk would give it, bit for bit: each grid point is measured once, the
    // triangles are solved nearest bound first until no other can matter, and the touches
    // that decide are weighed in the walk's order. False, having done nothing, for a layout
    // or a box it leaves to the crossing walk.
    bool SweepDisc(DiscSweep& disc, const btVector3& aabbMin, const btVector3& aabbMax) const;

    // Bullet's processAllTriangles, the same triangles in the same order, that stops once
    // `*stop` is true (checked after each triangle): a caller that has its answer early need
    // not see the rest.
    void ProcessAllTrianglesUntil(btTriangleCallback* callback, const btVector3& aabbMin,
                                  const btVector3& aabbMax, const bool* stop) const;

    // The shape as a HeightFieldShape, or nullptr when it is another shape.
    static const HeightFieldShape* Of(const btCollisionShape* shape) {
        return shape->getShapeType() == TERRAIN_SHAPE_PROXYTYPE && shape->getUserIndex2() == kTag
                   ? static_cast<const HeightFieldShape*>(shape)
                   : nullptr;
    }

private:
    bool DefaultLayout() const;  ///< Bullet's default split, float heights, y up: what the walks rebuild
    // The grid points [x0, x1] × [z0, z1] bounding the cells that overlap the local box [lo, hi]
    // at all, clamped to the field; false for an empty box or one that is not a number.
    struct GridBox {
        int x0, x1, z0, z1;
    };
    bool CellsUnder(const btVector3& lo, const btVector3& hi, GridBox& box) const;
    btVector3 Vertex(int x, int z) const {
        const float height = m_heightfieldDataFloat[z * m_heightStickWidth + x];
        return btVector3((-m_width / btScalar(2.0)) + x, height - m_localOrigin.getY(),
                         (-m_length / btScalar(2.0)) + z) *
               m_localScaling;
    }

    btTriangleInfoMap edges_;
};

}  // namespace platform::detail
