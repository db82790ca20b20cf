#pragma once
// Kavo_Teleporter: a trigger volume that moves a vehicle driving into it to a spawn point.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class Kavo_Teleporter final : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> spawnPoint;  ///< where the vehicle is put (position and rotation)
    void OnTriggerEnter(platform::Collider& other) override;
};
