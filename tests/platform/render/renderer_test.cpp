// The renderer drawing real pictures: lighting, culling, lamps, shadows, fog, counters,
// interpolated bodies and render textures.

#include <set>

#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "render_rig.h"

namespace {

using namespace platform;
using namespace render_rig;

using RenderScene = RenderTest;

// Centre (picture pixels, y down) of the pixels close to a colour; (-1, -1) when none are.
Vector2 CentroidOf(const Image& image, const Color& colour) {
    // Averages the centres of the matching pixels, hence the added half: a single match at (3, 2)
    // gives (3.5, 2.5). Alpha is ignored. Two objects of one colour would give a point between
    // them, so the tests give their markers distinct, unlit colours.
    Vector2 sum(0.0f);
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (glm::length(Vector3(image.Pixel(x, y)) - Vector3(colour)) < 0.1f) {
                sum += Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                ++n;
            }
        }
    }
    return n ? sum / static_cast<float>(n) : Vector2(-1.0f);
}

TEST_F(RenderScene, PictureShowsSkyAboveGroundAndHasStructure) {
    LitScene s;
    // Has to exist before Draw to catch what the renderer logs while drawing.
    LogCapture log;
    const Image image = Draw(s.scene);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "no GL errors";
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
        // Packs red, green and blue into 24 bits and leaves alpha out, so the set counts distinct
        // visible colours. A blank or flat picture would yield just a few.
        colours.insert(image.rgba[i] | image.rgba[i + 1] << 8 | image.rgba[i + 2] << 16);
    }
    EXPECT_GT(colours.size(), 50u);
    // Rows count down from the top here: row 2 is near the top edge and kHeight - 3 near the
    // bottom one.
    const Color sky = image.Pixel(kWidth / 2, 2);
    const Color ground = image.Pixel(kWidth / 2, kHeight - 3);
    EXPECT_GT(sky.z, sky.x + 0.1f) << "the top of the picture is blue sky";
    EXPECT_NEAR(ground.x, ground.z, 0.1f) << "the bottom of the picture is grey ground";
    EXPECT_GT(glm::length(Vector3(sky - ground)), 0.2f);
}

TEST_F(RenderScene, BoxFaceTurnedToTheSunIsBrighterAndSwapsWithTheSun) {
    LitScene s;
    const Image before = Draw(s.scene);
    // The face points come from the box's rotation and the camera's projection, so they follow if
    // the rig changes. With the box turned 45 degrees, the cosine between face normal and light is
    // about 0.5 for the left face and -0.5 for the right, which gets no direct sun.
    const float left = Luma(Patch(before, PixelOf(*s.camera, s.LeftFaceCentre())));
    const float right = Luma(Patch(before, PixelOf(*s.camera, s.RightFaceCentre())));
    EXPECT_GT(left, right + 0.15f) << "the sun shines toward +x, onto the face turned to -x";

    // Mirroring the sun in x swaps those two cosines while box and camera stay put, so the
    // difference must come from the light and not from the faces' places in the picture.
    LitScene::SetSunForward(s.sun->transform(), {-1.0f, -1.0f, 0.0f});
    const Image after = Draw(s.scene);
    EXPECT_GT(Luma(Patch(after, PixelOf(*s.camera, s.RightFaceCentre()))),
              Luma(Patch(after, PixelOf(*s.camera, s.LeftFaceCentre()))) + 0.15f);
}

