/*
 * Runs a scene's 2D physics on Box2D, with the game's lengths divided by ppm to get metres. Bodies
 * and colliders enter the b2World when they are enabled and leave it when disabled; a collider
 * with no live body gets a static one of its own. Each PhysicsStep pushes changed settings and
 * transforms into Box2D, steps it, writes the poses back and only then delivers the contacts
 * gathered by ContactRecorder. Pose versions tell transforms moved by code from those the step
 * wrote itself.
 */
#include "platform/physics/physics2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include <box2d/box2d.h>

#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/core/type_registry.h"

namespace platform {

namespace detail {

struct Body2DState {
    b2Body* body = nullptr;
    std::vector<Collider2D*> colliders;
    std::uint64_t writtenPoseVersion = ~0ull;
    bool moving = false;  ///< MovePosition asked for
    Vector2 moveTarget{0.0f};
    // What was last handed to Box2D, so settings are applied only when they change.
    BodyType2D appliedType = BodyType2D::Dynamic;
    float appliedMass = -1.0f;
    bool appliedFreeze = false;
};

// Ties a collider to its fixtures. b2body is null while the collider is out of the world, and body
// stays null when ownsBody is set.
struct Collider2DLink {
    Rigidbody2D* body = nullptr;  ///< the body it joined, or nullptr when static
    b2Body* b2body = nullptr;     ///< the body its fixtures are on
    bool ownsBody = false;        ///< a static body of its own
    std::vector<b2Fixture*> fixtures;
    std::uint64_t writtenPoseVersion = ~0ull;
};

// Contacts are counted per collider pair (an edge collider has a fixture per segment) and
// reported when the count leaves or returns to zero.
class ContactRecorder final : public b2ContactListener {
public:
    struct Event {
        Ref<Collider2D> a, b;
        bool trigger = false;
        bool enter = false;
    };
    bool quiet = false;  ///< our own fixture removals end contacts silently
    // Holds raw pointers, so DestroyFixtures must call Forget before a collider goes away. The
    // lower address comes first, which gives both fixture orders the same key.
    std::map<std::pair<Collider2D*, Collider2D*>, int> touching;
    std::vector<Event> events;

