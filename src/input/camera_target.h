#pragma once
// CameraTarget: the vehicle the camera rig follows, with the vehicle's view anchors.
// CameraMode: the rig's six views.

#include <cstdint>

#include "platform/core/ref.h"

class Kavo_CarController;
class Kavo_HoodCamera;
class Kavo_WheelCamera;

namespace platform {
class Transform;
}

enum class CameraMode : std::int32_t { TPS = 0, FPS = 1, WHEEL = 2, FIXED = 3, CINEMATIC = 4, TOP = 5 };

struct CameraTarget {
    platform::Ref<Kavo_CarController> playerVehicle;

    // The vehicle's anchors among its descendants (inactive ones included), searched for
    // while empty and cached once found; nullptr without a vehicle or an anchor.
    Kavo_HoodCamera* HoodCamera();
    Kavo_WheelCamera* WheelCamera();

private:
    platform::Ref<Kavo_HoodCamera> _hoodCamera;
    platform::Ref<Kavo_WheelCamera> _wheelCamera;
};

// The largest half-extent along any world axis of the box around every mesh drawn at or
// below `root` (m); 0 when nothing below it is drawn.
float CameraTargetSize(const platform::Transform& root);