TEST_F(RenderScene, ObjectsShowWhereTheCameraProjectsThem) {
    // Unlit markers on black: one right of the view's centre, one above it, one ahead.
    Scene scene;
    SceneObject* cam = scene.CreateObject("Camera");
    Camera* camera = cam->AddComponent<Camera>();
    // A black background can't match a marker's colour, so CentroidOf finds marker pixels and
    // nothing else.
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    const struct {
        Vector3 position;
        Color colour;
    } markers[] = {{{2.0f, 0.0f, 10.0f}, {1, 0, 0, 1}},
                   {{0.0f, 1.5f, 10.0f}, {0, 1, 0, 1}},
                   {{-1.0f, -1.0f, 8.0f}, {0, 0, 1, 1}}};
    for (const auto& m : markers) {
        SceneObject* o = scene.CreateObject("Marker");
        o->transform().SetPosition(m.position);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Mesh::Box(Vector3(0.4f));
        r->material = Material::Unlit(m.colour);
    }
    const Image image = Draw(scene);
    for (const auto& m : markers) {
        // Compares the drawn position with the camera's own WorldToScreenPoint; the two must agree
        // within a pixel.
        const Vector2 expected = PixelOf(*camera, m.position);
        const Vector2 found = CentroidOf(image, m.colour);
        EXPECT_NEAR(found.x, expected.x, 1.0f);
        EXPECT_NEAR(found.y, expected.y, 1.0f);
    }
    // Checks the directions separately: if drawing and WorldToScreenPoint were mirrored in the
    // same way, the loop above would still pass.
    EXPECT_GT(CentroidOf(image, markers[0].colour).x, kWidth / 2.0f) << "+x is to the right";
    EXPECT_LT(CentroidOf(image, markers[1].colour).y, kHeight / 2.0f) << "+y is up";
}

TEST_F(RenderScene, LayerCulledFromTheCameraVanishesWithItsShadow) {
    LitScene s;
    const Vector2 boxPixel = PixelOf(*s.camera, kBoxCentre);
    const Image withBox = Draw(s.scene);
    // A copy, because the renderer's counters change with the next Draw.
    const RenderStats seen = renderer().stats();

    // Switching the object off gives the reference picture, without the box and without its
    // shadow.
    s.box->gameObject().SetActive(false);
    const Image withoutBox = Draw(s.scene);
    s.box->gameObject().SetActive(true);
    // Makes sure the box shows at this pixel. Otherwise the equal pictures below would prove
    // nothing.
    ASSERT_GT(glm::length(Vector3(Patch(withBox, boxPixel) - Patch(withoutBox, boxPixel))), 0.1f);

    // Clears bit 8, the box's layer, and leaves the other layers visible.
    s.camera->cullingMask &= ~(1u << kBoxLayer);
    const Image culled = Draw(s.scene);
    // The whole picture is compared, so a shadow left behind on the ground would fail here too.
    // One step of an 8-bit channel is allowed.
    EXPECT_LE(MaxChannelDifference(culled, withoutBox), 1.0f / 255.0f);
    EXPECT_EQ(renderer().stats().objectsDrawn, seen.objectsDrawn - 1);
    EXPECT_EQ(renderer().stats().objectsCulled, seen.objectsCulled + 1);
    // The ground doesn't cast shadows, so without the box there is no caster left.
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 0);
}

TEST_F(RenderScene, PointLightReddensTheGroundWithinItsRangeOnly) {
    LitScene s;
    const Vector3 below{-3.0f, 0.0f, 1.0f};
    const Vector3 far{4.0f, 0.0f, 9.0f};
    const Image dark = Draw(s.scene);
    // The lamp hangs 0.6 m over the near point with a range of 4 m. The far point is more than 10
    // m from it.
    Light* lamp = s.AddLamp(LightType::Point, below + Vector3(0, 0.6f, 0), {1, 0, 0, 1}, 4.0f, 2.0f);
    const Image lit = Draw(s.scene);

    const Color before = Patch(dark, PixelOf(*s.camera, below));
    const Color after = Patch(lit, PixelOf(*s.camera, below));
    EXPECT_GT(after.x - before.x, 0.15f);
    // A red lamp on grey ground must leave green and blue as they were.
    EXPECT_LT(after.y - before.y, 0.02f);
    EXPECT_LT(after.z - before.z, 0.02f);
    const Vector2 outside = PixelOf(*s.camera, far);
    EXPECT_LE(glm::length(Vector3(Patch(lit, outside) - Patch(dark, outside))), 0.01f);

    // Switching the lamp off has to bring the first picture back, with nothing kept from the lit
    // one.
    lamp->enabled = false;
    EXPECT_LE(MaxChannelDifference(Draw(s.scene), dark), 1.0f / 255.0f);
}