    void BeginContact(b2Contact* contact) override { Record(contact, true); }
    void EndContact(b2Contact* contact) override {
        if (!quiet) Record(contact, false);
    }
    void Forget(const Collider2D* c) {
        std::erase_if(touching, [c](const auto& kv) { return kv.first.first == c || kv.first.second == c; });
    }

private:
    void Record(b2Contact* contact, bool begin) {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        auto* a = reinterpret_cast<Collider2D*>(fa->GetUserData().pointer);
        auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
        if (!a || !b || a == b) return;
        if (b < a) std::swap(a, b);
        const std::pair key{a, b};
        const bool trigger = fa->IsSensor() || fb->IsSensor();
        if (begin) {
            // For a box landing on two segments of an edge collider the count goes 1, 2 and only
            // the first adds an enter event; on leaving it goes 1, 0 and only the last adds an
            // exit.
            if (++touching[key] == 1) events.push_back({a, b, trigger, true});
            return;
        }
        auto it = touching.find(key);
        if (it == touching.end()) return;
        if (--it->second == 0) {
            touching.erase(it);
            events.push_back({a, b, trigger, false});
        }
    }
};

struct World2DState {
    ContactRecorder recorder;  // outlives the world that points at it
    std::unique_ptr<b2World> world;
    std::vector<Rigidbody2D*> bodies;
    std::set<Collider2D*> staticColliders;
    float ppm = 100.0f;
};

}  // namespace detail

using namespace detail;

namespace {

constexpr float kPi = 3.14159265358979f;
// Stands in for the shapes of a dynamic body that has none (a disc of 0.5 m radius).
constexpr float kBareInertiaRadius = 0.5f;

// The angle of the object's right axis in the XY plane, in radians from -π to π. A quarter turn
// about z takes right to (0, 1), giving π/2.
float TurnOf(const Transform& t) {
    const Vector3 right = t.rotation() * kVectorRight;
    return std::atan2(right.y, right.x);
}

b2Vec2 ToB2(const Vector2& v, float ppm) { return {v.x / ppm, v.y / ppm}; }
Vector2 FromB2(const b2Vec2& v, float ppm) { return {v.x * ppm, v.y * ppm}; }

b2BodyType TypeOf(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic: return b2_kinematicBody;
        case BodyType2D::Static: return b2_staticBody;
        case BodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

// Writes a collider's shapes as fixtures of `body`, whose frame is `frame` (the transform of
// the body's object, or of the collider itself when it is static).
class FixtureBuilder final : public ShapeSink2D {
public:
    FixtureBuilder(const Collider2D& collider, b2Body& body, const Transform& frame, float ppm,
                   std::vector<b2Fixture*>& out)
        : collider_(collider), body_(body), ppm_(ppm), out_(out) {
        const Vector3 origin = frame.position();
        origin_ = {origin.x, origin.y};
        frameTurn_ = TurnOf(frame);
        // Box2D bodies have no scale, so it is built into the shapes, with its sign dropped to
        // keep sizes positive. Changing it later needs a Rebuild.
        const Vector3 s = collider.transform().lossyScale();
        scale_ = {std::abs(s.x), std::abs(s.y)};
    }

    void Box(const Vector2& center, const Vector2& size) override {
        const Vector2 half = size * scale_ * 0.5f / ppm_;
        // Written as a negated test so that NaN fails it too. A refused box adds no fixture, but
        // the collider still counts as added. At 100 units per metre a 200 by 100 box has half
        // sizes of 1 and 0.5 m.
        if (!(half.x > 0.0f && half.y > 0.0f)) {
            Log::Error("BoxCollider2D of '", collider_.name(), "' needs a positive size");
            return;
        }
        b2PolygonShape shape;
        shape.SetAsBox(half.x, half.y, Local(center), TurnOf(collider_.transform()) - frameTurn_);
        Add(shape);
    }
    void Circle(const Vector2& center, float radius) override {
        // A circle can't be stretched, so the larger scale wins: radius 50 at scale (2, 3) and 100
        // units per metre gives 1.5 m.
        const float r = radius * std::max(scale_.x, scale_.y) / ppm_;
        if (!(r > 0.0f)) {
            Log::Error("CircleCollider2D of '", collider_.name(), "' needs a positive radius");
            return;
        }
        b2CircleShape shape;
        shape.m_p = Local(center);
        shape.m_radius = r;
        Add(shape);
    }
    void Edge(const Vector2& a, const Vector2& b) override {
        const b2Vec2 la = Local(a), lb = Local(b);
        if ((la - lb).LengthSquared() < b2_linearSlop * b2_linearSlop) return;  // no direction to push along
        b2EdgeShape shape;
        shape.SetTwoSided(la, lb);
        Add(shape);
    }

private:
    // A point of the collider's object frame in the body's frame (m).
    b2Vec2 Local(const Vector2& p) const {
        // Going through world space takes in the parents between collider and body. With the frame
        // at (100, 0) turned by 90°, the world point (100, 200) lies 200 units along the frame's x
        // axis, so it becomes (2, 0) m at 100 units per metre.
        const Vector3 w = collider_.transform().TransformPoint(Vector3(p, 0.0f));
        const float c = std::cos(-frameTurn_), s = std::sin(-frameTurn_);
        const Vector2 d = Vector2(w.x, w.y) - origin_;
        return ToB2({c * d.x - s * d.y, s * d.x + c * d.y}, ppm_);
    }
    void Add(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = 1.0f;  // scaled to the body's mass afterwards
        def.isSensor = collider_.isTrigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider_);
        out_.push_back(body_.CreateFixture(&def));
    }

    const Collider2D& collider_;
    b2Body& body_;
    float ppm_;
    std::vector<b2Fixture*>& out_;
    Vector2 origin_{0.0f};
    float frameTurn_ = 0.0f;
    Vector2 scale_{1.0f};
};

// The world of a component's scene. Its scale is taken from pixelsPerMeter until the first
// body or collider is built with it.
PhysicsWorld2D& WorldOf(const Component& c) {
    PhysicsWorld2D& world = PhysicsWorld2D::Of(c.scene());
    World2DState& ws = world.state();
    // Read only while the world is empty, since existing bodies and shapes are already in the old
    // scale. It is read again once the last body is gone.
    if (ws.world->GetBodyCount() == 0) ws.ppm = world.pixelsPerMeter;
    return world;
}

bool Live(const Rigidbody2D* body) { return body && body->isActiveAndEnabled() && body->state().body; }

// Box2D spreads density over the shapes; the body's mass is what the game sets.
void ApplyMass(Rigidbody2D& rb) {
    Body2DState& st = rb.state();
    b2Body& body = *st.body;
    // Noted before the checks, so a mass of zero or below doesn't log its error on every step.
    st.appliedMass = rb.mass;
    if (body.GetType() != b2_dynamicBody) return;
    float mass = rb.mass;
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Error("Rigidbody2D of '", rb.name(), "': mass must be a positive number, got ", mass,
                   "; using 1 kg");
        mass = 1.0f;
    }
    // Starts again from the shapes at density 1, then scales mass and inertia together. A 2 by 1 m
    // box weighs 2 kg here, so a mass of 10 multiplies its inertia by 5.
    body.ResetMassData();
    b2MassData data;
    body.GetMassData(&data);
    if (data.mass > 0.0f) {
        data.I *= mass / data.mass;
    } else {
        // Reached with no shapes, or only edges, which have no mass in Box2D. A mass of 4 gives
        // 0.5 × 4 × 0.25 = 0.5 kg·m².
        data.center.SetZero();
        data.I = 0.5f * mass * kBareInertiaRadius * kBareInertiaRadius;
    }
    data.mass = mass;
    body.SetMassData(&data);
}

// force is for a new b2Body, which the applied fields know nothing of yet. SetType and
// SetFixedRotation make Box2D compute the mass from the shapes again, so the mass the game set
// goes back on last.
void ApplySettings(Rigidbody2D& rb, bool force) {
    Body2DState& st = rb.state();
    b2Body& body = *st.body;
    bool massStale = force || rb.mass != st.appliedMass;
    if (force || rb.bodyType != st.appliedType) {
        // Box2D drops the body's contacts here; they are found again in the step.
        body.SetType(TypeOf(rb.bodyType));
        st.appliedType = rb.bodyType;
        massStale = true;
    }
    if (force || rb.freezeRotation != st.appliedFreeze) {
        body.SetFixedRotation(rb.freezeRotation);
        st.appliedFreeze = rb.freezeRotation;
        massStale = true;
    }
    body.SetGravityScale(rb.gravityScale);
    body.SetLinearDamping(std::max(0.0f, rb.linearDrag));
    body.SetAngularDamping(std::max(0.0f, rb.angularDrag));
    if (massStale) ApplyMass(rb);
}

// Leaves the Rigidbody2D's collider list and mass to the callers. The contacts end silently and
// their counts are dropped, so no exit is reported for them and a pair that meets again starts
// with a new enter.
void DestroyFixtures(World2DState& ws, Collider2D& c) {
    Collider2DLink& link = c.link();
    if (!link.b2body) return;
    ws.recorder.quiet = true;
    if (link.ownsBody) {
        ws.world->DestroyBody(link.b2body);
        ws.staticColliders.erase(&c);
    } else {
        for (b2Fixture* f : link.fixtures) link.b2body->DestroyFixture(f);
    }
    ws.recorder.quiet = false;
    ws.recorder.Forget(&c);
    link.fixtures.clear();
    link.b2body = nullptr;
    link.ownsBody = false;
}

void RemoveCollider(PhysicsWorld2D& world, Collider2D& c) {
    World2DState& ws = world.state();
    Collider2DLink& link = c.link();
    DestroyFixtures(ws, c);
    if (Rigidbody2D* body = link.body) {
        std::erase(body->state().colliders, &c);
        // Losing fixtures changes the centre and inertia, so the set mass is spread over what is
        // left.
        if (body->state().body) ApplyMass(*body);
    }
    link.body = nullptr;
}

// A body that isn't live yet is treated as none: the collider turns static for now and AddBody
// claims it later, so the order in which the two are enabled doesn't matter.
void AddCollider(PhysicsWorld2D& world, Collider2D& c) {
    World2DState& ws = world.state();
    Collider2DLink& link = c.link();
    if (link.b2body) return;
    Rigidbody2D* body = c.GetComponentInParent<Rigidbody2D>();
    if (!Live(body)) body = nullptr;
    if (body) {
        link.b2body = body->state().body;
        link.body = body;
        FixtureBuilder builder(c, *link.b2body, body->transform(), ws.ppm, link.fixtures);
        c.Shapes(builder);
        body->state().colliders.push_back(&c);
        ApplyMass(*body);
        return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    const Vector3 p = c.transform().position();
    def.position = ToB2({p.x, p.y}, ws.ppm);
    def.angle = TurnOf(c.transform());
    link.b2body = ws.world->CreateBody(&def);
    link.ownsBody = true;
    link.writtenPoseVersion = c.transform().poseVersion();
    FixtureBuilder builder(c, *link.b2body, c.transform(), ws.ppm, link.fixtures);
    c.Shapes(builder);
    ws.staticColliders.insert(&c);
}

// The colliders of `body`'s subtree that would join it (or that it leaves behind).
std::vector<Collider2D*> CollidersBelow(Rigidbody2D& body) {
    std::vector<Collider2D*> found;
    for (Collider2D* c : body.gameObject().GetComponentsInChildren<Collider2D>()) {
        if (c->isActiveAndEnabled()) found.push_back(c);
    }
    return found;
}

void AddBody(PhysicsWorld2D& world, Rigidbody2D& rb) {
    World2DState& ws = world.state();
    Body2DState& st = rb.state();
    if (st.body) return;
    const Transform& t = rb.transform();
    b2BodyDef def;
    def.type = TypeOf(rb.bodyType);
    const Vector3 p = t.position();
    def.position = ToB2({p.x, p.y}, ws.ppm);
    def.angle = TurnOf(t);
    // The b2Body has to exist before the colliders are claimed, or Live() would refuse it and they
    // would turn static again.
    st.body = ws.world->CreateBody(&def);
    st.writtenPoseVersion = t.poseVersion();
    ws.bodies.push_back(&rb);
    ApplySettings(rb, true);
    // Claim the colliders below that were static or on a body further up.
    for (Collider2D* c : CollidersBelow(rb)) {
        if (c->GetComponentInParent<Rigidbody2D>() != &rb) continue;
        RemoveCollider(world, *c);
        AddCollider(world, *c);
    }
}

void RemoveBody(PhysicsWorld2D& world, Rigidbody2D& rb) {
    World2DState& ws = world.state();
    Body2DState& st = rb.state();
    if (!st.body) return;
    std::erase(ws.bodies, &rb);
    const std::vector<Collider2D*> released = st.colliders;
    for (Collider2D* c : released) {
        DestroyFixtures(ws, *c);
        c->link().body = nullptr;
    }
    st.colliders.clear();
    ws.recorder.quiet = true;
    ws.world->DestroyBody(st.body);
    ws.recorder.quiet = false;
    // Cleared before the colliders are added again, so Live() refuses this body and they can't
    // rejoin it.
    st.body = nullptr;
    // Those still enabled become static (or join a body further up).
    for (Collider2D* c : released) {
        if (c->isActiveAndEnabled()) AddCollider(world, *c);
    }
}

template <typename Fn>
void ForEachListener(Collider2D& c, Fn&& fn) {
    // Collected before any hook runs, because a hook may add or destroy components. The Ref tells
    // whether a listener still exists, and the raw pointer is used only after that check.
    std::vector<std::pair<Ref<Behaviour>, Contact2DListener*>> listeners;
    auto collect = [&](SceneObject& o) {
        for (const auto& comp : o.components()) {
            auto* b = dynamic_cast<Behaviour*>(comp.get());
            if (auto* l = dynamic_cast<Contact2DListener*>(b)) listeners.emplace_back(b, l);
        }
    };
    collect(c.gameObject());
    Rigidbody2D* body = c.attachedRigidbody();
    // A collider on a child object also reports to its body's object; when both are the same
    // object it is visited once.
    if (body && &body->gameObject() != &c.gameObject()) collect(body->gameObject());
    for (auto& [ref, listener] : listeners) {
        if (ref && ref->gameObject().activeInHierarchy()) fn(*listener);
    }
}

void Deliver(Collider2D& to, Collider2D& other, bool trigger, bool enter) {
    Ref<Collider2D> otherRef(&other);
    ForEachListener(to, [&](Contact2DListener& l) {
        if (!otherRef) return;
        if (trigger) {
            enter ? l.OnTriggerEnter2D(other) : l.OnTriggerExit2D(other);
        } else {
            enter ? l.OnCollisionEnter2D(other) : l.OnCollisionExit2D(other);
        }
    });
}

}  // namespace

// --- world ----------------------------------------------------------------------------

PhysicsWorld2D::PhysicsWorld2D() : state_(std::make_unique<World2DState>()) {
    state_->world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    state_->world->SetContactListener(&state_->recorder);
}

PhysicsWorld2D::~PhysicsWorld2D() = default;

PhysicsWorld2D& PhysicsWorld2D::Of(Scene& scene) {
    if (PhysicsWorld2D* world = scene.GetSystem<PhysicsWorld2D>()) return *world;
    return scene.AddSystem<PhysicsWorld2D>();
}

void PhysicsWorld2D::PhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    World2DState& ws = *state_;
    const float ppm = ws.ppm;
    ws.world->SetGravity(ToB2(gravity, ppm));

