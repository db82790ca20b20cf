#pragma once
// Kavo_FixedCamera: the roadside view. A scene singleton the camera rig parents itself to in
// FIXED mode: it waits ahead of the car, turns to follow it as it passes, and jumps ahead
// again when the car is more than maxDistance away or something hides it.

#include "platform/math/types.h"
#include "vehicle/singleton.h"

class Kavo_FixedCamera final : public Kavo_Singleton<Kavo_FixedCamera> {
public:
    static constexpr const char* kSingletonName = "Kavo_FixedCamera";

    platform::Vector3 targetPosition{0.0f};  ///< point it looks at, just ahead of the car (world, m)
    float maxDistance = 50.0f;               ///< m from the car before it jumps ahead
    float distance = 0.0f;                   ///< m to the car in the last late step
    float minimumFOV = 20.0f;                ///< field of view with the car far away (degrees)
    float maximumFOV = 60.0f;                ///< field of view with the car near (degrees)
    bool canTrackNow = false;                ///< set while the camera rig uses it

    // Moves ahead of the car: to the first obstacle within maxDistance on a line a few
    // degrees off the car's heading, or 0.9 × maxDistance along that line when it is clear.
    void ChangePosition();

    void LateUpdate() override;
};
