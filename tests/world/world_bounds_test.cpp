// The world-edge guard's own rules: what counts as outside (a non-finite position does),
// which recovery point is nearest (by ground distance, whatever the height), and the field
// values a document may give it.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/core/serialization.h"
#include "platform/core/type_registry.h"
#include "platform/math/rotation.h"
#include "world/world_bounds.h"

namespace {

using namespace platform;

// Checks the guard's rules by direct calls, with no physics step run. A new scene and guard are
// set up for each test; two tests query that guard, while the last reads JSON fields into a
// separate WorldBounds through the type registry.
class WorldBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* o = scene.CreateObject("Edge");
        o->transform().SetPosition({100.0f, 5.0f, -50.0f});  // the rectangle is centred here
        guard = o->AddComponent<WorldBounds>();
        // With these values the inside spans x from -100 to 300 and z from -100 to 0. The floor is
        // a world height, not an offset from the object's y of 5: y = -9.9 counts as inside and
        // -10.1 as outside.
        guard->floorHeight = -10.0f;
        guard->halfSizeX = 200.0f;
        guard->halfSizeZ = 50.0f;
    }
    Scene scene;
    WorldBounds* guard = nullptr;
};

TEST_F(WorldBoundsTest, OutsideIsBelowTheFloorBeyondTheRectangleOrNotANumber) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector3 at;
        bool outside;
    };
    // The finite cases sit just either side of each limit, and y = 500 shows there is no ceiling.
    // NaN needs its own cases because every ordered comparison with it is false, so a plain
    // "beyond the limit" check would let it pass as inside.
    for (const Case& c :
         {Case{{100, 0, -50}, false}, Case{{299, 500, -99}, false}, Case{{-99, -9.9f, -1}, false},
          Case{{301, 0, -50}, true}, Case{{-101, 0, -50}, true}, Case{{100, 0, 1}, true},
          Case{{100, 0, -101}, true}, Case{{100, -10.1f, -50}, true}, Case{{kNaN, 0, -50}, true},
          Case{{100, kNaN, -50}, true}, Case{{100, 0, kInf}, true}, Case{{100, -kInf, -50}, true}}) {
        EXPECT_EQ(guard->IsOutside(c.at), c.outside) << c.at.x << ", " << c.at.y << ", " << c.at.z;
    }
}

TEST_F(WorldBoundsTest, TheNearestRecoveryPointIsTheClosestOnTheGround) {
    // With no recovery points the result is null, so callers must check it.
    EXPECT_EQ(guard->Nearest({0, 0, 0}), nullptr);
    guard->recoveryPoints = {{{0, 0.6f, 0}, kQuaternionIdentity},
                             {{50, 0.6f, 0}, LookRotation({1, 0, 0})},
                             {{50, 0.6f, 40}, LookRotation({0, 0, -1})}};
    // Far below the second point: height does not count.
    EXPECT_EQ(guard->Nearest({48, -5000, 2}), &guard->recoveryPoints[1]);
    // About 11 m from the third point against 30 m from the second.
    EXPECT_EQ(guard->Nearest({45, 0, 30}), &guard->recoveryPoints[2]);
    // A query from outside the rectangle still gets a point.
    EXPECT_EQ(guard->Nearest({-300, 0, 0}), &guard->recoveryPoints[0]);
}

TEST_F(WorldBoundsTest, ADocumentCannotGiveAnEmptyRectangleOrAnEndlessFloor) {
    const TypeInfo* type = TypeRegistry::Get().Find("WorldBounds");
    ASSERT_NE(type, nullptr);
    WorldBounds read;
    ReadContext ctx;
    ReadFields(*type, &read, Json::parse(R"({"floorHeight": -40, "halfSizeX": 900, "halfSizeZ": 700})"), ctx);
    EXPECT_EQ(read.floorHeight, -40.0f);
    EXPECT_EQ(read.halfSizeX, 900.0f);
    EXPECT_EQ(read.halfSizeZ, 700.0f);
    // Zero, negative, hugely low and non-numeric values must each throw on their own.
    for (const char* bad : {R"({"halfSizeX": 0})", R"({"halfSizeZ": -5})", R"({"floorHeight": -1e9})",
                            R"({"halfSizeX": "wide"})"}) {
        EXPECT_THROW(ReadFields(*type, &read, Json::parse(bad), ctx), SerializationError) << bad;
    }
}

}  // namespace