TEST_F(RenderScene, SpotLightLightsItsConeOnly) {
    LitScene s;
    const Vector3 spot{-3.0f, 0.0f, 1.0f};
    // 1.5 m from the centre is outside the 0.8 m circle, yet about 3.4 m from the lamp and so well
    // within its range of 8. Just the cone can keep this point dark.
    const Vector3 beside = spot + Vector3(0.0f, 0.0f, 1.5f);
    const Image dark = Draw(s.scene);
    Light* lamp = s.AddLamp(LightType::Spot, spot + Vector3(0, 3, 0), {1, 0, 0, 1}, 8.0f, 4.0f);
    lamp->spotAngle = 30.0f;  // reaches 0.8 m from the centre on the ground
    // This helper passes +z as the up direction, so it can aim straight down, where the usual up
    // vector would be parallel to the view. It would not do for a direction along z.
    LitScene::SetSunForward(lamp->transform(), -kVectorUp);
    const Image lit = Draw(s.scene);
    EXPECT_GT(Patch(lit, PixelOf(*s.camera, spot)).x - Patch(dark, PixelOf(*s.camera, spot)).x, 0.15f);
    EXPECT_LE(glm::length(
                  Vector3(Patch(lit, PixelOf(*s.camera, beside)) - Patch(dark, PixelOf(*s.camera, beside)))),
              0.01f);
}

TEST_F(RenderScene, EightLampsAllShineAndTheQualityLevelCapsTheirNumber) {
    LitScene s;
    const Image dark = Draw(s.scene);
    // Clear of the box and its shadow; the last two furthest from the camera.
    const std::vector<Vector3> spots{{-3.0f, 0, -1.5f}, {-1.5f, 0, -1.5f}, {0, 0, -1.5f},    {1.5f, 0, -1.5f},
                                     {3.0f, 0, -1.5f},  {-3.5f, 0, 5.0f},  {-2.5f, 0, 5.0f}, {3.0f, 0, 5.0f},
                                     {3.0f, 0, 9.0f},   {4.5f, 0, 9.0f}};
    for (const Vector3& p : spots)
        s.AddLamp(LightType::Point, p + Vector3(0, 0.5f, 0), {1, 0, 0, 1}, 1.5f, 3.0f);
    const Image lit = Draw(s.scene);
    // At the fixture's level 3 the ten lamps fit under the cap.
    EXPECT_EQ(renderer().stats().localLights, 10);
    for (const Vector3& p : spots) {
        // Neighbouring lamps are at least 1 m apart with a range of 1.5 m, and the message names
        // the spot that stayed dark.
        EXPECT_GT(Patch(lit, PixelOf(*s.camera, p)).x - Patch(dark, PixelOf(*s.camera, p)).x, 0.1f)
            << p.x << " " << p.z;
    }

    QualitySettings::SetQualityLevel(0);  // at most 8 lamps a camera: the nearest
    const Image capped = Draw(s.scene);
    EXPECT_EQ(renderer().stats().localLights, 8);
    // The last two spots are about 15.5 m and 15.9 m from the camera, the others under 12 m, so a
    // cap of 8 drops exactly those two.
    const Vector2 farthest = PixelOf(*s.camera, spots.back());
    // The pictures were drawn at different quality levels, so the limit is wider than in the range
    // test above.
    EXPECT_LE(glm::length(Vector3(Patch(capped, farthest) - Patch(dark, farthest))), 0.03f);
}

