// The 2D world of the cockpit UI: walls of edges, triggers, kinematic drags, transform sync
// and point queries. Units are pixels (100 px to Box2D's metre).

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/frame_loop.h"
#include "platform/core/scene.h"
#include "platform/math/rotation.h"
#include "platform/physics/physics2d.h"

namespace {

using namespace platform;

// Sets up 2D bodies and colliders in pixel units, steps them at a fixed 0.02 s and checks
// positions, velocities, contact counts and point queries. The fixture's helpers go in order:
// Object places and tags an object, Body gives it a Rigidbody2D, and Shape adds a collider and
// rebuilds it from the fields the test set. Push2D drives bodies from the physics step, while
// ContactLog2D records what an object is told about its contacts. Tests then call Step and compare
// the outcome with distances worked out from speed and time.
constexpr float kDt = 0.02f;

float TurnDegrees(const Transform& t) {
    // Follows where the object's right vector ends up: after a quarter turn it points along +y and
    // atan2(1, 0) gives 90. The result lies within ±180°.
    const Vector3 right = t.rotation() * kVectorRight;
    return glm::degrees(std::atan2(right.y, right.x));
}

// Pushes its body with a constant force every physics step.
class Push2D : public Behaviour {
public:
    Vector2 force{0.0f};
    // Needs a Rigidbody2D on the same object, as the pointer is used unchecked.
    void FixedUpdate() override { GetComponent<Rigidbody2D>()->AddForce(force); }
};

// Everything one object hears, with the other side's tag.
class ContactLog2D : public Behaviour, public Contact2DListener {
public:
    int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0;
    // Enter and exit both append here, in the order heard, so one complete pass leaves two
    // entries. Solid contacts are counted but add no tag.
    std::vector<std::string> otherTags;
    bool disableOtherOnEnter = false;
    void OnTriggerEnter2D(Collider2D& other) override {
        ++triggerEnter;
        otherTags.push_back(other.gameObject().tag);
        // Changes the other collider from inside the hook, which is the situation the hook test
        // needs.
        if (disableOtherOnEnter) other.enabled = false;
    }
    void OnTriggerExit2D(Collider2D& other) override {
        ++triggerExit;
        otherTags.push_back(other.gameObject().tag);
    }
    void OnCollisionEnter2D(Collider2D&) override { ++collisionEnter; }
    void OnCollisionExit2D(Collider2D&) override { ++collisionExit; }
};

class Physics2D : public ::testing::Test {
protected:
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) loop.Tick(kDt);
    }
    SceneObject* Object(const std::string& name, const Vector2& position, Transform* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        // The tag repeats the name, so that contact logs can be compared with the names used in
        // the test.
        o->tag = name;
        // A world position even when a parent is given, with depth 0. Tests that need another
        // depth set the position again.
        o->transform().SetPosition(Vector3(position, 0.0f));
        return o;
    }
    Rigidbody2D* Body(SceneObject* o, BodyType2D type = BodyType2D::Dynamic) {
        auto* body = o->AddComponent<Rigidbody2D>();
        body->bodyType = type;
        return body;
    }
    // A collider built from its fields as `configure` leaves them.
    template <typename C, typename Fn>
    C* Shape(SceneObject* o, Fn&& configure) {
        C* c = o->AddComponent<C>();
        // The component is already on the object when its fields are written, so Rebuild must
        // follow for the shape to match them.
        configure(*c);
        c->Rebuild();
        return c;
    }

    Scene scene;
    // Built from scene, so it has to be declared after it.
    FrameLoop loop{scene};
};

// --- walls of edges -------------------------------------------------------------------

// The gate's channel: a kinked floor and a ceiling 120 px above it, both drawn left to right.
const std::vector<Vector2> kFloor{{-100, 0}, {400, 0}, {700, 60}, {1400, 60}};
constexpr float kChannelHeight = 120.0f;
// A knob 60 px across in a channel of 120 px has 30 px of play on either side of the middle.
constexpr float kKnobRadius = 30.0f;

