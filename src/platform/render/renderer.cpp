/*
 * Draws a scene once per frame and shows the result. Create builds the shader programs; AttachTo
 * adds a system to the scene that calls Render at the end of each frame. Render gathers bodies,
 * items, lights and cameras into the shared state, draws the sun's shadow map, then each camera,
 * into the scene framebuffer or its own target, and finally blits the scene framebuffer to the
 * output. The GL context must be current for all of this, so the entry points make it so
 * themselves.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "detail/render_registry.h"
#include "detail/renderer_state.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/screen.h"

namespace platform {

namespace {

// Frames between sweeps of the GPU copies of meshes and textures nobody holds any more.
constexpr unsigned kSweepIntervalFrames = 300;
// GL errors are a bug in the renderer; report the first few, not one every frame.
constexpr int kMaxGlErrorReports = 8;

double MillisecondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// GL state persists between frames, and DrawOverlay leaves the depth test and culling off. The
// masks and the scissor test also limit glClear, so this must run before Render clears.
void ResetGlState() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise on screen (see render_math.h).
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Enabled cameras of the scene in drawing order, and the one the sun's shadow is fitted to:
// the first that draws to the screen (the main view), else the first of all.
std::vector<Camera*> SceneCameras(const Scene& scene, Camera*& shadowCamera) {
    std::vector<Camera*> cameras;
    // The registry lists the enabled cameras of every scene, so those of other scenes are left
    // out.
    for (Camera* c : detail::EnabledCameras().items()) {
        if (&c->scene() == &scene) cameras.push_back(c);
    }
    SortCamerasByDepth(cameras);
    shadowCamera = cameras.empty() ? nullptr : cameras.front();
    for (Camera* c : cameras) {
        if (!c->targetTexture) {
            shadowCamera = c;
            break;
        }
    }
    return cameras;
}

}  // namespace

std::array<RenderQuality, 6> DefaultQualityLevels() {
    // shadows, resolution, shadow reach (m), resolution scale, draw distance (m), lamps
    return {{
        {false, 0, 0.0f, 0.5f, 150.0f, 8},        // Very Low
        {false, 0, 0.0f, 0.75f, 250.0f, 8},       // Low
        {true, 1024, 40.0f, 1.0f, 400.0f, 12},    // Medium
        {true, 2048, 60.0f, 1.0f, 700.0f, 16},    // High
        {true, 2048, 90.0f, 1.0f, 1000.0f, 16},   // Very High
        {true, 4096, 120.0f, 1.0f, 2000.0f, 16},  // Ultra
    }};
}

Renderer::State::~State() {
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

Renderer::Renderer(GraphicsContext& context) : context_(context) {}

// GL deletes objects in whichever context is current, so this one is made current before the state
// frees its own.
Renderer::~Renderer() {
    context_.MakeCurrent();
    state_.reset();
}

RendererResult Renderer::Create(GraphicsContext& context) {
    const auto begin = std::chrono::steady_clock::now();
    context.MakeCurrent();
    std::unique_ptr<Renderer> r(new Renderer(context));
    r->state_ = std::make_unique<State>();
    State& s = *r->state_;
    s.es = context.api() == GraphicsApi::OpenGLES;
    const std::string prefix = detail::ShaderPrefix(s.es);
    std::string error;
    // Building stops at the first program that fails, which leaves its message in the error
    // string.
    const bool built =
        s.standard.Build("standard", prefix, detail::kStandardVertex, detail::kStandardFragment, error) &&
        s.terrain.Build("terrain", prefix, detail::kStandardVertex, detail::kTerrainFragment, error) &&
        s.depth.Build("depth", prefix, detail::kDepthVertex, detail::kDepthFragment, error) &&
        s.sky.Build("sky", prefix, detail::kSkyVertex, detail::kSkyFragment, error) &&
        s.overlayProgram.Build("overlay", prefix, detail::kOverlayVertex, detail::kOverlayFragment, error);
    if (!built) {
        Log::Error("Renderer: ", error);
        // The half-built renderer is destroyed on return, and its destructor releases the state.
        return {nullptr, error};
    }
    glGenVertexArrays(1, &s.emptyVao);
    r->buildMilliseconds_ = MillisecondsSince(begin);
    return {std::move(r), {}};
}

RenderQuality Renderer::currentQuality() const {
    // Out-of-range levels take the nearest entry: with six levels, -1 gives 0 and 9 gives 5. The
    // list must not be empty.
    const int level =
        std::clamp(QualitySettings::GetQualityLevel(), 0, static_cast<int>(qualityLevels.size()) - 1);
    return qualityLevels[static_cast<std::size_t>(level)];
}

void Renderer::Render(Scene& scene, float interpolationAlpha) {
    const auto begin = std::chrono::steady_clock::now();
    State& s = *state_;
    context_.MakeCurrent();
    // The size is refreshed before Screen and the scene framebuffer take it, so both follow a
    // resized window in the same frame.
    context_.RefreshSize();
    Screen::width = context_.width();
    Screen::height = context_.height();
    stats_ = RenderStats{};
    const RenderQuality q = currentQuality();
    const float scale = std::clamp(q.resolutionScale, 0.1f, 1.0f);
    // A scale of 0.75 turns 1280 x 720 into 960 x 540. The minimum of 1 keeps the framebuffer
    // valid when the window has no area.
    const int w = std::max(1, static_cast<int>(std::lround(context_.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(context_.height() * scale)));
    s.frame.Resize(w, h);
    stats_.renderWidth = w;
    stats_.renderHeight = h;

    ResetGlState();
    const auto prepare = std::chrono::steady_clock::now();
    detail::CollectBodies(s, scene, std::clamp(interpolationAlpha, 0.0f, 1.0f));
    detail::CollectItems(s, scene);
    detail::CollectLights(s, scene);
    Camera* shadowCamera = nullptr;
    const std::vector<Camera*> cameras = SceneCameras(scene, shadowCamera);
    stats_.prepareMicroseconds = MillisecondsSince(prepare) * 1000.0;
    // Warns once when the cameras disappear, and again only after a frame that had one.
    if (cameras.empty() && !s.warnedNoCamera)
        Log::Warning("Renderer: the scene has no enabled camera; nothing is drawn");
    s.warnedNoCamera = cameras.empty();

    // Cleared even without a camera, so the output then shows black and not the previous picture.
    glBindFramebuffer(GL_FRAMEBUFFER, s.frame.fbo);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Starts empty each frame, so a shadow from the last frame is not used when the sun, its
    // shadows or the quality level switch it off.
    s.shadow = {};
    if (q.shadows && q.shadowResolution > 0 && s.sun && s.sun->shadows && shadowCamera) {
        s.shadow = detail::FitShadow(*shadowCamera, detail::CameraView(s, *shadowCamera), -s.sunDirection, q);
        s.shadow.strength = std::clamp(s.sun->shadowStrength, 0.0f, 1.0f);
        // The map must be drawn before the cameras, which all share this one fit.
        if (s.shadow.active) {
            s.shadowMap.Resize(q.shadowResolution);
            detail::DrawShadowMap(s, stats_);
        }
    }
    for (const Camera* camera : cameras) {
        detail::TargetView target{s.frame.fbo, w, h};
        if (camera->targetTexture) {
            // A camera with a target texture draws at that texture's size, unaffected by the
            // resolution scale.
            const detail::GpuTexture& t = s.cache.Target(camera->targetTexture);
            target = {t.fbo, t.width, t.height};
        }
        detail::DrawCamera(s, *camera, target, q, stats_);
    }

    // The scene picture to the window or offscreen framebuffer, scaled up if drawn smaller.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, context_.outputFramebuffer());
    const bool sameSize = w == context_.width() && h == context_.height();
    // Equal sizes are copied pixel for pixel; otherwise linear filtering smooths the scaling.
    glBlitFramebuffer(0, 0, w, h, 0, 0, context_.width(), context_.height(), GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    context_.BindOutput();
    glBindVertexArray(0);

    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (s.glErrorsReported++ < kMaxGlErrorReports)
            Log::Error("Renderer: GL error ", static_cast<unsigned>(e));
    }
    // Sweeps at frames 300, 600 and so on, after drawing is done.
    if (++s.frameNumber % kSweepIntervalFrames == 0) s.cache.Sweep();
    stats_.cpuMicroseconds = MillisecondsSince(begin) * 1000.0;
}

// The renderer must outlive the scene's system, which calls it every frame. The loop may be null;
// bodies are then drawn at their latest step.
void Renderer::AttachTo(Scene& scene, const FrameLoop* loop) {
    scene.AddSystem<RenderSystem>(*this, scene, loop);
}

RenderSystem::RenderSystem(Renderer& renderer, Scene& scene, const FrameLoop* loop)
    : renderer_(renderer), scene_(scene), loop_(loop) {}

// The share of a fixed step that has built up since the last one: 0.005 s of a 0.02 s step gives
// 0.25. Without a loop, or with a step that is not positive, it is 1, which also avoids dividing
// by zero.
float RenderSystem::interpolationAlpha() const {
    if (!loop_ || Time::fixedDeltaTime <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>(loop_->accumulator() / Time::fixedDeltaTime), 0.0f, 1.0f);
}

void RenderSystem::FrameEnd() { renderer_.Render(scene_, interpolationAlpha()); }

}  // namespace platform