    // Transforms moved by code, settings, and MovePosition requests reach the bodies.
    struct Drive {
        Rigidbody2D* body;
        b2Vec2 velocity;  ///< its own, given back after the step
    };
    std::vector<Drive> drives;
    for (Rigidbody2D* rb : ws.bodies) {
        Body2DState& st = rb->state();
        b2Body& body = *st.body;
        ApplySettings(*rb, false);
        const Transform& t = rb->transform();
        if (t.poseVersion() != st.writtenPoseVersion) {
            const Vector3 p = t.position();
            body.SetTransform(ToB2({p.x, p.y}, ppm), TurnOf(t));
            body.SetAwake(true);
            st.writtenPoseVersion = t.poseVersion();
        }
        if (!st.moving) continue;
        st.moving = false;
        const b2Vec2 target = ToB2(st.moveTarget, ppm);
        if (body.GetType() == b2_kinematicBody) {
            drives.push_back({rb, body.GetLinearVelocity()});
            // The velocity that covers the distance in exactly one step, so the body pushes what
            // it meets on the way: 0.1 m in 0.02 s is 5 m/s. Other body types jump straight to the
            // target.
            body.SetLinearVelocity((1.0f / dt) * (target - body.GetPosition()));
        } else {
            body.SetTransform(target, body.GetAngle());
        }
        body.SetAwake(true);
    }
    for (Collider2D* c : ws.staticColliders) {
        Collider2DLink& link = c->link();
        if (c->transform().poseVersion() == link.writtenPoseVersion) continue;
        const Vector3 p = c->transform().position();
        link.b2body->SetTransform(ToB2({p.x, p.y}, ppm), TurnOf(c->transform()));
        link.writtenPoseVersion = c->transform().poseVersion();
    }

