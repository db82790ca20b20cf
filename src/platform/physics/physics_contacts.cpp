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

// The pair a manifold point belongs to: its two colliders, ordered as a key; false when the
// point does not count (not touching, no collider, a collider against itself).
bool PointPair(const btPersistentManifold& m, int k, Collider*& a, Collider*& b) {
    const btManifoldPoint& pt = m.getContactPoint(k);
    if (pt.getDistance() > kTouchDistance) return false;
    a = ColliderOf(m.getBody0(), pt.m_index0);
    b = ColliderOf(m.getBody1(), pt.m_index1);
    return a && b && a != b;
}

// This step's touching points, in runs of one manifold and one pair, sorted by pair and then
// by the order they were found in. Sorting runs instead of points gives the points in the
// same order: a pair's runs are disjoint stretches of the order points were found in.
void CollectPoints(WorldState& ws) {
    auto& runs = ws.stepRuns;
    runs.clear();
    btDispatcher& dispatcher = *ws.dispatcher;
    std::uint32_t order = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool open = false;  // the last run belongs to this manifold and takes the next point
        for (int k = 0; k < m->getNumContacts(); ++k) {
            Collider *a, *b;
            if (!PointPair(*m, k, a, b)) continue;
            const bool trigger = a->isTrigger || b->isTrigger;
            const RigidBody* ba = BodyOf(a);
            const RigidBody* bb = BodyOf(b);
            // Collisions need a moving body on one side; triggers need any body.
            const bool moving = (ba && !ba->isKinematic()) || (bb && !bb->isKinematic());
            if (trigger ? (!ba && !bb) : !moving) continue;
            const PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
            const std::uint32_t found = order++;
            if (open && runs.back().key == key) {
                runs.back().last = k;
                continue;
            }
            runs.push_back({key, i, k, k, found, trigger, Rests(ba) && Rests(bb)});
            open = true;
        }
    }
    std::sort(runs.begin(), runs.end(), [](const auto& x, const auto& y) {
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

// Groups the sorted runs into this step's pairs. A resting pair that touched last step too
// is only carried over: its points are not read.
void BuildPairs(WorldState& ws, const std::vector<PairInfo>& previous) {
    ws.stepPairCount = 0;
    btDispatcher& dispatcher = *ws.dispatcher;
    auto last = previous.begin();
    const auto& runs = ws.stepRuns;
    for (std::size_t i = 0; i < runs.size();) {
        const PairKey key = runs[i].key;
        StepPair& pair = NextPair(ws);
        pair.key = key;
        pair.trigger = runs[i].trigger;
        pair.resting = runs[i].resting;
        last = std::lower_bound(last, previous.end(), key,
                                [](const PairInfo& p, const PairKey& k) { return p.key < k; });
        pair.known = last != previous.end() && last->key == key;
        pair.previous = static_cast<std::size_t>(last - previous.begin());
        Describe(pair.forA, key.b);
        Describe(pair.forB, key.a);
        const bool read = !pair.trigger && !(pair.resting && pair.known);
        for (; i < runs.size() && runs[i].key == key; ++i) {
            if (!read) continue;
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(runs[i].manifold);
            for (int k = runs[i].first; k <= runs[i].last; ++k) {
                Collider *a, *b;
                if (!PointPair(*m, k, a, b) || (a < b ? PairKey{a, b} : PairKey{b, a}) != key) continue;
                AddPoint(pair, m->getContactPoint(k), key.a != a);
            }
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
    // A pair known from the last step takes over its handles (the exits below pass over it by
    // its key alone).
    for (std::size_t i = 0; i < ws.stepPairCount; ++i) {
        const StepPair& pair = ws.stepPairs[i];
        if (pair.known) {
            next.push_back(std::move(previous[pair.previous]));
            next.back().trigger = pair.trigger;
        } else {
            next.push_back({pair.key, Ref<Collider>(pair.key.a), Ref<Collider>(pair.key.b), pair.trigger});
        }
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