// The lamps that must stay lit (ForcePixel) are taken before nearer ones, whatever the cap;
// ForceVertex lamps light the vertices from a budget of their own and leave the per-pixel
// lamps their places.
TEST_F(RenderScene, ImportantLampsSurviveTheCapAndVertexLampsHaveTheirOwnBudget) {
    LitScene s;
    // Vertex lamps are worked out at the vertices, so the lamp's 2 m range must contain some. The
    // rig's ground is two triangles with corners about 20 m out, which such a lamp would not
    // reach.
    s.ground->mesh = Mesh::Plane(40.0f, 40.0f, 80, 80);  // vertices every half metre
    const Image dark = Draw(s.scene);
    // Nine lamps from x = -3 to x = 3 near the camera. They alone exceed the cap of 8, so the far
    // lamp added next is crowded out while it has no priority.
    for (int i = 0; i < 9; ++i)
        s.AddLamp(LightType::Point, {-3.0f + 0.75f * static_cast<float>(i), 0.5f, -1.5f}, {1, 0, 0, 1}, 1.5f,
                  3.0f);
    const Vector3 far{4.5f, 0.0f, 9.0f};
    Light* important = s.AddLamp(LightType::Point, far + Vector3(0, 0.5f, 0), {1, 0, 0, 1}, 1.5f, 3.0f);
    const Vector3 cheapAt{-3.5f, 0.0f, 5.0f};
    for (int i = 0; i < 3; ++i) {
        // Blue, so their light can be told from the red lamps by the z channel.
        Light* cheap = s.AddLamp(LightType::Point, cheapAt + Vector3(0.3f * static_cast<float>(i), 0.5f, 0),
                                 {0, 0, 1, 1}, 2.0f, 2.0f);
        cheap->renderMode = LightRenderMode::ForceVertex;
    }
    QualitySettings::SetQualityLevel(0);  // at most 8 per-pixel lamps a camera
    const Vector2 farPixel = PixelOf(*s.camera, far);
    // Measured before the mode changes below: the far lamp still competes by distance here.
    const float dropped = Patch(Draw(s.scene), farPixel).x - Patch(dark, farPixel).x;
    important->renderMode = LightRenderMode::ForcePixel;
    const Image capped = Draw(s.scene);
    // The important lamp takes one of the eight places and seven of the nine near lamps share the
    // rest. The three vertex lamps are counted apart.
    EXPECT_EQ(renderer().stats().localLights, 8);
    EXPECT_EQ(renderer().stats().vertexLights, 3);
    EXPECT_LT(dropped, 0.02f) << "the furthest lamp is dropped while it is an ordinary one";
    EXPECT_GT(Patch(capped, farPixel).x - Patch(dark, farPixel).x, dropped + 0.05f)
        << "made important, it shines whatever the cap";
    EXPECT_GT(Patch(capped, PixelOf(*s.camera, cheapAt)).z - Patch(dark, PixelOf(*s.camera, cheapAt)).z, 0.1f)
        << "the cheap lamps light the ground at its vertices";
}

TEST_F(RenderScene, SunShadowDarkensTheGroundBehindTheBox) {
    LitScene s;
    // The light falls at 45 degrees, so the 1.5 m high box throws its shadow 1.5 m further along
    // x. The turned box's corner is at x ≈ 1.06, so the shadow on this line ends near 2.56 and 1.7
    // is inside it. The open point lies on the sunny side.
    const Vector3 shaded{1.7f, 0.0f, 2.0f};  // the sun shines toward +x over the box
    const Vector3 open{-3.0f, 0.0f, 2.0f};
    const Image withShadow = Draw(s.scene);
    // One caster, the box, makes one call.
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 1);
    // Nothing else changes between the two pictures, so the darker patch is due to the shadow
    // alone.
    s.sun->shadows = false;
    const Image without = Draw(s.scene);
    EXPECT_EQ(renderer().stats().shadowDrawCalls, 0);

    EXPECT_LT(Luma(Patch(withShadow, PixelOf(*s.camera, shaded))),
              Luma(Patch(without, PixelOf(*s.camera, shaded))) - 0.1f);
    EXPECT_NEAR(Luma(Patch(withShadow, PixelOf(*s.camera, open))),
                Luma(Patch(without, PixelOf(*s.camera, open))), 0.01f);
}

