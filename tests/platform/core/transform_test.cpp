// Transform hierarchy and poses in the engine's frame (x right, y up, z forward).

#include <functional>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"

namespace {

using namespace platform;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class TransformTest : public ::testing::Test {
protected:
    Scene scene;
    Transform& parent = scene.CreateObject("parent")->transform();
    Transform& child = scene.CreateObject("child", &parent)->transform();
};

TEST_F(TransformTest, WorldPoseComposesThroughTheParent) {
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalRotation(Euler(0, 90, 0));  // facing +x
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({0, 0, 1});  // one unit ahead of the parent, scaled by 2
    ExpectNear(child.position(), {12, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.right(), {0, 0, -1});
    ExpectNear(child.up(), {0, 1, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    parent.SetLocalPosition({0, 5, 0});  // moving the parent moves the child
    ExpectNear(child.position(), {2, 5, 0});
}

TEST_F(TransformTest, PointsDirectionsAndVectorsRoundTrip) {
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalRotation(Euler(30, 45, 10));
    parent.SetLocalScale({1, 2, 3});
    const Vector3 local{0.5f, -1.0f, 2.0f};
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint(local)), local);
    ExpectNear(parent.InverseTransformDirection(parent.TransformDirection(local)), local);
    ExpectNear(parent.InverseTransformVector(parent.TransformVector(local)), local);
    // A direction keeps its length; a vector is scaled.
    EXPECT_NEAR(glm::length(parent.TransformDirection(local)), glm::length(local), 1e-4f);
    ExpectNear(parent.TransformVector({1, 0, 0}), parent.right());
}

TEST_F(TransformTest, SettingWorldPoseUnderARotatedParent) {
    parent.SetLocalPosition({5, 0, 5});
    parent.SetLocalRotation(Euler(0, -90, 0));
    child.SetPosition({0, 1, 0});
    child.SetRotation(Euler(0, 0, 0));
    ExpectNear(child.position(), {0, 1, 0});
    ExpectNear(child.forward(), {0, 0, 1});
    // The parent faces −x and its right is +z: world (0, 1, 0) is 5 ahead of it and 5 to its left.
    ExpectNear(child.localPosition(), {-5, 1, 5});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
    Transform& other = scene.CreateObject("other")->transform();
    other.SetLocalPosition({0, 0, 10});
    other.SetLocalRotation(Euler(0, 180, 0));
    child.SetLocalPosition({1, 0, 0});

    child.SetParent(&other, true);
    ExpectNear(child.position(), {1, 0, 0});
    ExpectNear(child.forward(), {0, 0, 1});
    ExpectNear(child.localPosition(), {-1, 0, 10});

    child.SetParent(&parent, false);  // local pose kept: it moves with the new parent
    ExpectNear(child.localPosition(), {-1, 0, 10});
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_EQ(other.childCount(), 0);
}

TEST_F(TransformTest, ACycleIsRefused) {
    LogCapture log;
    parent.SetParent(&child);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(TransformTest, PoseVersionGrowsForDescendantsOfAMovedObject) {
    const auto before = child.poseVersion();
    parent.SetLocalPosition({0, 1, 0});
    EXPECT_GT(child.poseVersion(), before);
}

// Moves of an ancestor while nobody reads a descendant's pose: the descendant is marked once,
// yet its version and its world pose still follow every move.
TEST_F(TransformTest, UnreadDescendantsFollowEveryMoveOfAnAncestor) {
    Transform& grandchild = scene.CreateObject("grandchild", &child)->transform();
    grandchild.SetLocalPosition({0, 0, 1});
    EXPECT_EQ(grandchild.position(), parent.position() + child.localPosition() + Vector3(0, 0, 1));
    parent.SetPosition({1, 0, 0});
    const auto first = grandchild.poseVersion();
    parent.SetPosition({2, 0, 0});
    const auto second = grandchild.poseVersion();
    EXPECT_GT(second, first) << "a second move before any read";
    parent.SetRotation(Euler(0, 90, 0));
    EXPECT_GT(grandchild.poseVersion(), second);
    const Vector3 expected = parent.TransformPoint(child.localPosition() + Vector3(0, 0, 1));
    EXPECT_NEAR(glm::length(grandchild.position() - expected), 0.0f, 1e-5f);
    // Read, then moved again: the walk reaches it once more.
    parent.SetPosition({3, 0, 0});
    EXPECT_NEAR(
        glm::length(grandchild.position() - parent.TransformPoint(child.localPosition() + Vector3(0, 0, 1))),
        0.0f, 1e-5f);
}

// A move marks only the children read since the last one. A child read, then changed by
// itself, re-parented or destroyed must still be marked by the parent it has when that parent
// moves, and not by one it left.
TEST_F(TransformTest, AReadChildFollowsTheParentItHasAfterItsOwnChangeOrAReparent) {
    Transform& other = scene.CreateObject("other")->transform();
    Transform& grandchild = scene.CreateObject("grandchild", &child)->transform();
    child.SetLocalPosition({0, 0, 1});
    grandchild.SetLocalPosition({1, 0, 0});
    auto readAll = [&] {
        (void)child.position();
        (void)grandchild.position();
        (void)other.position();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        Transform* newParent;
    };
    const Case cases[] = {
        {"moved by itself", [&] { child.SetLocalPosition({0, 2, 1}); }, &parent},
        {"re-parented keeping its world pose", [&] { child.SetParent(&other, true); }, &other},
        {"re-parented keeping its local pose", [&] { child.SetParent(&other, false); }, &other},
        {"made a root", [&] { child.SetParent(nullptr); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        child.SetParent(&parent, false);
        parent.SetPosition({0, 0, 0});
        other.SetPositionAndRotation({5, 0, 0}, Euler(0, 90, 0));
        readAll();
        c.change();
        readAll();
        // Each parent moves once, so a child still listed with the wrong one shows at once.
        for (Transform* mover : {&parent, &other}) {
            mover->SetPosition(mover->position() + Vector3(0, 3, 0));
            const Vector3 expected = c.newParent ? c.newParent->TransformPoint(child.localPosition())
                                                 : child.localPosition();
            ExpectNear(child.position(), expected);
            ExpectNear(grandchild.position(), child.TransformPoint(grandchild.localPosition()));
        }
    }
    // A destroyed child leaves its parent's lists: the parent moves on without it.
    (void)child.position();
    scene.DestroyImmediate(child.gameObject());
    parent.SetPosition({0, 7, 0});
    EXPECT_EQ(parent.childCount(), 0);
    ExpectNear(parent.position(), {0, 7, 0});
}

TEST_F(TransformTest, LocalPoseVersionGrowsWithItsOwnPoseAndParentNotAnAncestorsMove) {
    const auto start = child.localPoseVersion();
    parent.SetPositionAndRotation({1, 2, 3}, Euler(0, 40, 0));
    parent.SetLocalScale({2, 2, 2});
    EXPECT_EQ(child.localPoseVersion(), start);

    auto grows = [&](const char* what, auto change) {
        const auto before = child.localPoseVersion();
        change();
        EXPECT_GT(child.localPoseVersion(), before) << what;
    };
    grows("local position", [&] { child.SetLocalPosition({0, 1, 0}); });
    grows("local rotation", [&] { child.SetLocalRotation(Euler(10, 0, 0)); });
    grows("local scale", [&] { child.SetLocalScale({1, 3, 1}); });
    grows("world position", [&] { child.SetPosition({5, 5, 5}); });
    grows("world pose", [&] { child.SetPositionAndRotation({0, 0, 0}, kQuaternionIdentity); });
    grows("parent", [&] { child.SetParent(nullptr); });
}

// The inverse transforms use the rotation and scale kept with the world pose: they must
// follow an ancestor's change as a walk up the parents would.
TEST_F(TransformTest, InverseTransformsFollowAnAncestorsNewRotationAndScale) {
    Transform& grandchild = scene.CreateObject("grandchild", &child)->transform();
    grandchild.SetLocalPosition({1, 2, 3});
    const Vector3 point{4, -1, 7};
    ExpectNear(grandchild.InverseTransformPoint(grandchild.TransformPoint(point)), point);
    parent.SetLocalScale({2, 2, 2});
    parent.SetLocalRotation(Euler(0, 90, 0));
    child.SetLocalScale({1, 0.5f, 1});
    ExpectNear(grandchild.lossyScale(), {2, 1, 2});
    ExpectNear(grandchild.InverseTransformPoint(grandchild.TransformPoint(point)), point);
    ExpectNear(grandchild.InverseTransformVector(grandchild.TransformVector(point)), point);
    ExpectNear(grandchild.InverseTransformDirection(grandchild.TransformDirection(point)), point);
    parent.SetLocalRotation(Euler(0, -30, 0));
    ExpectNear(grandchild.InverseTransformPoint(grandchild.TransformPoint(point)), point);
}

// The world matrix is the parents' matrices times translate · rotate · scale, number for
// number: drives replayed from recorded input depend on these bits.
TEST_F(TransformTest, WorldMatrixHasTheBitsOfTheTranslateRotateScaleProduct) {
    auto trs = [](const Transform& t) {
        return glm::scale(glm::translate(Matrix4(1.0f), t.localPosition()) * glm::toMat4(t.localRotation()),
                          t.localScale());
    };
    Transform& grandchild = scene.CreateObject("grandchild", &child)->transform();
    const struct {
        Vector3 position, euler, scale;
    } poses[] = {{{812.3f, -3.7f, 0.1f}, {12, 250, -7}, {1, 1, 1}},
                 {{0.45f, 1.3f, -2.2f}, {-33, 0.5f, 71}, {0.5f, 2, 1.25f}},
                 {{-1.5f, 0.0f, 3.3f}, {179, -91, 4}, {1, 3, 0.2f}}};
    Transform* chain[] = {&parent, &child, &grandchild};
    for (int i = 0; i < 3; ++i) {
        chain[i]->SetLocalPosition(poses[i].position);
        chain[i]->SetLocalRotation(Euler(poses[i].euler));
        chain[i]->SetLocalScale(poses[i].scale);
    }
    const Matrix4 expected = trs(parent) * trs(child) * trs(grandchild);
    const Matrix4& actual = grandchild.localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_EQ(actual[c][r], expected[c][r]) << "column " << c << " row " << r;
}

TEST_F(TransformTest, LookAtRotateAndTranslate) {
    parent.LookAt({0, 0, -5});
    ExpectNear(parent.forward(), {0, 0, -1});
    parent.SetRotation(kQuaternionIdentity);
    parent.Rotate({0, 90, 0});
    ExpectNear(parent.forward(), {1, 0, 0});
    parent.Translate({0, 0, 2});  // along its own forward
    ExpectNear(parent.position(), {2, 0, 0});
    parent.Translate({0, 0, 2}, Space::World);
    ExpectNear(parent.position(), {2, 0, 2});
}

TEST_F(TransformTest, AWatchedTransformCountsMovesOfItselfAndItsAncestorsOnly) {
    Transform& other = scene.CreateObject("other")->transform();
    child.Watch();
    (void)child.position();
    const std::uint64_t start = Transform::watchedChanges();
    other.SetPosition({1, 2, 3});  // not watched, not an ancestor
    (void)other.position();
    EXPECT_EQ(Transform::watchedChanges(), start);
    parent.SetPosition({0, 0, 5});
    const std::uint64_t afterParent = Transform::watchedChanges();
    EXPECT_GT(afterParent, start);
    child.SetLocalPosition({1, 0, 0});  // unread since the last change: nothing new to tell
    EXPECT_EQ(Transform::watchedChanges(), afterParent);
    (void)child.position();
    child.SetLocalPosition({2, 0, 0});
    EXPECT_GT(Transform::watchedChanges(), afterParent);
}

}  // namespace