// Finds the first segment that reaches x and interpolates along it: x = 550 lies halfway from 400
// to 700, so the height is 30. The points must run left to right with no vertical segment, or the
// division fails. Past the last point its height is kept; before the first, the first segment is
// extended.
float FloorAt(float x) {
    for (std::size_t i = 0; i + 1 < kFloor.size(); ++i) {
        const Vector2 a = kFloor[i], b = kFloor[i + 1];
        if (x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return kFloor.back().y;
}

struct ChannelCase {
    const char* label;
    Vector2 push;  // kg·px/s²: along the channel and into one wall
};
void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.label; }

class Physics2DChannel : public Physics2D, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(Physics2DChannel, KnobPushedIntoEitherWallStaysInside) {
    SceneObject* walls = Object("walls", {0, 0});
    std::vector<Vector2> ceiling = kFloor;
    // Each ceiling point is its floor point raised, so the channel keeps the same height through
    // the kinks.
    for (Vector2& p : ceiling) p.y += kChannelHeight;
    Shape<EdgeCollider2D>(walls, [](EdgeCollider2D& e) { e.points = kFloor; });
    Shape<EdgeCollider2D>(walls, [&](EdgeCollider2D& e) { e.points = ceiling; });

    SceneObject* knob = Object("knob", {0, kChannelHeight / 2});
    Rigidbody2D* body = Body(knob);
    Shape<CircleCollider2D>(knob, [](CircleCollider2D& c) { c.radius = kKnobRadius; });
    knob->AddComponent<Push2D>()->force = GetParam().push;

    // Starts far above any real gap, so the first step replaces it.
    float worst = 1e9f;
    for (int i = 0; i < 75; ++i) {
        Step();
        const Vector2 p = body->position();
        const float floor = FloorAt(p.x);
        // The smaller of the gaps to floor and ceiling, kept as the worst over the run. At (550,
        // 70) the floor is at 30, the gaps are 40 and 80, and 40 counts. A knob that slipped
        // through a wall would give a negative value.
        worst = std::min({worst, p.y - floor, floor + kChannelHeight - p.y});
    }
    // Both kinks, at 400 and 700, must have been passed, or the clearance would say little.
    EXPECT_GT(body->position().x, 800.0f) << "the knob should have been pushed along, past the kink";
    // Measured straight up or down, the centre stays a radius clear of both walls (less
    // Box2D's contact slop).
    EXPECT_GT(worst, kKnobRadius - 1.0f);
}

// The push along the channel is the same in both cases; the sign of y picks the wall.
INSTANTIATE_TEST_SUITE_P(Physics2DWalls, Physics2DChannel,
                         ::testing::Values(ChannelCase{"IntoTheFloor", {1200, -1500}},
                                           ChannelCase{"IntoTheCeiling", {1200, 1500}}),
                         [](const ::testing::TestParamInfo<ChannelCase>& info) {
                             return std::string(info.param.label);
                         });

// --- triggers -------------------------------------------------------------------------

TEST_F(Physics2D, TriggerReportsEnterAndExitOnceWithTheOtherTag) {
    SceneObject* slot = Object("Gate3", {300, 0});
    // The box keeps its default 100 px sides and so spans 250 to 350. With the knob's radius of
    // 20, contact runs from 230 to 370.
    Shape<BoxCollider2D>(slot, [](BoxCollider2D& b) { b.isTrigger = true; });
    auto* slotLog = slot->AddComponent<ContactLog2D>();

    // The knob's shape sits on a child of its body: both objects hear the contact.
    SceneObject* knob = Object("Knob", {0, 0});
    Rigidbody2D* body = Body(knob);
    auto* bodyLog = knob->AddComponent<ContactLog2D>();
    SceneObject* shape = Object("KnobShape", {0, 0}, &knob->transform());
    Shape<CircleCollider2D>(shape, [](CircleCollider2D& c) { c.radius = 20.0f; });
    auto* shapeLog = shape->AddComponent<ContactLog2D>();
    body->SetVelocity({500, 0});

    Step(45);  // 0.9 s: through the slot, in at about x = 230 and out at about x = 370
    // Checked first, because an exit can be expected only once the knob is clear of the slot.
    ASSERT_GT(body->position().x, 420.0f);
    for (ContactLog2D* log : {slotLog, bodyLog, shapeLog}) {
        EXPECT_EQ(log->triggerEnter, 1);
        EXPECT_EQ(log->triggerExit, 1);
        EXPECT_EQ(log->collisionEnter + log->collisionExit, 0);
    }
    // The slot is given the collider's own object, so it hears KnobShape and not the parent that
    // carries the body. One entry is from the enter, one from the exit.
    EXPECT_EQ(slotLog->otherTags, (std::vector<std::string>{"KnobShape", "KnobShape"}));
    EXPECT_EQ(bodyLog->otherTags, (std::vector<std::string>{"Gate3", "Gate3"}));
    EXPECT_NEAR(body->velocity().x, 500.0f, 0.01f) << "a trigger does not push";
}

TEST_F(Physics2D, ContactHooksRunAfterTheStepWhereBodiesMayChange) {
    SceneObject* slot = Object("Gate1", {100, 0});
    Shape<BoxCollider2D>(slot, [](BoxCollider2D& b) { b.isTrigger = true; });
    SceneObject* knob = Object("Knob", {0, 0});
    Rigidbody2D* body = Body(knob);
    Shape<CircleCollider2D>(knob, [](CircleCollider2D& c) { c.radius = 20.0f; });
    auto* log = knob->AddComponent<ContactLog2D>();
    log->disableOtherOnEnter = true;  // switches the slot off from inside the hook
    // At 500 px/s the 20 steps cover 200 px. The slot is met at x = 30 and would be left at 170,
    // so a missing exit comes from the disabling and not from a run that was too short.
    body->SetVelocity({500, 0});

    Step(20);
    EXPECT_EQ(log->triggerEnter, 1);
    EXPECT_EQ(log->triggerExit, 0) << "a disabled collider ends its contacts without an exit";
    // The knob is near x = 200 by now and does not cover this point itself.
    EXPECT_EQ(scene.GetSystem<PhysicsWorld2D>()->OverlapPoint({100, 0}), nullptr)
        << "the slot's shape is gone";
}

TEST_F(Physics2D, SolidContactsReportCollisionEnterAndExit) {
    // Has no Rigidbody2D, so the wall stands still when it is hit.
    SceneObject* wall = Object("wall", {200, 0});
    Shape<BoxCollider2D>(wall, [](BoxCollider2D& b) { b.size = {20, 400}; });
    auto* wallLog = wall->AddComponent<ContactLog2D>();
    SceneObject* ball = Object("ball", {0, 0});
    Rigidbody2D* body = Body(ball);
    Shape<CircleCollider2D>(ball, [](CircleCollider2D& c) { c.radius = 20.0f; });
    body->SetVelocity({400, 0});
    // Unhindered, the ball would travel 320 px in this time. The wall's near face is at 190, which
    // stops its centre at about 170.
    Step(40);  // hits the wall, comes to rest against it
    EXPECT_EQ(wallLog->collisionEnter, 1);
    EXPECT_EQ(wallLog->collisionExit, 0);
    // Wall centre less half its thickness and the ball's radius, with 2 px allowed for the solver.
    EXPECT_LT(body->position().x, 200.0f - 10.0f - 20.0f + 2.0f);

    // Sends the ball back the way it came, so the contact ends once and no second one begins.
    body->SetVelocity({-400, 0});
    Step(10);
    EXPECT_EQ(wallLog->collisionEnter, 1);
    EXPECT_EQ(wallLog->collisionExit, 1);
    EXPECT_EQ(wallLog->triggerEnter, 0);
}

TEST_F(Physics2D, TouchingTwoSegmentsOfOneEdgeColliderIsOneContact) {
    SceneObject* gate = Object("gate", {0, 0});
    // A V with arms at 45° and its corner at the origin.
    Shape<EdgeCollider2D>(gate, [](EdgeCollider2D& e) { e.points = {{-100, 100}, {0, 0}, {100, 100}}; });
    auto* log = gate->AddComponent<ContactLog2D>();
    SceneObject* knob = Object("knob", {0, 80});
    Rigidbody2D* body = Body(knob);
    Shape<CircleCollider2D>(knob, [](CircleCollider2D& c) { c.radius = 20.0f; });
    auto* push = knob->AddComponent<Push2D>();
    push->force = {0, -500};
    Step(50);  // settled in the V, on both of its segments
    // A circle touching both arms has its centre at radius × √2 above the corner, about 28.3 px. A
    // lower or higher rest would mean it was not on both segments.
    EXPECT_NEAR(body->position().y, 20.0f * std::sqrt(2.0f), 2.0f);  // Box2D keeps a 1 px skin
    EXPECT_EQ(log->collisionEnter, 1);

    // The downward push is removed so that it cannot bring the knob back and start a second
    // contact.
    push->force = Vector2(0.0f);
    body->SetVelocity({0, 1000});
    Step(10);
    EXPECT_GT(body->position().y, 100.0f);
    EXPECT_EQ(log->collisionEnter, 1);
    // One exit for the pair, though the knob leaves two segments.
    EXPECT_EQ(log->collisionExit, 1);
}

// --- kinematic drags ------------------------------------------------------------------

TEST_F(Physics2D, MovePositionReachesThePointInOneStepAndPushesWhatIsInTheWay) {
    SceneObject* pusherObject = Object("pusher", {-600, 0});
    // Object puts things at depth 0, so the position is set again with a depth of 7 that the later
    // check can recognise.
    pusherObject->transform().SetPosition({-600, 0, 7});
    Rigidbody2D* pusher = Body(pusherObject, BodyType2D::Kinematic);
    Shape<BoxCollider2D>(pusherObject, [](BoxCollider2D&) {});  // 100 × 100 px
    SceneObject* puckObject = Object("puck", {400, 0});
    Rigidbody2D* puck = Body(puckObject);
    puck->mass = 0.1f;
    Shape<CircleCollider2D>(puckObject, [](CircleCollider2D& c) { c.radius = 20.0f; });

    // A jump of 450 px. The pusher's right side ends at -100, still well short of the puck at 400,
    // so this step tests the travel alone.
    pusher->MovePosition({-150, 0});  // farther than Box2D lets a body travel in one step
    Step();
    EXPECT_NEAR(pusher->position().x, -150.0f, 0.01f);
    EXPECT_NEAR(pusher->position().y, 0.0f, 0.01f);
    const Vector3 placed = pusherObject->transform().position();
    EXPECT_NEAR(placed.x, -150.0f, 0.01f);
    EXPECT_FLOAT_EQ(placed.z, 7.0f) << "the UI depth is the object's own";
    EXPECT_EQ(pusher->velocity(), Vector2(0.0f)) << "a drive leaves the body's own velocity alone";

    float closest = 1e9f;
    for (int i = 1; i <= 50; ++i) {
        // Moves of 20 px per 0.02 s make 1000 px/s and end at 850. The pusher's side meets the
        // puck's edge at 380 when its own centre is at 330.
        pusher->MovePosition({-150.0f + 20.0f * static_cast<float>(i), 0});
        Step();
        // Distance between centres. Half the box plus the puck's radius is 70, so a value clearly
        // below that means an overlap.
        closest = std::min(closest, puck->position().x - pusher->position().x);
    }
    EXPECT_NEAR(pusher->position().x, 850.0f, 0.01f);
    EXPECT_GT(puck->position().x, 850.0f + 50.0f + 20.0f - 2.0f) << "the puck is pushed ahead";
    EXPECT_GT(closest, 50.0f + 20.0f - 2.0f) << "and never overlapped";
    EXPECT_GT(puck->velocity().x, 900.0f) << "swept along at 1000 px/s, not shoved out of an overlap";
}

// --- transform sync -------------------------------------------------------------------

TEST_F(Physics2D, BodyWritesItsTransformAndFollowsOneMovedByCode) {
    SceneObject* o = Object("needle", {100, 200});
    o->transform().SetPosition({100, 200, -3});
    Rigidbody2D* body = Body(o);
    // Without damping the spin stays constant, and the angle can be worked out exactly as rate ×
    // time.
    body->angularDrag = 0.0f;
    Shape<BoxCollider2D>(o, [](BoxCollider2D& b) { b.size = {80, 10}; });
    body->SetVelocity({100, -50});
    body->SetAngularVelocity(2.0f);

    Step(10);  // 0.2 s, no gravity in the UI plane
    const Transform& t = o->transform();
    // 100 + 100 × 0.2 = 120 across and 200 - 50 × 0.2 = 190 down, while the turn is 2 × 0.2 = 0.4
    // rad.
    EXPECT_NEAR(t.position().x, 120.0f, 0.01f);
    EXPECT_NEAR(t.position().y, 190.0f, 0.01f);
    EXPECT_FLOAT_EQ(t.position().z, -3.0f);
    EXPECT_NEAR(TurnDegrees(t), glm::degrees(0.4f), 0.01f);

    // Written straight to the transform. The next step has to take up the new pose before it moves
    // the body.
    o->transform().SetPosition({500, 400, -3});
    o->transform().SetRotation(AngleAxis(30.0f, kVectorForward));
    Step();
    // The body keeps its velocity through the move, so one more step of 2 px, -1 px and about 2.3°
    // is added to the new pose.
    EXPECT_NEAR(body->position().x, 500.0f + 2.0f, 0.01f);
    EXPECT_NEAR(body->position().y, 400.0f - 1.0f, 0.01f);
    EXPECT_NEAR(body->rotation(), 30.0f + glm::degrees(2.0f * kDt), 0.01f);
    // The result of the step has been written back, so the transform and the body agree again.
    EXPECT_NEAR(t.position().x, body->position().x, 1e-3f);
}

struct ForceCase {
    float mass;
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.mass << " kg"; }

class Physics2DForce : public Physics2D, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Physics2DForce, ForceInPixelUnitsAcceleratesTheBodysMass) {
    SceneObject* o = Object("knob", {0, 0});
    Rigidbody2D* body = Body(o);
    // The same 60 × 60 box is used for each mass, so the speed must follow this field and not the
    // area of the shape.
    body->mass = GetParam().mass;
    Shape<BoxCollider2D>(o, [](BoxCollider2D& b) { b.size = {60, 60}; });
    o->AddComponent<Push2D>()->force = {200, 0};
    Step(50);  // 1 s: v = F t / m
    // After 1 s the speeds should be 400, 100 and 50 px/s for 0.5, 2 and 4 kg, each within 0.2 %.
    EXPECT_NEAR(body->velocity().x, 200.0f / GetParam().mass, 0.002f * 200.0f / GetParam().mass);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-3f);
}