TEST_F(RenderScene, CountersMatchWhatWasDrawn) {
    LitScene s;
    Draw(s.scene);
    // Shadow map: the box (12 triangles). Camera: sky (1), ground (2), box (12).
    RenderStats st = renderer().stats();
    EXPECT_EQ(st.shadowDrawCalls, 1);
    EXPECT_EQ(st.shadowTriangles, 12);
    // The total includes the shadow pass: one call there and three for the camera. The triangle
    // total counts the box twice in the same way.
    EXPECT_EQ(st.drawCalls, 4);
    EXPECT_EQ(st.triangles, 12 + 1 + 2 + 12);
    EXPECT_EQ(st.objectsDrawn, 2);
    EXPECT_EQ(st.camerasRendered, 1);

    // Very Low: no shadow map, half resolution, 150 m draw distance.
    QualitySettings::SetQualityLevel(0);
    Draw(s.scene);
    st = renderer().stats();
    // Without the shadow pass there remain sky, ground and box: 1 + 2 + 12 = 15 triangles.
    EXPECT_EQ(st.drawCalls, 3);
    EXPECT_EQ(st.triangles, 15);
    EXPECT_EQ(st.renderWidth, kWidth / 2);
    EXPECT_EQ(st.renderHeight, kHeight / 2);

    s.box->transform().SetPosition({0.0f, 0.75f, -20.0f});  // behind the camera
    Draw(s.scene);
    // Sky and ground remain, 1 + 2 = 3 triangles, and the box counts as culled.
    EXPECT_EQ(renderer().stats().drawCalls, 2);
    EXPECT_EQ(renderer().stats().triangles, 3);
    EXPECT_EQ(renderer().stats().objectsCulled, 1);

    // The camera is at z = -6, so the box is about 206 m away: beyond the 150 m of level 0 but
    // within the 700 m of level 3.
    s.box->transform().SetPosition({0.0f, 0.75f, 200.0f});  // ahead, past the draw distance
    Draw(s.scene);
    EXPECT_EQ(renderer().stats().objectsDrawn, 1);
    QualitySettings::SetQualityLevel(3);  // 700 m
    Draw(s.scene);
    EXPECT_EQ(renderer().stats().objectsDrawn, 2);
}

TEST_F(RenderScene, FogTurnsFarGroundToTheFogColour) {
    LitScene s;
    // Shared by the whole program; the fixture resets it before the next test.
    RenderSettings& rs = RenderSettings::current();
    rs.fog = true;
    // Magenta has no green while the ground is grey, so the green channel shows how much ground
    // still comes through.
    rs.fogColor = {1.0f, 0.0f, 1.0f, 1.0f};
    rs.fogStartDistance = 8.0f;
    rs.fogEndDistance = 20.0f;
    const Image image = Draw(s.scene);
    const Color far = Patch(image, PixelOf(*s.camera, {0.0f, 0.0f, 17.0f}));    // 23 m away
    const Color near = Patch(image, PixelOf(*s.camera, {-2.0f, 0.0f, -3.0f}));  // 4 m away
    // Beyond the fog's end at 20 m the ground must have taken on the fog colour completely.
    EXPECT_GT(far.x, 0.95f);
    EXPECT_LT(far.y, 0.05f);
    EXPECT_NEAR(near.x, near.y, 0.05f) << "nearer than the fog's start: still grey";
}

