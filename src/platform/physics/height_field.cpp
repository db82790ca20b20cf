#include "detail/height_field.h"

#include <algorithm>
#include <cmath>

namespace platform::detail {

HeightFieldShape::HeightFieldShape(int width, int length, const float* heights, float minHeight,
                                   float maxHeight)
    : btHeightfieldTerrainShape(width, length, heights, 1.0f, minHeight, maxHeight, 1, PHY_FLOAT, false) {
    setUserIndex2(kTag);
}

void HeightFieldShape::ProcessTrianglesCrossing(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax, const btVector3& point,
                                                const btVector3& normal, float epsilon) const {
    // Only Bullet's default split of a cell is rebuilt here; any other goes Bullet's way.
    if (m_flipQuadEdges || m_useDiamondSubdivision || m_useZigzagSubdivision || m_flipTriangleWinding ||
        m_upAxis != 1 || m_heightDataType != PHY_FLOAT) {
        processAllTriangles(callback, aabbMin, aabbMax);
        return;
    }
    // The box in grid units; a cell [x, x + 1] counts when it overlaps the box at all.
    const float gx0 = aabbMin.x() / m_localScaling.x() + 0.5f * m_width;
    const float gx1 = aabbMax.x() / m_localScaling.x() + 0.5f * m_width;
    const float gz0 = aabbMin.z() / m_localScaling.z() + 0.5f * m_length;
    const float gz1 = aabbMax.z() / m_localScaling.z() + 0.5f * m_length;
    if (!(gx0 <= gx1 && gz0 <= gz1)) return;  // empty or not a number
    const int lastX = m_heightStickWidth - 1, lastZ = m_heightStickLength - 1;
    const int x0 = static_cast<int>(std::clamp(std::floor(gx0), 0.0f, static_cast<float>(lastX)));
    const int x1 = static_cast<int>(std::clamp(std::floor(gx1) + 1.0f, 0.0f, static_cast<float>(lastX)));
    const int z0 = static_cast<int>(std::clamp(std::floor(gz0), 0.0f, static_cast<float>(lastZ)));
    const int z1 = static_cast<int>(std::clamp(std::floor(gz1) + 1.0f, 0.0f, static_cast<float>(lastZ)));
    const float boxLow = aabbMin.y(), boxHigh = aabbMax.y();
    auto side = [&](float d) { return d > epsilon ? 1 : (d < -epsilon ? -1 : 0); };
    // Bullet skips a triangle whose height range misses the box's; so does this walk.
    auto hand = [&](btVector3* tri, int part, int index) {
        const float low = std::min({tri[0].y(), tri[1].y(), tri[2].y()});
        const float high = std::max({tri[0].y(), tri[1].y(), tri[2].y()});
        if (!(low > boxHigh || high < boxLow)) callback->processTriangle(tri, part, index);
    };
    for (int z = z0; z < z1; ++z) {
        for (int x = x0; x < x1; ++x) {
            const btVector3 v00 = Vertex(x, z), v01 = Vertex(x, z + 1), v10 = Vertex(x + 1, z),
                            v11 = Vertex(x + 1, z + 1);
            const int s00 = side(normal.dot(v00 - point)), s01 = side(normal.dot(v01 - point)),
                      s10 = side(normal.dot(v10 - point)), s11 = side(normal.dot(v11 - point));
            if (s00 != 0 && s00 == s01 && s00 == s10 && s00 == s11) continue;
            // Bullet's default split: (x, z)–(x, z + 1)–(x + 1, z), then the far half.
            btVector3 first[3] = {v00, v01, v10};
            hand(first, 2 * x, z);
            btVector3 second[3] = {v10, v01, v11};
            hand(second, 2 * x + 1, z);
        }
    }
}

}  // namespace platform::detail
