#pragma once
// Kavo_UI_Dash: a needle gauge seen through its own camera, whose picture goes to a render
// texture (shown on a dashboard screen or a UI image) rather than to the screen. In every
// late step with a player vehicle (after the vehicle's mirror of the frame) the needle stands
// at startingAngle − needleRotationMultiplier × engine RPM about its local z, and the camera
// is kept level about its view axis.
//
// The camera is the first one among the component's descendants, found at creation. One
// that has no target texture yet gets one of kTextureSize pixels and draws before the main
// view, so the gauge never paints over the screen.

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

class Kavo_UI_Dash final : public platform::Behaviour {
public:
    static constexpr int kTextureSize = 256;  ///< pixels of a side of a texture made here

    platform::Ref<platform::Camera> dashCamera;
    platform::Ref<platform::SceneObject> needle;
    float needleRotationMultiplier = 1.0f;  ///< degrees per engine RPM
    float startingAngle = 0.0f;             ///< the needle's local z angle at creation, degrees

    void Awake() override;
    void LateUpdate() override;
};
