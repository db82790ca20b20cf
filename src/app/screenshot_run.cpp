#include "app/screenshot_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/game_world.h"
#include "app/picture.h"
#include "app/touch_mode.h"
#include "input/camera.h"
#include "platform/core/application.h"
#include "platform/core/frame_loop.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/math/mathf.h"
#include "platform/render/camera.h"

namespace app {

using namespace platform;

namespace {

// A picture shows what the camera settles on, not where it starts: the chosen view's rig is
// put in place during its first frames, the field of view eases to its value, the chase view
// fits itself to the car. After the frames asked for, frames run on until the engine camera
// has stopped moving, for at most kMaxSettleFrames.
constexpr int kMaxSettleFrames = 600;         // 10 s of game time at 60 frames a second
constexpr float kSettledDistance = 1e-4f;     // m the camera may still move in a frame
constexpr float kSettledAngle = 1e-3f;        // degrees it may still turn in a frame
constexpr float kSettledFieldOfView = 1e-3f;  // degrees (m for an orthographic view)

struct View {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float lens = 0.0f;  ///< field of view (degrees) or orthographic size (m)
};

View ViewOf(const Kavo_Camera* rig) {
    const Camera* camera = rig ? rig->actualCamera.get() : nullptr;
    if (!camera) return {};
    const Transform& t = camera->transform();
    return {t.position(), t.rotation(),
            camera->orthographic ? camera->orthographicSize : camera->fieldOfView};
}

bool SameView(const View& a, const View& b) {
    const float dot = std::min(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f);
    return glm::distance(a.position, b.position) <= kSettledDistance &&
           2.0f * std::acos(dot) * platform::kRad2Deg <= kSettledAngle &&
           std::abs(a.lens - b.lens) <= kSettledFieldOfView;
}

}  // namespace

int RunScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
    Application::isHeadless = false;
    std::unique_ptr<Picture> picture = OpenPicture(options.width, options.height, options.quality, err);
    if (!picture) return 1;

    std::string error;
    const MobileControlsForRun touch(RunSettingsOf(options));
    std::unique_ptr<GameWorld> world = BuildGameWorld(options, error);
    if (!world) {
        err << "kavodrive: " << error << '\n';
        return 1;
    }
    picture->renderer->AttachTo(*world->scene, world->loop.get());
    auto frame = [&world] {
        const float dt = SimulatedFrameDelta();
        world->loop->Tick(dt);
    };
    const int asked = options.frames < 1 ? 1 : options.frames;
    int frames = 0;
    for (; frames < asked; ++frames) frame();
    for (View last = ViewOf(world->camera); frames < asked + kMaxSettleFrames;) {
        frame();
        ++frames;
        const View now = ViewOf(world->camera);
        if (SameView(last, now)) break;
        last = now;
    }
    if (!SavePicture(*picture, options.screenshot, err)) return 1;
    char line[512];
    std::snprintf(line, sizeof line, "kavodrive: %dx%d picture of '%s' at '%s' after %d frames: %s; saved %s",
                  picture->context->width(), picture->context->height(), world->sceneName.c_str(),
                  world->zone.c_str(), frames, RenderFigures(*picture).c_str(), options.screenshot.c_str());
    out << line << '\n';
    world.reset();
    return 0;
}

}  // namespace app
