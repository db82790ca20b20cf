#pragma once
// The velocity of a sound player or the listener, worked out from where its object is frame
// after frame, for the Doppler shift.
//
// A body driven by the physics moves only in frames that run a physics step: at 60 frames a
// second over 50 steps, one frame in six shows no motion and the others show 1.2 times it.
// The raw per-frame velocity is therefore smoothed over about a tenth of a second, which
// leaves a steady pitch at a steady speed; the geometry of a pass (the part of the velocity
// along the line to the listener) is still taken fresh by the mixer every frame.
//
// A jump faster than anything in the game drives (a teleport, a respawn, a first placing) is
// not a velocity: it resets the velocity to rest instead of sending the pitch off the scale.

#include <cmath>

#include "platform/math/types.h"

namespace platform {

class MotionVelocity {
public:
    // Faster than this between two frames is a jump, not a motion (m/s; 540 km/h).
    static constexpr float kMaxPlausibleSpeed = 150.0f;
    // Time over which the per-frame velocity is smoothed (s).
    static constexpr float kSmoothing = 0.1f;

    // Takes the position of this frame, `dt` seconds after the last; returns the velocity.
    Vector3 Update(const Vector3& position, float dt) {
        if (!Finite(position)) {
            Reset();
            return velocity_;
        }
        if (!placed_) {
            placed_ = true;
            last_ = position;
            return velocity_;
        }
        if (!(dt > 0.0f) || !std::isfinite(dt)) {
            // No time passed: a move now is a jump.
            last_ = position;
            return velocity_;
        }
        const Vector3 raw = (position - last_) / dt;
        last_ = position;
        const float speed = std::sqrt(raw.x * raw.x + raw.y * raw.y + raw.z * raw.z);
        if (!(speed <= kMaxPlausibleSpeed)) {
            velocity_ = Vector3{0.0f, 0.0f, 0.0f};
            return velocity_;
        }
        const float k = dt >= kSmoothing ? 1.0f : dt / kSmoothing;
        velocity_ += (raw - velocity_) * k;
        return velocity_;
    }
    Vector3 velocity() const { return velocity_; }
    // Forgets where the object was: the next position starts from rest.
    void Reset() {
        placed_ = false;
        velocity_ = Vector3{0.0f, 0.0f, 0.0f};
    }

private:
    static bool Finite(const Vector3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    Vector3 last_{0.0f, 0.0f, 0.0f};
    Vector3 velocity_{0.0f, 0.0f, 0.0f};
    bool placed_ = false;
};

}  // namespace platform