TEST_F(RenderScene, InterpolatedBodyAndItsChildrenAreDrawnBetweenSteps) {
    // Starts the shared clock afresh, so no part of a step is left over from an earlier test.
    Time::Reset();
    Scene scene;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->transform().SetPosition({0.0f, 0.0f, -12.0f});
    Camera* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};

    SceneObject* car = scene.CreateObject("Car");
    car->AddComponent<BoxCollider>();
    auto* body = car->AddComponent<RigidBody>();
    body->useGravity = false;
    body->interpolation = RigidbodyInterpolation::Interpolate;
    SceneObject* lamp = scene.CreateObject("Lamp", &car->transform());  // drawn only through the child
    lamp->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    auto* r = lamp->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Box(Vector3(0.5f));
    r->material = Material::Unlit({0, 1, 0, 1});

    FrameLoop loop(scene);
    PhysicsWorld::Of(scene);
    // From here a Tick also draws the scene, which the last part of the test relies on.
    renderer().AttachTo(scene, &loop);
    // A whole step with the body at rest, so it has a pose at x = 0 before it starts moving.
    loop.Tick(Time::fixedDeltaTime);
    body->SetVelocity({-20.0f, 0.0f, 0.0f});  // 0.4 m a step
    // After this step the previous pose is x = 0 and the latest x = -0.4. Alpha blends between
    // these two.
    loop.Tick(Time::fixedDeltaTime);

    const auto drawnAt = [&](float alpha) {
        Vector3 p;
        Quaternion q;
        // The expected place comes from the body's blended pose with the child's 1 m offset turned
        // along with it. The poses are read at the time of the call, so the result moves on after
        // another Tick.
        body->InterpolatedPose(alpha, p, q);
        return PixelOf(*camera, p + q * Vector3(0.0f, 1.0f, 0.0f));
    };
    const Color green{0, 1, 0, 1};
    const Vector2 previous = CentroidOf(Draw(scene, 0.0f), green);
    const Vector2 last = CentroidOf(Draw(scene, 1.0f), green);
    // The two ends must be clearly apart, or a renderer that ignored alpha could pass the checks
    // below.
    EXPECT_GT(glm::length(last - previous), 5.0f);
    EXPECT_LT(glm::length(previous - drawnAt(0.0f)), 1.0f);
    EXPECT_LT(glm::length(last - drawnAt(1.0f)), 1.0f);

    // Through the frame loop: a frame one and a half steps long leaves half a step over.
    loop.Tick(1.5f * Time::fixedDeltaTime);
    // Read without calling Draw: the picture is the one Tick made. One step ran, to x = -0.8, and
    // half a step remains, so alpha is 0.5 and the body shows at about -0.6.
    const Vector2 midway = CentroidOf(gl().context->ReadPixels(), green);
    EXPECT_LT(glm::length(midway - drawnAt(0.5f)), 1.0f);
    // Rules out drawing the latest pose instead of the blended one.
    EXPECT_GT(glm::length(midway - drawnAt(1.0f)), 2.0f);
}

TEST_F(RenderScene, CameraDrawingIntoARenderTextureShowsOnAMaterialUpright) {
    // A dashboard camera away from the scene sees only a green marker above its view's
    // centre; a screen in the main view shows what it sees.
    constexpr int kDashLayer = 9;
    LitScene s;
    // Hides the marker from the main camera, so green in the final picture can come only through
    // the texture.
    s.camera->cullingMask &= ~(1u << kDashLayer);
    SceneObject* dash = s.scene.CreateObject("DashCamera");
    dash->transform().SetPosition({0.0f, 50.0f, 0.0f});
    Camera* dashCamera = dash->AddComponent<Camera>();
    // The main view samples this camera's picture, so this camera has to be drawn first; the lower
    // depth gives it that place.
    dashCamera->depth = -1.0f;
    dashCamera->clearFlags = CameraClearFlags::SolidColor;
    dashCamera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    dashCamera->cullingMask = 1u << kDashLayer;
    dashCamera->targetTexture = std::make_shared<RenderTexture>(64, 64);
    MeshRenderer* marker =
        s.AddMesh("Marker", Mesh::Box(Vector3(1.6f)), Material::Unlit({0, 1, 0, 1}), {0.0f, 51.6f, 6.0f});
    marker->gameObject().layer = kDashLayer;

    auto screen = Material::Unlit({1, 1, 1, 1});
    // Camera and material share one texture object: what the one draws, the other shows.
    screen->texture = dashCamera->targetTexture;
    const Vector3 centre{-2.5f, 1.5f, 0.0f};
    MeshRenderer* quad = s.AddMesh("Screen", Mesh::Plane(1.0f, 1.0f), screen, centre);
    // The plane lies flat facing up until this turn stands it upright toward -z.
    quad->transform().SetRotation(Euler(-90.0f, 0.0f, 0.0f));  // facing the camera
    const Image image = Draw(s.scene);
    EXPECT_EQ(renderer().stats().camerasRendered, 2);
    // A quarter of a metre up or down on the 1 m screen is the middle of its upper or lower half.
    // A texture shown upside down would swap the two colours.
    const Color upper = Patch(image, PixelOf(*s.camera, centre + Vector3(0.0f, 0.25f, 0.0f)));
    const Color lower = Patch(image, PixelOf(*s.camera, centre - Vector3(0.0f, 0.25f, 0.0f)));
    EXPECT_GT(upper.y, 0.9f) << "the marker, in the upper half of the screen";
    EXPECT_LT(upper.x, 0.1f);
    EXPECT_LT(Luma(lower), 0.05f) << "the dashboard camera's black background";
}

}  // namespace
