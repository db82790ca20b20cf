#pragma once
// 2D physics (Box2D) for the cockpit's flat mechanisms: the gear knob dragged through its
// slotted gate, the trigger areas around the steering wheel. It is a world of its own, apart
// from the 3D one, lying in the x-y plane of the scene (x right, y up).
//
// Units are UI pixels. Box2D is tuned for bodies of about 0.1 to 10 m, so the world scales
// by PhysicsWorld2D::pixelsPerMeter (100): a 100 px knob is a 1 m body to the solver.
//   positions, sizes, offsets  px          velocities     px/s
//   forces                     kg·px/s²    mass           kg
//   rotations                  degrees     angular speed  rad/s (as on the 3D RigidBody)
//
// A body follows its object: the object's world x and y and its turn about z. The world
// writes them back after every step (the object's z, its depth in the UI, is left alone),
// and a transform moved by code moves the body at the next step. Colliders join the nearest
// enabled Rigidbody2D on their object or an ancestor; without one they are static. Shapes
// take the object's scale and their place on the body when they are built; Rebuild()
// builds them again after a field, the scale or that place changed.
//
// Contacts: behaviours that also derive from Contact2DListener hear when two colliders start
// and stop touching (OnCollision*2D) or overlapping when either is a trigger (OnTrigger*2D).
// Both colliders' objects are told, and each collider's body object when that is another
// one. Box2D only makes contacts where one side is a dynamic body. Hooks run after the step,
// where bodies may be changed freely. A collider that is disabled or destroyed ends its
// contacts without an exit.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/math/types.h"

namespace platform {

class Collider2D;
class Rigidbody2D;

namespace detail {
struct World2DState;
struct Body2DState;
struct Collider2DLink;

// Receives a collider's shapes in its object's frame (px, before the object's scale).
class ShapeSink2D {
public:
    virtual ~ShapeSink2D() = default;
    virtual void Box(const Vector2& center, const Vector2& size) = 0;
    virtual void Circle(const Vector2& center, float radius) = 0;
    virtual void Edge(const Vector2& a, const Vector2& b) = 0;  ///< collides on both sides
};
}  // namespace detail

// Contact hooks for behaviours: inherit it next to Behaviour.
class Contact2DListener {
public:
    virtual ~Contact2DListener() = default;
    // `other` is the collider on the other side; its tag is other.gameObject().tag.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionExit2D(Collider2D& /*other*/) {}
};

class PhysicsWorld2D final : public SceneSystem {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    // The 2D world of a scene, created on first use.
    static PhysicsWorld2D& Of(Scene& scene);

    Vector2 gravity{0.0f, 0.0f};    ///< px/s²; a UI plane has none
    float pixelsPerMeter = 100.0f;  ///< set before the first body or collider is enabled

    // One Box2D step (8 velocity, 3 position iterations), then the transforms and contacts.
    void PhysicsStep(float dt) override;

    // A collider (triggers included) whose shape holds the point (px), or nullptr. Edges hold
    // no area.
    Collider2D* OverlapPoint(const Vector2& point) const;

    // For the 2D physics layer.
    detail::World2DState& state() { return *state_; }

private:
    std::unique_ptr<detail::World2DState> state_;
};

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// The settings are read at every step.
class Rigidbody2D final : public Behaviour {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    BodyType2D bodyType = BodyType2D::Dynamic;
    float mass = 1.0f;  ///< kg, spread over the colliders by their areas
    float gravityScale = 1.0f;
    float linearDrag = 0.0f;    ///< per second: v ← v / (1 + drag × dt)
    float angularDrag = 0.05f;  ///< per second
    bool freezeRotation = false;

    Vector2 position() const;  ///< px
    float rotation() const;    ///< degrees about z
    Vector2 velocity() const;  ///< px/s
    void SetVelocity(const Vector2& v);
    float angularVelocity() const;  ///< rad/s
    void SetAngularVelocity(float w);
    // Within the next step: a kinematic body sweeps there (pushing what is in its way) and
    // ends the step exactly at the point with its own velocity unchanged; a dynamic body is
    // placed there.
    void MovePosition(const Vector2& point);
    // Acts over the next step (kg·px/s²), on the centre of mass of a dynamic body.
    void AddForce(const Vector2& force);

    void OnEnable() override;
    void OnDisable() override;

    detail::Body2DState& state() const { return *state_; }

private:
    std::unique_ptr<detail::Body2DState> state_;
};

class Collider2D : public Behaviour {
public:
    bool isTrigger = false;
    Vector2 offset{0.0f};  ///< of the shape in the object's frame (px)

    Collider2D();
    ~Collider2D() override;

    Rigidbody2D* attachedRigidbody() const;
    void Rebuild();

    void OnEnable() override;
    void OnDisable() override;

    virtual void Shapes(detail::ShapeSink2D& sink) const = 0;
    detail::Collider2DLink& link() const { return *link_; }

private:
    std::unique_ptr<detail::Collider2DLink> link_;
};

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size{100.0f, 100.0f};  ///< px
    void Shapes(detail::ShapeSink2D& sink) const override;
};

class CircleCollider2D final : public Collider2D {
public:
    float radius = 50.0f;  ///< px, scaled by the larger of the x and y scales
    void Shapes(detail::ShapeSink2D& sink) const override;
};

// A polyline of segments that collide on both sides (a wall of the gear gate).
class EdgeCollider2D final : public Collider2D {
public:
    std::vector<Vector2> points{{-50.0f, 0.0f}, {50.0f, 0.0f}};  ///< px, at least two
    void Shapes(detail::ShapeSink2D& sink) const override;
};

}  // namespace platform