    // No game hook runs inside Step, as the recorder only notes events, so the bodies in drives
    // and ws.bodies are still there afterwards. Box2D gets 8 velocity and 3 position iterations.
    ws.world->Step(dt, 8, 3);

    for (const Drive& d : drives) {
        // Box2D caps a step's travel (2 m); a kinematic body still ends where it was sent.
        b2Body& body = *d.body->state().body;
        body.SetTransform(ToB2(d.body->state().moveTarget, ppm), body.GetAngle());
        body.SetLinearVelocity(d.velocity);
    }
    for (Rigidbody2D* rb : ws.bodies) {
        Body2DState& st = rb->state();
        const b2Body& body = *st.body;
        if (body.GetType() == b2_staticBody) continue;
        Transform& t = rb->transform();
        const Vector2 p = FromB2(body.GetPosition(), ppm);
        // Only the difference is applied, which keeps any tilt the object has about other axes. A
        // body at 35° under an object at 30° turns it by 5°.
        const float turn = body.GetAngle() - TurnOf(t);
        t.SetPositionAndRotation(Vector3(p, t.position().z),
                                 glm::angleAxis(turn, kVectorForward) * t.rotation());
        // Marks this pose as the physics' own; otherwise the next step would push it back and wake
        // a sleeping body.
        st.writtenPoseVersion = t.poseVersion();
    }

