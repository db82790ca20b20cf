#pragma once
// The player's car: the prefab every mode drives, made at a pose.

#include <string>

#include "platform/math/types.h"

class Kavo_CarController;

namespace app {

// The prefab the player's car is made from (assets/prefabs/<name>.json).
inline constexpr const char* kPlayerCarPrefab = "kavo_default_car";

// Makes the player's car in the active scene; null with `error` set (one line naming the
// prefab and what is wrong) when the prefab is missing, broken or has no Kavo_CarController
// (a car without one cannot be driven, followed by the camera or reported on).
Kavo_CarController* SpawnPlayerCar(const platform::Vector3& position, const platform::Quaternion& rotation,
                                   std::string& error);

}  // namespace app
