// Collision and trigger notifications: this step's touching pairs against the last step's.

#include <algorithm>

#include "detail/world_internal.h"

namespace platform::detail {

namespace {

// Bullet keeps manifold points up to its breaking threshold apart; only these count as
// touching (m).
constexpr float kTouchDistance = 0.005f;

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

namespace {

using PairKey = WorldState::PairKey;
using PairInfo = WorldState::PairInfo;
using StepPair = WorldState::StepPair;

// A side rests when it is static geometry or a body the world has put to sleep.
bool Rests(const RigidBody* body) { return !body || body->IsSleeping(); }

// This step's touching points, each with the pair it belongs to, sorted by pair and then by
// the order they were found in.
void CollectPoints(WorldState& ws) {
    auto& points = ws.stepPoints;
    points.clear();
    btDispatcher& dispatcher = *ws.dispatcher;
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
            const PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
            points.push_back({key, i, k, static_cast<std::uint32_t>(points.size()), key.a != a, trigger,
                              Rests(ba) && Rests(bb)});
        }
    }
    std::sort(points.begin(), points.end(), [](const auto& x, const auto& y) {
        return x.key < y.key || (x.key == y.key && x.order < y.order);
    });
}

// The next pooled pair, emptied (its contact lists keep their room).
StepPair& NextPair(WorldState& ws) {
    if (ws.stepPairCount == ws.stepPairs.size()) ws.stepPairs.emplace_back();
    StepPair& pair = ws.stepPairs[ws.stepPairCount++];
    for (Collision* c : {&pair.forA, &pair.forB}) {
        c->contacts.clear();
        c->impulse = Vector3(0.0f);
        c->relativeVelocity = Vector3(0.0f);
    }
    return pair;
}

void AddPoint(StepPair& pair, const btManifoldPoint& pt, bool swapped) {
    // Bullet's normal on B points from B to A (world frame).
    const Vector3 normalOnB = FromBt(pt.m_normalWorldOnB);
    const Vector3 point = FromBt(pt.getPositionWorldOnB());
    const Vector3 impulse = normalOnB * pt.getAppliedImpulse();  // on A, along the normal
    const Vector3 nA = swapped ? -normalOnB : normalOnB;         // points from key.b to key.a
    Collider* a = pair.key.a;
    Collider* b = pair.key.b;
    pair.forA.contacts.push_back({point, nA, pt.getDistance(), a, b});
    pair.forB.contacts.push_back({point, -nA, pt.getDistance(), b, a});
    pair.forA.impulse += swapped ? -impulse : impulse;
    pair.forB.impulse += swapped ? impulse : -impulse;
    if (pair.forA.contacts.size() == 1) {
        const Vector3 rel = PointVelocity(BodyOf(b), point) - PointVelocity(BodyOf(a), point);
        pair.forA.relativeVelocity = rel;
        pair.forB.relativeVelocity = -rel;
    }
}

// Groups the sorted points into this step's pairs. A resting pair that touched last step
// too is only carried over: its points are not read.
void BuildPairs(WorldState& ws, const std::vector<PairInfo>& previous) {
    ws.stepPairCount = 0;
    btDispatcher& dispatcher = *ws.dispatcher;
    auto last = previous.begin();
    const auto& points = ws.stepPoints;
    for (std::size_t i = 0; i < points.size();) {
        const PairKey key = points[i].key;
        StepPair& pair = NextPair(ws);
        pair.key = key;
        pair.trigger = points[i].trigger;
        pair.resting = points[i].resting;
        last = std::lower_bound(last, previous.end(), key,
                                [](const PairInfo& p, const PairKey& k) { return p.key < k; });
        pair.known = last != previous.end() && last->key == key;
        Describe(pair.forA, key.b);
        Describe(pair.forB, key.a);
        const bool read = !pair.trigger && !(pair.resting && pair.known);
        for (; i < points.size() && points[i].key == key; ++i) {
            if (!read) continue;
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(points[i].manifold);
            AddPoint(pair, m->getContactPoint(points[i].point), points[i].swapped);
        }
    }
}

}  // namespace

void DispatchContacts(PhysicsWorld& world) {
    auto& ws = world.state();
    // Callbacks may disable colliders, which edits the world's pair table: the last step's
    // pairs are read from a list of their own.
    auto& previous = ws.dispatchPrevious;
    auto& next = ws.dispatchNext;
    previous.swap(ws.previousPairs);
    ws.previousPairs.clear();
    next.clear();
    CollectPoints(ws);
    BuildPairs(ws, previous);

    // Enter or stay for this step's pairs; a resting pair that touched last step is told
    // nothing until one of its bodies wakes.
    // The handles are taken before any callback runs, so a collider destroyed by one is seen.
    for (std::size_t i = 0; i < ws.stepPairCount; ++i) {
        const StepPair& pair = ws.stepPairs[i];
        next.push_back({pair.key, Ref<Collider>(pair.key.a), Ref<Collider>(pair.key.b), pair.trigger});
    }
    for (std::size_t i = 0; i < ws.stepPairCount; ++i) {
        const StepPair& pair = ws.stepPairs[i];
        const PairInfo& info = next[i];
        if (pair.known && pair.resting) continue;
        if (!info.a || !info.b) continue;  // destroyed by an earlier callback
        const Phase phase = pair.known ? Phase::Stay : Phase::Enter;
        Deliver(pair.key.a, pair.key.b, pair.trigger, pair.forA, phase);
        if (info.a && info.b) Deliver(pair.key.b, pair.key.a, pair.trigger, pair.forB, phase);
    }
    // Exit for the last step's pairs that are gone (both lists are sorted by key).
    std::size_t j = 0;
    for (const PairInfo& info : previous) {
        while (j < ws.stepPairCount && ws.stepPairs[j].key < info.key) ++j;
        if (j < ws.stepPairCount && ws.stepPairs[j].key == info.key) continue;
        if (!info.a || !info.b) continue;
        Collision forA, forB;
        Describe(forA, info.b.get());
        Describe(forB, info.a.get());
        Deliver(info.a.get(), info.b.get(), info.trigger, forA, Phase::Exit);
        if (info.a && info.b) Deliver(info.b.get(), info.a.get(), info.trigger, forB, Phase::Exit);
    }
    // Keep only pairs whose colliders survived the callbacks.
    std::erase_if(next, [](const PairInfo& p) { return !p.a || !p.b; });
    ws.previousPairs.swap(next);
}

}  // namespace platform::detail
