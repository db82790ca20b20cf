// Projections into GL's clip space, frustum tests and boxes carried through matrices.

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/math/rotation.h"
#include "platform/render/render_math.h"

namespace {

using namespace platform;

// Divides by w as the GPU does after the vertex stage. The point must not lie in the camera's own
// plane, where a perspective w is 0.
Vector3 Ndc(const Matrix4& m, const Vector3& p) {
    const Vector4 c = m * Vector4(p, 1.0f);
    return Vector3(c) / c.w;
}

TEST(RenderMath, ProjectionsMapTheEngineViewOntoGlClipSpace) {
    // View space looks along +z; GL's cube has near at z = -1 and far at +1, x right, y up.
    const Matrix4 p = PerspectiveProjection(60.0f, 2.0f, 0.5f, 100.0f);
    EXPECT_NEAR(Ndc(p, {0, 0, 0.5f}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(p, {0, 0, 100.0f}).z, 1.0f, 1e-4f);
    EXPECT_GT((p * Vector4(0, 0, 10, 1)).w, 0.0f) << "points ahead have positive w";
    // The 60 degrees are the full vertical angle, so the top edge at z = 10 is 10 * tan(30°) ≈
    // 5.77. The aspect of 2 puts the right edge at about 11.55.
    const float edge = 10.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(Ndc(p, {2.0f * edge, edge, 10.0f}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Ndc(p, {2.0f * edge, edge, 10.0f}).y, 1.0f, 1e-5f);

    // The first two arguments are half sizes: x = 4 lands on the right edge and y = -2 on the
    // bottom one. A near distance of 0 is fine here, as there is no division by depth.
    const Matrix4 o = OrthographicProjection(4.0f, 2.0f, 0.0f, 50.0f);
    EXPECT_NEAR(Ndc(o, {4.0f, -2.0f, 0.0f}).x, 1.0f, 1e-6f);
    EXPECT_NEAR(Ndc(o, {4.0f, -2.0f, 0.0f}).y, -1.0f, 1e-6f);
    EXPECT_NEAR(Ndc(o, {0, 0, 0}).z, -1.0f, 1e-6f);
    EXPECT_NEAR(Ndc(o, {0, 0, 50.0f}).z, 1.0f, 1e-6f);
}

TEST(RenderMath, FrustumKeepsBoxesInViewAndDropsTheRest) {
    const Matrix4 vp =
        PerspectiveProjection(60.0f, 1.0f, 0.5f, 100.0f) * ViewMatrix({0, 0, 0}, kQuaternionIdentity);
    // The matrix goes from world to clip space, so the planes come out in world space and boxes
    // are tested without being transformed.
    const Frustum f = Frustum::FromMatrix(vp);
    const Vector3 half(0.5f);
    EXPECT_TRUE(f.Intersects({{0, 0, 10}, half}));
    EXPECT_FALSE(f.Intersects({{0, 0, -10}, half})) << "behind";
    EXPECT_FALSE(f.Intersects({{0, 0, 101}, half})) << "past the far plane";
    // The left plane leans 30 degrees off the axis: x ≈ -5.77 at z = 10, -6.06 at z = 10.5.
    EXPECT_FALSE(f.Intersects({{-7.0f, 0, 10}, half}));
    // The box spans x from -6.5 to -5.5, so its right side is inside the plane while its centre is
    // outside.
    EXPECT_TRUE(f.Intersects({{-6.0f, 0, 10}, half})) << "straddling the left plane";
    // The centre is behind the camera, but the sphere reaches z = 0.6, past the near plane at 0.5.
    EXPECT_TRUE(f.IntersectsSphere({0, 0, -1.0f}, 1.6f));
    EXPECT_FALSE(f.IntersectsSphere({0, 0, -3.0f}, 1.0f));
}

TEST(RenderMath, TransformedBoxesStillHoldTheirCorners) {
    const Bounds box{{1, 2, 3}, {1.0f, 0.5f, 2.0f}};
    // Applied right to left: scale, then turn, then shift.
    const Matrix4 m = glm::translate(Matrix4(1.0f), Vector3(5, 0, 0)) * glm::mat4_cast(Euler(10, 35, 70)) *
                      glm::scale(Matrix4(1.0f), Vector3(2, 1, 3));
    const Bounds moved = TransformBounds(box, m);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the signs: i = 5 gives (1, -1, 1), the corner (2, 1.5, 5)
        // before the transform. This checks that the new box holds the corners, not that it is
        // tight.
        const Vector3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        const Vector3 corner = Vector3(m * Vector4(box.center + sign * box.extents, 1.0f));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(corner - moved.center), moved.extents + 1e-4f)));
    }
    // The box reaches from 1 to 5 along z, so z = 8 is 3 away. A point inside has distance 0.
    EXPECT_NEAR(DistanceToBounds(box, {1, 2, 8}), 3.0f, 1e-6f);
    EXPECT_EQ(DistanceToBounds(box, box.center), 0.0f);
}

}  // namespace
