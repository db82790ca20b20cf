#pragma once
// Camera: a view of the scene drawn into the screen or into a render texture.
//
// The camera looks along its transform's forward axis with up as up. Enabled cameras draw
// one after the other in increasing `depth`, each into its viewport `rect`; a camera with a
// target texture draws there instead of the screen, so give it a lower depth than the
// cameras that show that texture. The main camera is the first enabled camera tagged
// "MainCamera" in the active scene.
//
// Screen coordinates are pixels of the target (Screen for the screen) from its bottom-left
// corner, x right and y up; window systems count y down from the top, so convert first.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/texture.h"

namespace platform {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  ///< unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags {
    Skybox,      ///< the sky gradient of RenderSettings behind everything
    SolidColor,  ///< backgroundColor
    Depth,       ///< keep the colours below (an overlay camera), clear only depth
    Nothing,     ///< draw over whatever is there, depth included
};

class Camera final : public Behaviour {
public:
    ~Camera() override;

    float fieldOfView = 60.0f;  ///< vertical, degrees (0, 180)
    // On a viewport taller than wide, fieldOfView is the horizontal angle instead: a phone turned
    // upright then sees as wide as on a square screen rather than a narrow slit.
    bool portraitKeepsWidth = false;
    float nearClipPlane = 0.3f;    ///< m, > 0
    float farClipPlane = 1000.0f;  ///< m, > nearClipPlane
    bool orthographic = false;
    float orthographicSize = 5.0f;  ///< orthographic: half the view's height (m)
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  ///< sRGB [0, 1], for SolidColor
    LayerMask cullingMask = kAllLayers;                ///< bit k set: objects on layer k are drawn
    Vector4 rect{0.0f, 0.0f, 1.0f, 1.0f};  ///< viewport x, y, width, height as fractions of the target
    float depth = 0.0f;                    ///< drawing order: lower first
    std::shared_ptr<RenderTexture> targetTexture;  ///< null: the screen

    static Camera* main();
    // Enabled cameras of the active scene in drawing order.
    static std::vector<Camera*> allCameras();

    Vector4 pixelRect() const;          ///< x, y, width, height of the viewport (pixels of the target)
    float aspect() const;               ///< viewport width / height
    float verticalFieldOfView() const;  ///< degrees the projection spans top to bottom
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix() const;  ///< camera view space to GL clip space

    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint) const;
    // x, y: screen pixels; z: distance in front of the camera along its forward axis (m).
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    // The inverse: z is the distance in front of the camera (m).
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    // Like WorldToScreenPoint with x and y as fractions of the viewport, [0, 1] inside it.
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

// Drawing order of a set of cameras: increasing depth, ties in the order they were enabled.
void SortCamerasByDepth(std::vector<Camera*>& cameras);

}  // namespace platform
