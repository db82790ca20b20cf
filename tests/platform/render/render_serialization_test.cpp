// The render types' registered fields: what scene documents and settings files can say.

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/serialization.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/terrain_renderer.h"

namespace {

using namespace platform;

// Writes a component's fields and reads them into a fresh one on another object.
template <typename T>
T* Copy(Scene& scene, const T& from) {
    // The target is a new component that still has its defaults. A field missing from the type's
    // registered list would therefore keep its default in the copy, and the caller's check on it
    // would fail, provided the caller set another value.
    WriteContext w;
    const Json j = WriteFields(*from.typeInfo(), &from, w);
    T* to = scene.CreateObject("Copy")->AddComponent<T>();
    ReadContext r;
    ReadFields(*to->typeInfo(), to, j, r);
    return to;
}

TEST(RenderSerialization, CameraLightAndTerrainFieldsSurviveAWriteAndRead) {
    Scene scene;
    SceneObject* o = scene.CreateObject("Original");
    Camera* c = o->AddComponent<Camera>();
    c->fieldOfView = 42.0f;
    c->farClipPlane = 321.0f;
    c->orthographic = true;
    c->clearFlags = CameraClearFlags::Depth;
    // Bits 4 to 7, so layers 4 to 7.
    c->cullingMask = 0x00F0u;
    c->rect = {0.1f, 0.2f, 0.3f, 0.4f};
    c->depth = 2.0f;
    const Camera* cc = Copy(scene, *c);
    // Exact comparison: the JSON numbers must carry enough digits to give back the same float.
    EXPECT_EQ(cc->fieldOfView, 42.0f);
    EXPECT_EQ(cc->farClipPlane, 321.0f);
    EXPECT_TRUE(cc->orthographic);
    EXPECT_EQ(cc->clearFlags, CameraClearFlags::Depth);
    EXPECT_EQ(cc->cullingMask, 0x00F0u);
    EXPECT_EQ(cc->rect, Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(cc->depth, 2.0f);

    // The object now carries a camera as well, but Copy writes just the component it is given.
    Light* l = o->AddComponent<Light>();
    l->type = LightType::Spot;
    l->color = {1.0f, 0.5f, 0.25f, 1.0f};
    l->range = 33.0f;
    l->spotAngle = 50.0f;
    l->innerSpotAngle = 10.0f;
    l->shadows = false;
    const Light* lc = Copy(scene, *l);
    EXPECT_EQ(lc->type, LightType::Spot);
    EXPECT_EQ(lc->color, l->color);
    EXPECT_EQ(lc->range, 33.0f);
    EXPECT_EQ(lc->spotAngle, 50.0f);
    EXPECT_EQ(lc->innerSpotAngle, 10.0f);
    EXPECT_FALSE(lc->shadows);

    TerrainRenderer* t = o->AddComponent<TerrainRenderer>();
    // A list of nested records with null textures. Both the list and the records inside it have to
    // make the trip.
    t->layers = {{{0.1f, 0.2f, 0.3f, 1.0f}, nullptr, 7.0f}, {{0.4f, 0.5f, 0.6f, 1.0f}, nullptr, 3.0f}};
    t->castShadows = false;
    const TerrainRenderer* tc = Copy(scene, *t);
    // Stops the test on a wrong count, since the checks below index the second layer. Looking at
    // that one also shows that the order was kept.
    ASSERT_EQ(tc->layers.size(), 2u);
    EXPECT_EQ(tc->layers[1].color, t->layers[1].color);
    EXPECT_EQ(tc->layers[1].tileSize, 3.0f);
    EXPECT_FALSE(tc->castShadows);
}

TEST(RenderSerialization, MaterialsMeshesAndSettingsReadFromDocuments) {
    std::string error;
    // ReadAsset chooses the class from the "type" entry and returns a general asset pointer. The
    // cast gives null both when reading fails and when another type comes back, so the assertion
    // below covers both and prints the error.
    const auto material = std::dynamic_pointer_cast<Material>(ReadAsset(
        Json::parse(R"({"type": "Material", "color": [1, 0, 0, 1], "lit": false, "emissionIntensity": 3})"),
        "lamp.json", error));
    ASSERT_TRUE(material) << error;
    EXPECT_EQ(material->color, Color(1, 0, 0, 1));
    EXPECT_FALSE(material->lit);
    EXPECT_EQ(material->emissionIntensity, 3.0f);

    const auto mesh = std::dynamic_pointer_cast<Mesh>(ReadAsset(
        Json::parse(
            R"({"type": "Mesh", "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 0]], "indices": [0, 1, 2]})"),
        "triangle.json", error));
    ASSERT_TRUE(mesh) << error;
    EXPECT_TRUE(mesh->Valid());
    EXPECT_EQ(mesh->triangleCount(), 1);
    // The bounds follow from the vertices: the largest x is 1, the largest y 0, the largest z 1.
    EXPECT_EQ(mesh->bounds().max(), Vector3(1, 0, 1));

    RenderSettings settings;
    // The fog mode is stored as a number, and 2 has to mean ExponentialSquared. Renumbering the
    // enum would change what existing documents say.
    ASSERT_TRUE(FromJsonOverwrite(R"({"fog": true, "fogMode": 2, "fogEndDistance": 123})", settings, &error))
        << error;
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(settings.fogEndDistance, 123.0f);
    // The error argument may be left out when just the result matters.
    EXPECT_FALSE(FromJsonOverwrite(R"({"fogEndDistanse": 1})", settings)) << "a misspelt field is refused";
}

}  // namespace
