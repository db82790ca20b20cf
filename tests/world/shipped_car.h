#pragma once
// The shipped car dropped into a loaded world for drive tests: made from its prefab at a pose,
// its pedals (`pedals`) reaching it through its input component, aids and all, and settled
// onto its wheels with the handbrake on for `settleSeconds`.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "input/inputs.h"
#include "input/vehicle_input.h"
#include "platform/core/frame_loop.h"
#include "platform/core/prefab.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/car_controller.h"

namespace world_test {

// Fills `car` and `body`; a missing part is a test failure and leaves them as found.
inline void DropShippedCar(platform::FrameLoop& loop, const platform::Vector3& at,
                           const platform::Quaternion& rotation, const std::shared_ptr<Kavo_Inputs>& pedals,
                           Kavo_CarController*& car, platform::RigidBody*& body, float settleSeconds = 2.0f) {
    auto prefab = platform::Prefab::Load("kavo_default_car");
    ASSERT_NE(prefab, nullptr);
    platform::SceneObject* object = platform::Instantiate(*prefab, at, rotation);
    ASSERT_NE(object, nullptr);
    car = object->GetComponent<Kavo_CarController>();
    ASSERT_NE(car, nullptr);
    body = car->Rigid();
    ASSERT_NE(body, nullptr);
    auto* input = object->GetComponentInChildren<Kavo_Input>();
    ASSERT_NE(input, nullptr);
    input->OverrideInputs(pedals);
    pedals->handbrakeInput = 1.0f;
    constexpr float kStep = 0.02f;
    for (int i = 0; i < static_cast<int>(std::lround(settleSeconds / kStep)); ++i) loop.Tick(kStep);
    pedals->handbrakeInput = 0.0f;
}

}  // namespace world_test
