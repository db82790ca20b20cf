/*
 * Draws a lamp's glare as a glowing ball whose size and glow both follow the clamped brightness.
 * LateUpdate reads the brightness and colour that the lamp writes in its own Update, calls
 * MakeGlare when a visible flare has no ball yet, and then rewrites the material that both methods
 * share.
 */
#include "presentation/lens_flare.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "platform/render/mesh.h"

using namespace platform;

// The ball is made the first time the flare shows, so a lamp that never shines draws nothing.
MeshRenderer* LensFlare::MakeGlare() {
    SceneObject* ball = scene().CreateObject("Flare", &transform());
    auto* renderer = ball->AddComponent<MeshRenderer>();
    renderer->mesh = Mesh::Sphere(0.5f, 6, 10);
    material_ = Material::Emissive(color, 1.0f);
    renderer->material = material_;
    renderer->castShadows = false;
    renderer->receiveShadows = false;
    glare_ = renderer;
    return renderer;
}

void LensFlare::LateUpdate() {
    const float shown = std::isfinite(brightness) ? std::clamp(brightness, 0.0f, maximumBrightness) : 0.0f;
    const bool visible = shown > 0.01f;
    MeshRenderer* renderer = glare_.get();
    if (!renderer && visible) renderer = MakeGlare();
    if (!renderer) return;
    if (renderer->enabled != visible) renderer->enabled = visible;
    if (!visible) return;
    // The mesh has radius 0.5, so the scale is the diameter: size 0.12 at brightness 2 gives 0.24
    // under an unscaled parent.
    renderer->transform().SetLocalScale(Vector3(std::max(size, 0.0f) * shown));
    // A black base colour leaves the emission as the only visible light.
    material_->color = {0.0f, 0.0f, 0.0f, 1.0f};
    material_->emissionColor = color;
    material_->emissionIntensity = shown;
}

KAVO_REGISTER_COMPONENT(LensFlare) {
    KAVO_FIELD_RANGE(brightness, 0, kNoLimit);
    KAVO_FIELD(color);
    KAVO_FIELD_RANGE(size, 0, kNoLimit);
    KAVO_FIELD_RANGE(maximumBrightness, 0, kNoLimit);
}
