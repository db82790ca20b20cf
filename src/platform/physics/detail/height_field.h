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
    btVector3 Vertex(int x, int z) const {
        const float height = m_heightfieldDataFloat[z * m_heightStickWidth + x];
        return btVector3((-m_width / btScalar(2.0)) + x, height - m_localOrigin.getY(),
                         (-m_length / btScalar(2.0)) + z) *
               m_localScaling;
    }

    btTriangleInfoMap edges_;
};

}  // namespace platform::detail
