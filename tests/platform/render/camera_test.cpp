// Camera projections without a GPU: screen and world points, rays, viewports, the main camera.

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace {

using namespace platform;

// Checks a camera's projections by arithmetic on a 320 by 180 screen, with the camera starting at
// the origin and looking along +z. Screen points hold pixels in x and y, counted from the lower
// left, and the depth along the view axis in z, so a projected point can be taken back to the
// world. The tests change the pose, the camera's fields or the Screen sizes and expect the next
// call to follow, with no update step between. Screen's sizes are static and outlive a test, so
// SetUp writes them afresh each time.
class RenderCamera : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::width = 320;
        Screen::height = 180;
        SceneObject* o = scene.CreateObject("Camera");
        o->tag = "MainCamera";
        camera = o->AddComponent<Camera>();
    }
    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(RenderCamera, WorldPointsLandRightAndUpOfCentreAndComeBack) {
    const Vector3 ahead = camera->WorldToScreenPoint({0.0f, 0.0f, 10.0f});
    EXPECT_NEAR(ahead.x, 160.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 90.0f, 1e-3f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToScreenPoint({1.0f, 0.0f, 10.0f}).x, 160.0f);
    EXPECT_GT(camera->WorldToScreenPoint({0.0f, 1.0f, 10.0f}).y, 90.0f);
    // The top edge of the view is half the field of view above the axis.
    const float top = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, top, 10.0f}).y, 180.0f, 1e-2f);

    // The turn uses all three axes, so a swapped axis or a wrong sign would show. The first two
    // points lie behind this camera and the third ahead, so the round trip must hold for negative
    // depth too.
    camera->transform().SetPositionAndRotation({3.0f, 1.0f, -2.0f}, Euler(20.0f, 130.0f, 10.0f));
    for (const Vector3 p : {Vector3(0, 0, 0), Vector3(-5, 2, -9), Vector3(4, -1, -4)}) {
        const Vector3 screen = camera->WorldToScreenPoint(p);
        const Vector3 back = camera->ScreenToWorldPoint(screen);
        EXPECT_LT(glm::length(back - p), 1e-3f);
        const Ray ray = camera->ScreenPointToRay(screen);
        // Signed distance along the ray to the spot nearest p, negative when p is behind. If the
        // ray missed p, GetPoint would land beside it by the size of the miss.
        const float along = glm::dot(p - ray.origin, ray.direction);
        EXPECT_LT(glm::length(ray.GetPoint(along) - p), 1e-3f) << "the ray passes through the point";
        EXPECT_EQ(along > 0.0f, screen.z > 0.0f) << "ahead of the camera along the ray";
    }
}

// Turned upright, a camera that keeps its width sees as far to the sides as the field of view
// says, and the same camera in landscape is unchanged.
TEST_F(RenderCamera, PortraitKeepsTheWidthWhenAsked) {
    const float side = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    Screen::width = 180;
    Screen::height = 320;
    // With the field of view spanning the height, half the width at depth 10 is only 180/320 of
    // side, so the point lands near 90 + 90 * 320/180 = 250, past the right edge.
    EXPECT_GT(camera->WorldToScreenPoint({side, 0.0f, 10.0f}).x, 180.0f) << "a slit without it";
    camera->portraitKeepsWidth = true;
    EXPECT_NEAR(camera->WorldToScreenPoint({side, 0.0f, 10.0f}).x, 180.0f, 1e-2f);
    const Vector3 back = camera->ScreenToWorldPoint({180.0f, 160.0f, 10.0f});
    EXPECT_NEAR(back.x, side, 1e-3f);
    // The flag stays set here: in landscape the field of view must still span the height, so the
    // same tangent reaches the top edge.
    Screen::width = 320;
    Screen::height = 180;
    const float top = 10.0f * std::tan(glm::radians(camera->fieldOfView * 0.5f));
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, top, 10.0f}).y, 180.0f, 1e-2f);
}

TEST_F(RenderCamera, RayThroughTheCentreIsTheForwardAxis) {
    camera->transform().SetRotation(Euler(0.0f, 90.0f, 0.0f));  // looking along +x
    const Ray ray = camera->ScreenPointToRay({160.0f, 90.0f, 0.0f});
    EXPECT_NEAR(ray.direction.x, 1.0f, 1e-5f);
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(ray.origin.x, camera->nearClipPlane, 1e-5f);
    EXPECT_NEAR(camera->WorldToScreenPoint({10.0f, 0.0f, 0.0f}).x, 160.0f, 1e-3f);
    // Behind the camera reads as negative depth.
    EXPECT_LT(camera->WorldToScreenPoint({-10.0f, 0.0f, 0.0f}).z, 0.0f);
}

TEST_F(RenderCamera, ViewportRectAndTargetTextureSetThePixels) {
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // right half
    EXPECT_FLOAT_EQ(camera->aspect(), 160.0f / 180.0f);
    // The right half covers x from 160 to 320, so its middle is 240 in screen pixels but still 0.5
    // in viewport units, which are relative to the rect.
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 0.0f, 10.0f}).x, 240.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToViewportPoint({0.0f, 0.0f, 10.0f}).x, 0.5f, 1e-5f);

    camera->rect = {0.0f, 0.0f, 1.0f, 1.0f};
    camera->targetTexture = std::make_shared<RenderTexture>(64, 32);
    // The texture's 64 by 32 pixels replace the Screen size: aspect 2, centre at x = 32.
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 0.0f, 10.0f}).x, 32.0f, 1e-3f);
}

TEST_F(RenderCamera, OrthographicViewKeepsSizeWithDistance) {
    camera->orthographic = true;
    // Half the view's height in world units, so y = 5 is the top edge at any depth.
    camera->orthographicSize = 5.0f;
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 5.0f, 3.0f}).y, 180.0f, 1e-3f);
    EXPECT_NEAR(camera->WorldToScreenPoint({0.0f, 5.0f, 300.0f}).y, 180.0f, 1e-3f);
    const Ray a = camera->ScreenPointToRay({10.0f, 20.0f, 0.0f});
    const Ray b = camera->ScreenPointToRay({300.0f, 170.0f, 0.0f});
    EXPECT_NEAR(glm::dot(a.direction, b.direction), 1.0f, 1e-6f) << "parallel rays";
}

TEST_F(RenderCamera, MainIsTheEnabledCameraTaggedMainCamera) {
    SceneObject* other = scene.CreateObject("Mirror");
    Camera* mirror = other->AddComponent<Camera>();
    mirror->depth = -1.0f;
    EXPECT_EQ(Camera::main(), camera);
    const std::vector<Camera*> order = Camera::allCameras();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order.front(), mirror) << "lower depth draws first";

    camera->enabled = false;
    // The mirror is still enabled but has no tag, and main() does not fall back to it.
    EXPECT_EQ(Camera::main(), nullptr);
    camera->enabled = true;
    camera->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    camera->gameObject().SetActive(true);
    {
        // Constructing a scene makes it the active one; when the block ends and it is destroyed,
        // the first scene is active again.
        Scene newer;  // the active scene's cameras only
        EXPECT_EQ(Camera::main(), nullptr);
    }
    EXPECT_EQ(Camera::main(), camera);
}

}  // namespace