// No name function is given, so the cases are numbered in the test names and PrintTo shows the
// mass.
INSTANTIATE_TEST_SUITE_P(Physics2DMasses, Physics2DForce,
                         ::testing::Values(ForceCase{0.5f}, ForceCase{2.0f}, ForceCase{4.0f}));

// --- queries --------------------------------------------------------------------------

TEST_F(Physics2D, OverlapPointFindsTheShapeUnderThePoint) {
    SceneObject* panel = Object("panel", {100, 100});
    panel->transform().SetRotation(AngleAxis(90.0f, kVectorForward));  // 80 × 40 turned upright
    auto* box = Shape<BoxCollider2D>(panel, [](BoxCollider2D& b) { b.size = {80, 40}; });
    SceneObject* zone = Object("zone", {300, 100});
    Body(zone, BodyType2D::Kinematic);
    auto* circle = Shape<CircleCollider2D>(zone, [](CircleCollider2D& c) {
        c.radius = 30.0f;
        c.isTrigger = true;
    });
    // A line through (100, 300), which is probed below. The point lies right on it and still must
    // find nothing.
    Shape<EdgeCollider2D>(Object("line", {0, 300}), [](EdgeCollider2D& e) { e.points = {{0, 0}, {200, 0}}; });

    // A shape on a child turned against its body: 30° + 60° leaves it upright too.
    SceneObject* dial = Object("dial", {100, -200});
    dial->transform().SetRotation(AngleAxis(30.0f, kVectorForward));
    Body(dial, BodyType2D::Kinematic);
    SceneObject* tab = Object("tab", {100, -200}, &dial->transform());
    // A world rotation: against the dial's 30° it leaves the tab turned by 60° locally.
    tab->transform().SetRotation(AngleAxis(90.0f, kVectorForward));
    auto* tabBox = Shape<BoxCollider2D>(tab, [](BoxCollider2D& b) { b.size = {80, 40}; });

    // No step has run yet, so the shapes must be found as soon as they are built.
    PhysicsWorld2D& world = PhysicsWorld2D::Of(scene);
    struct Probe {
        Vector2 point;
        Collider2D* expected;
    };
    // Turned upright, the panel covers x 80 to 120 and y 60 to 140; unturned it would cover x 60
    // to 140 and y 80 to 120. The first two points tell these apart, and the next two do the same
    // for the tab. (310, 115) is about 18 px from the circle's centre, inside its radius of 30.
    const Probe probes[] = {
        {{100, 135}, box},      // inside the upright box
        {{130, 100}, nullptr},  // inside it only if it had not turned
        {{100, -165}, tabBox}, {{130, -200}, nullptr}, {{310, 115}, circle},  // triggers count
        {{100, 300}, nullptr},                                                // an edge holds no area
        {{500, 500}, nullptr},
    };
    for (const Probe& p : probes) {
        // Adds the point to a failure message, as the probes share one check.
        SCOPED_TRACE(testing::Message() << "(" << p.point.x << ", " << p.point.y << ")");
        EXPECT_EQ(world.OverlapPoint(p.point), p.expected);
    }

    panel->transform().SetPosition({600, 100, 0});  // static geometry moved by code
    // The query follows a moved static collider after a step, so one is run before asking.
    Step();
    EXPECT_EQ(world.OverlapPoint({600, 135}), box);
    // The old place must be empty too, or the shape would have been copied and not moved.
    EXPECT_EQ(world.OverlapPoint({100, 135}), nullptr);
}

}  // namespace