    // Contacts of the step. Hooks may disable or destroy colliders, which the Refs notice.
    std::vector<ContactRecorder::Event> events = std::move(ws.recorder.events);
    ws.recorder.events.clear();
    for (ContactRecorder::Event& e : events) {
        if (!e.a || !e.b) continue;
        Deliver(*e.a, *e.b, e.trigger, e.enter);
        if (e.a && e.b) Deliver(*e.b, *e.a, e.trigger, e.enter);
    }
}

// Returns the first collider found whose shape contains the point, in whatever order Box2D yields
// them, or nullptr. Triggers count, but edges are never found, since Box2D's edge shapes contain
// no point.
Collider2D* PhysicsWorld2D::OverlapPoint(const Vector2& point) const {
    struct Query final : b2QueryCallback {
        b2Vec2 p;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            if (!f->TestPoint(p)) return true;
            found = reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
            return false;
        }
    } query;
    query.p = ToB2(point, state_->ppm);
    b2AABB box;
    box.lowerBound = query.p - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = query.p + b2Vec2(b2_linearSlop, b2_linearSlop);
    state_->world->QueryAABB(&query, box);
    return query.found;
}

// --- bodies ---------------------------------------------------------------------------

Rigidbody2D::Rigidbody2D() : state_(std::make_unique<Body2DState>()) {}
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::OnEnable() { AddBody(WorldOf(*this), *this); }
void Rigidbody2D::OnDisable() { RemoveBody(WorldOf(*this), *this); }

