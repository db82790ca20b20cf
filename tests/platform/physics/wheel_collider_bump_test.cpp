// The bare four-wheel rig rolled over a 10 cm bump across the road at road speeds, as an exact
// mesh and as a box: the disc meets the bump's front edge, and the rig must ride over it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "wheel_rig.h"

namespace {

using namespace wheel_rig;

constexpr float kBumpZ = 60.0f;       // m, the bump's near face
constexpr float kBumpHeight = 0.10f;  // m
constexpr float kBumpLength = 0.5f;   // m along the road

void Bump(World& world, bool box) {
    const float w = 10.0f, z0 = kBumpZ, z1 = kBumpZ + kBumpLength, h = kBumpHeight;
    world.Mesh("road", {{Vector3{-w, 0, -60}, Vector3{-w, 0, 200}, Vector3{w, 0, 200}, Vector3{w, 0, -60}}});
    if (box) {
        SceneObject* o = world.scene.CreateObject("bump");
        o->transform().SetPosition({0, h * 0.5f, (z0 + z1) * 0.5f});
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {2 * w, h, kBumpLength};
        box->Rebuild();
        return;
    }
    world.Mesh("bump", {{Vector3{-w, 0, z0}, Vector3{-w, h, z0}, Vector3{w, h, z0}, Vector3{w, 0, z0}},
                        {Vector3{-w, h, z0}, Vector3{-w, h, z1}, Vector3{w, h, z1}, Vector3{w, h, z0}},
                        {Vector3{-w, h, z1}, Vector3{-w, 0, z1}, Vector3{w, 0, z1}, Vector3{w, h, z1}}});
}

struct BumpCase {
    bool box;
    float kmh;
};

class WheelColliderBump : public ::testing::TestWithParam<BumpCase> {};

// The body rises by no more than the bump plus a few centimetres, all four wheels are never
// off the ground for more than a few steps, and the rig keeps going forward at speed.
TEST_P(WheelColliderBump, RollsOverATenCentimetreBumpWithoutBeingThrownOrTurnedBack) {
    const BumpCase c = GetParam();
    World world;
    Bump(world, c.box);
    Rig rig = world.MakeRigOnFlat(0.0f, {0, 0, -40});
    world.Run(0.5f);
    const float speed = c.kmh / 3.6f;
    rig.body->SetVelocity({0, 0, speed});
    auto hold = [&] { rig.Drive(rig.forwardSpeed() < speed ? 400.0f : 0.0f); };
    float restSum = 0.0f;
    int restSteps = 0;
    for (int step = 0; step < 20000 && rig.position().z + kHalfBase < kBumpZ - 1.0f; ++step) {
        world.Step();
        hold();
        if (rig.position().z + kHalfBase > kBumpZ - 10.0f) {
            restSum += rig.position().y;
            ++restSteps;
        }
    }
    ASSERT_GT(restSteps, 0) << "never reached the bump, at z " << rig.position().z;
    const float rest = restSum / static_cast<float>(restSteps);
    float highest = rest, slowest = speed;
    int airborne = 0, longestAirborne = 0;
    for (int step = 0; step < 1000 && rig.position().z - kHalfBase < kBumpZ + kBumpLength + 10.0f; ++step) {
        world.Step();
        hold();
        highest = std::max(highest, rig.position().y);
        slowest = std::min(slowest, rig.forwardSpeed());
        const bool anyDown = std::any_of(rig.wheels.begin(), rig.wheels.end(),
                                         [](const WheelCollider* w) { return w->isGrounded(); });
        airborne = anyDown ? 0 : airborne + 1;
        longestAirborne = std::max(longestAirborne, airborne);
    }
    EXPECT_GT(rig.position().z, kBumpZ + kBumpLength) << "never crossed the bump";
    EXPECT_LE(highest - rest, kBumpHeight + 0.05f);
    EXPECT_LE(longestAirborne, 5) << "steps with all four wheels off the ground";
    EXPECT_GT(slowest, 0.8f * speed) << "the bump stopped or turned back the rig";
}

INSTANTIATE_TEST_SUITE_P(Speeds, WheelColliderBump,
                         ::testing::Values(BumpCase{false, 50}, BumpCase{false, 81}, BumpCase{false, 101},
                                           BumpCase{false, 150}, BumpCase{false, 200}, BumpCase{true, 50},
                                           BumpCase{true, 81}, BumpCase{true, 101}, BumpCase{true, 150},
                                           BumpCase{true, 200}),
                         [](const ::testing::TestParamInfo<BumpCase>& info) {
                             return std::string(info.param.box ? "Box" : "Mesh") +
                                    std::to_string(static_cast<int>(info.param.kmh)) + "kmh";
                         });

}  // namespace
