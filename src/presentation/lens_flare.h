#pragma once
// LensFlare: the glare of a lamp seen from in front. The renderer draws every surface opaque
// and has no flare pass, so the flare is a small glowing ball (unlit, emissive, looking the
// same from every side) at the lamp, its size and glow following `brightness`; at zero
// brightness it is hidden. The lamp (Kavo_Light) sets brightness and colour every frame.

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

class LensFlare final : public platform::Behaviour {
public:
    float brightness = 0.0f;                        ///< [0, ∞): 1 is a flare of `size`
    platform::Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< sRGB [0, 1]
    float size = 0.12f;                             ///< m: diameter at brightness 1
    float maximumBrightness = 3.0f;                 ///< the drawn flare grows no further, [0, ∞)

    // The drawn ball, on a child object "Flare" made the first time the flare shows; none before.
    platform::MeshRenderer* Glare() const { return glare_.get(); }

    void LateUpdate() override;

private:
    platform::MeshRenderer* MakeGlare();

    platform::Ref<platform::MeshRenderer> glare_;
    std::shared_ptr<platform::Material> material_;
};