// While there is a body its position counts, so a transform moved by code shows here only after
// the next step.
Vector2 Rigidbody2D::position() const {
    if (!state_->body) {
        const Vector3 p = transform().position();
        return {p.x, p.y};
    }
    return FromB2(state_->body->GetPosition(), PhysicsWorld2D::Of(scene()).state().ppm);
}

// In degrees. A body's angle keeps counting past full turns, while without a body the result stays
// within ±180.
float Rigidbody2D::rotation() const {
    const float turn = state_->body ? state_->body->GetAngle() : TurnOf(transform());
    return turn * 180.0f / kPi;
}

Vector2 Rigidbody2D::velocity() const {
    if (!state_->body) return Vector2(0.0f);
    return FromB2(state_->body->GetLinearVelocity(), PhysicsWorld2D::Of(scene()).state().ppm);
}

// Without a body the call is dropped, not remembered. The body is woken explicitly because Box2D
// does so only for a velocity other than zero.
void Rigidbody2D::SetVelocity(const Vector2& v) {
    if (!state_->body) return;
    state_->body->SetLinearVelocity(ToB2(v, PhysicsWorld2D::Of(scene()).state().ppm));
    state_->body->SetAwake(true);
}

float Rigidbody2D::angularVelocity() const {
    return state_->body ? state_->body->GetAngularVelocity() : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float w) {
    if (!state_->body) return;
    state_->body->SetAngularVelocity(w);
    state_->body->SetAwake(true);
}

