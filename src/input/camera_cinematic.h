#pragma once
// Kavo_CinematicCamera: the slowly turning view. A scene singleton that keeps 10 m in front
// of the car and swings round to face it; in CINEMATIC mode the camera rig hangs from its
// "Pivot", which an animation may move. Kavo_FOVForCinematicCamera, on an object below it,
// hands an animated field of view to it.

#include "platform/core/ref.h"
#include "platform/math/types.h"
#include "vehicle/singleton.h"

class Kavo_CarController;

class Kavo_CinematicCamera final : public Kavo_Singleton<Kavo_CinematicCamera> {
public:
    static constexpr const char* kSingletonName = "Kavo_CinematicCamera";

    platform::Ref<platform::SceneObject> pivot;  ///< the rig hangs here ("Pivot")
    platform::Vector3 targetPosition{0.0f};      ///< where it goes this frame (world, m)
    float targetFOV = 60.0f;                     ///< field of view the rig takes (degrees)

    // Stands at once where the turn toward the car ends: 10 m in front of it, facing it. The
    // rig is created at the world origin; a view chosen there would look at the car through
    // the ground in between until the slow turn brought it round.
    void PlaceAt(const Kavo_CarController& vehicle);

    void Awake() override;
    void Update() override;

private:
    // Turns the share `turn` of the way toward facing the car, then moves to 10 m in front.
    void Follow(const Kavo_CarController& vehicle, float turn);
};

class Kavo_FOVForCinematicCamera final : public platform::Behaviour {
public:
    float FOV = 30.0f;  ///< degrees, usually animated

    void Awake() override;
    void Update() override;

private:
    platform::Ref<Kavo_CinematicCamera> cinematicCamera_;
};
