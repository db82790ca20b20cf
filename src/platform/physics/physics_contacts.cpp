// Collision and trigger notifications: this step's touching pairs against the last step's.

#include <map>

#include "detail/world_internal.h"

namespace platform::detail {

namespace {

// Bullet keeps manifold points up to its breaking threshold apart; only these count as
// touching (m).
constexpr float kTouchDistance = 0.005f;

struct StepPair {
    Collider* a;
    Collider* b;
    bool trigger = false;
    Collision forA;  ///< what a's side is told (about b)
    Collision forB;
};

RigidBody* BodyOf(const Collider* c) { return c && c->link() ? c->link()->body : nullptr; }

Vector3 PointVelocity(const RigidBody* body, const Vector3& p) {
    return body && !body->isKinematic() ? body->GetPointVelocity(p) : Vector3(0.0f);
}

void Describe(Collision& out, Collider* other) {
    out.collider = other;
    out.rigidbody = BodyOf(other);
    out.gameObject = &other->gameObject();
}

template <typename Fn>
void ForEachReceiver(Collider* c, Fn&& fn) {
    // The collider's own object, and its body's object when that is another one.
    SceneObject& own = c->gameObject();
    for (const auto& comp : own.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) fn(*b);
    }
    RigidBody* body = BodyOf(c);
    if (body && &body->gameObject() != &own) {
        for (const auto& comp : body->gameObject().components()) {
            if (auto* b = dynamic_cast<Behaviour*>(comp.get())) fn(*b);
        }
    }
}

enum class Phase { Enter, Stay, Exit };

void Deliver(Collider* to, Collider* other, bool trigger, const Collision& collision, Phase phase) {
    Ref<Collider> toRef(to), otherRef(other);
    ForEachReceiver(to, [&](Behaviour& b) {
        if (!toRef || !otherRef || !b.gameObject().activeInHierarchy()) return;
        if (trigger) {
            switch (phase) {
                case Phase::Enter: b.OnTriggerEnter(*other); break;
                case Phase::Stay: b.OnTriggerStay(*other); break;
                case Phase::Exit: b.OnTriggerExit(*other); break;
            }
        } else {
            switch (phase) {
                case Phase::Enter: b.OnCollisionEnter(collision); break;
                case Phase::Stay: b.OnCollisionStay(collision); break;
                case Phase::Exit: b.OnCollisionExit(collision); break;
            }
        }
    });
}

}  // namespace

void DispatchContacts(PhysicsWorld& world) {
    auto& ws = world.state();
    btDispatcher& dispatcher = *ws.dispatcher;
    std::map<WorldState::PairKey, StepPair> current;

    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouchDistance) continue;
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->isTrigger || b->isTrigger;
            const RigidBody* ba = BodyOf(a);
            const RigidBody* bb = BodyOf(b);
            // Collisions need a moving body on one side; triggers need any body.
            const bool moving = (ba && !ba->isKinematic()) || (bb && !bb->isKinematic());
            if (trigger ? (!ba && !bb) : !moving) continue;

            WorldState::PairKey key = a < b ? WorldState::PairKey{a, b} : WorldState::PairKey{b, a};
            const bool swapped = key.a != a;
            auto [it, inserted] = current.try_emplace(key);
            StepPair& pair = it->second;
            if (inserted) {
                pair.a = key.a;
                pair.b = key.b;
                pair.trigger = trigger;
                Describe(pair.forA, pair.b);
                Describe(pair.forB, pair.a);
            }
            if (trigger) continue;
            // Bullet's normal on B points from B to A (world frame).
            const Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
            const Vector3 point = FromBt(pt.getPositionWorldOnB());
            const Vector3 impulse = normalOnB * pt.getAppliedImpulse();  // on A, along the normal
            const Vector3 nA = swapped ? -normalOnB : normalOnB;         // points from pair.b to pair.a
            pair.forA.contacts.push_back({point, nA, pt.getDistance(), pair.a, pair.b});
            pair.forB.contacts.push_back({point, -nA, pt.getDistance(), pair.b, pair.a});
            pair.forA.impulse += swapped ? -impulse : impulse;
            pair.forB.impulse += swapped ? impulse : -impulse;
            if (pair.forA.contacts.size() == 1) {
                const Vector3 rel =
                    PointVelocity(BodyOf(pair.b), point) - PointVelocity(BodyOf(pair.a), point);
                pair.forA.relativeVelocity = rel;
                pair.forB.relativeVelocity = -rel;
            }
        }
    }

    // Enter or stay for this step's pairs, exit for the last step's that are gone.
    // Callbacks may disable colliders, which edits the world's pair table: walk copies.
    const std::map<WorldState::PairKey, WorldState::PairInfo> previous = std::move(ws.previousPairs);
    ws.previousPairs.clear();
    std::map<WorldState::PairKey, WorldState::PairInfo> next;
    for (auto& [key, pair] : current) {
        const bool known = previous.count(key) > 0;
        next[key] = WorldState::PairInfo{Ref<Collider>(pair.a), Ref<Collider>(pair.b), pair.trigger};
        const Phase phase = known ? Phase::Stay : Phase::Enter;
        Deliver(pair.a, pair.b, pair.trigger, pair.forA, phase);
        Deliver(pair.b, pair.a, pair.trigger, pair.forB, phase);
    }
    for (const auto& [key, info] : previous) {
        if (current.count(key) || !info.a || !info.b) continue;
        Collision forA, forB;
        Describe(forA, info.b.get());
        Describe(forB, info.a.get());
        Deliver(info.a.get(), info.b.get(), info.trigger, forA, Phase::Exit);
        if (info.a && info.b) Deliver(info.b.get(), info.a.get(), info.trigger, forB, Phase::Exit);
    }
    // Keep only pairs whose colliders survived the callbacks.
    std::erase_if(next, [](const auto& kv) { return !kv.second.a || !kv.second.b; });
    ws.previousPairs = std::move(next);
}

}  // namespace platform::detail