// Only notes the request, even while there is no body. The next PhysicsStep that has the body
// carries it out, and the last call before it wins.
void Rigidbody2D::MovePosition(const Vector2& point) {
    state_->moving = true;
    state_->moveTarget = point;
}

// Box2D clears forces after each step, so a lasting push needs a call per step. A force of 500 at
// 100 units per metre on a mass of 1 gives 5 m/s², which is 500 units/s².
void Rigidbody2D::AddForce(const Vector2& force) {
    if (!state_->body) return;
    state_->body->ApplyForceToCenter(ToB2(force, PhysicsWorld2D::Of(scene()).state().ppm), true);
}

// --- colliders ------------------------------------------------------------------------

Collider2D::Collider2D() : link_(std::make_unique<Collider2DLink>()) {}
Collider2D::~Collider2D() = default;

Rigidbody2D* Collider2D::attachedRigidbody() const { return link_->body; }

void Collider2D::OnEnable() { AddCollider(WorldOf(*this), *this); }
void Collider2D::OnDisable() { RemoveCollider(WorldOf(*this), *this); }

// Needed after a change to the shape, isTrigger or the collider's place under its body, since
// these are read only when fixtures are made. A disabled collider picks them up when it is
// enabled.
void Collider2D::Rebuild() {
    if (!isActiveAndEnabled()) return;
    PhysicsWorld2D& world = WorldOf(*this);
    RemoveCollider(world, *this);
    AddCollider(world, *this);
}

void BoxCollider2D::Shapes(ShapeSink2D& sink) const { sink.Box(offset, size); }

void CircleCollider2D::Shapes(ShapeSink2D& sink) const { sink.Circle(offset, radius); }

void EdgeCollider2D::Shapes(ShapeSink2D& sink) const {
    if (points.size() < 2) {
        Log::Error("EdgeCollider2D of '", name(), "' needs at least two points");
        return;
    }
    // Four points give three segments, so the outline stays open unless the last point repeats the
    // first.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) sink.Edge(points[i] + offset, points[i + 1] + offset);
}

KAVO_REGISTER_COMPONENT_NAMED(Rigidbody2D, "Rigidbody2D") {
    KAVO_FIELD_RANGE(bodyType, 0, 2);
    KAVO_FIELD_ABOVE(mass, 0, kNoLimit);
    KAVO_FIELD(gravityScale);
    KAVO_FIELD_RANGE(linearDrag, 0, kNoLimit);
    KAVO_FIELD_RANGE(angularDrag, 0, kNoLimit);
    KAVO_FIELD(freezeRotation);
}
KAVO_REGISTER_COMPONENT_NAMED(Collider2D, "Collider2D") {
    KAVO_FIELD(isTrigger);
    KAVO_FIELD(offset);
}
KAVO_REGISTER_COMPONENT_NAMED(BoxCollider2D, "BoxCollider2D") {
    builder.Base<Collider2D>();
    KAVO_FIELD_RANGE(size, 0, kNoLimit);
}
KAVO_REGISTER_COMPONENT_NAMED(CircleCollider2D, "CircleCollider2D") {
    builder.Base<Collider2D>();
    // FixtureBuilder checks again after scaling, as a zero scale can still bring the radius to
    // zero.
    KAVO_FIELD_ABOVE(radius, 0, kNoLimit);
}
KAVO_REGISTER_COMPONENT_NAMED(EdgeCollider2D, "EdgeCollider2D") {
    builder.Base<Collider2D>();
    KAVO_FIELD(points);
}

}  // namespace platform
