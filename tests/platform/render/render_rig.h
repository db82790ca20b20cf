#pragma once
// A GL context for render tests and a small lit scene: a grey ground plane, a box turned
// 45 degrees so the camera sees two of its faces, a sun shining down and toward +x, and a
// main camera behind and above. Pictures are 320x180.
//
// The context is offscreen through SDL's "offscreen" video driver (EGL, no display needed)
// and capped at OpenGL 3.3 like the phones' ES 3.0. When no context can be had the tests
// skip, saying why.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/render/camera.h"
#include "platform/render/graphics_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"

namespace render_rig {

using namespace platform;

inline constexpr int kWidth = 320;
inline constexpr int kHeight = 180;
inline constexpr int kBoxLayer = 8;
inline constexpr float kBoxSize = 1.5f;              // m
inline const Vector3 kBoxCentre{0.0f, 0.75f, 2.0f};  // m

// Before SDL starts: no display needed, and no more GL than a phone has.
inline void UseOffscreenDriver(bool es = false) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv(es ? "MESA_GLES_VERSION_OVERRIDE" : "MESA_GL_VERSION_OVERRIDE", es ? "3.0" : "3.3", 0);
    if (!es) setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
}

struct Gl {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Renderer> renderer;
    std::string error;

    static Gl Create(GraphicsApi api = GraphicsApi::OpenGL) {
        UseOffscreenDriver(api == GraphicsApi::OpenGLES);
        Gl gl;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.offscreen = true;
        o.vsync = false;
        o.api = api;
        o.allowApiFallback = false;
        ContextResult c = GraphicsContext::Create(o);
        if (!c) {
            gl.error = c.error;
            return gl;
        }
        gl.context = std::move(c.context);
        RendererResult r = Renderer::Create(*gl.context);
        if (!r) {
            gl.error = r.error;
            return gl;
        }
        gl.renderer = std::move(r.renderer);
        return gl;
    }
    void Reset() {
        renderer.reset();
        context.reset();
    }
};

// One context and renderer per test suite; each test starts from the default look.
class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl() = Gl::Create(); }
    static void TearDownTestSuite() { gl().Reset(); }
    static Gl& gl() {
        static Gl shared;
        return shared;
    }
    void SetUp() override {
        if (!gl().renderer) GTEST_SKIP() << "no GL context on this machine: " << gl().error;
        QualitySettings::SetQualityLevel(3);
        RenderSettings::Reset();
        gl().context->SetSize(kWidth, kHeight);
    }
    Renderer& renderer() { return *gl().renderer; }
    Image Draw(Scene& scene, float alpha = 1.0f) {
        renderer().Render(scene, alpha);
        return gl().context->ReadPixels();
    }
};

// The lit test scene.
struct LitScene {
    Scene scene;
    Camera* camera = nullptr;
    MeshRenderer* ground = nullptr;
    MeshRenderer* box = nullptr;
    Light* sun = nullptr;

    LitScene() {
        SceneObject* cam = scene.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.0f, 3.0f, -6.0f});
        cam->transform().LookAt(kBoxCentre);
        camera = cam->AddComponent<Camera>();

        ground =
            AddMesh("Ground", Mesh::Plane(40.0f, 40.0f), Material::Lit({0.6f, 0.6f, 0.6f, 1.0f}), {0, 0, 0});
        ground->castShadows = false;
        box =
            AddMesh("Box", Mesh::Box(Vector3(kBoxSize)), Material::Lit({0.8f, 0.8f, 0.8f, 1.0f}), kBoxCentre);
        box->transform().SetRotation(Euler(0.0f, 45.0f, 0.0f));
        box->gameObject().layer = kBoxLayer;

        SceneObject* s = scene.CreateObject("Sun");
        SetSunForward(s->transform(), {1.0f, -1.0f, 0.0f});
        sun = s->AddComponent<Light>();
        sun->type = LightType::Directional;
    }
    MeshRenderer* AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material, const Vector3& position) {
        SceneObject* o = scene.CreateObject(name);
        o->transform().SetPosition(position);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->material = std::move(material);
        return r;
    }
    Light* AddLamp(LightType type, const Vector3& position, const Color& colour, float range,
                   float intensity) {
        SceneObject* o = scene.CreateObject("Lamp");
        o->transform().SetPosition(position);
        auto* l = o->AddComponent<Light>();
        l->type = type;
        l->color = colour;
        l->range = range;
        l->intensity = intensity;
        return l;
    }
    static void SetSunForward(Transform& t, const Vector3& forward) {
        t.SetRotation(LookRotation(glm::normalize(forward), kVectorForward));
    }
    // The centres of the two box faces the camera sees: the one turned toward -x (lit by the
    // default sun) and the one turned toward +x.
    Vector3 LeftFaceCentre() const {
        return kBoxCentre + box->transform().TransformDirection({0, 0, -kBoxSize / 2});
    }
    Vector3 RightFaceCentre() const {
        return kBoxCentre + box->transform().TransformDirection({kBoxSize / 2, 0, 0});
    }
};

// Where a world point shows in a picture: x from the left, y from the top.
inline Vector2 PixelOf(const Camera& camera, const Vector3& world) {
    const Vector3 s = camera.WorldToScreenPoint(world);
    return {s.x, static_cast<float>(Screen::height) - s.y};
}

// Mean colour of the (2r+1)² pixels around a point.
inline Color Patch(const Image& image, const Vector2& at, int r = 1) {
    Color sum(0.0f);
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            sum += image.Pixel(static_cast<int>(at.x) + dx, static_cast<int>(at.y) + dy);
            ++n;
        }
    }
    return sum / static_cast<float>(n);
}

inline float Luma(const Color& c) { return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z; }

inline float MaxChannelDifference(const Image& a, const Image& b) {
    float worst = 0.0f;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) {
        worst =
            std::max(worst, std::abs(static_cast<float>(a.rgba[i]) - static_cast<float>(b.rgba[i])) / 255.0f);
    }
    return worst;
}

}  // namespace render_rig
