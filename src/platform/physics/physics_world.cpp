#include "platform/physics/physics_world.h"

#include <chrono>
#include <cstdint>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "detail/bullet_state.h"
#include "detail/moving_world.h"
#include "detail/world_internal.h"
#include "platform/core/log.h"

namespace platform {

using namespace detail;

namespace {

// Layer-matrix filter: a pair is tested only when both layers touch and at least one side
// can move. The two sides of one body never pair.
class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const std::array<LayerMask, 32>& masks) : masks_(masks) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        const ObjectTag* t0 = TagOf(o0);
        const ObjectTag* t1 = TagOf(o1);
        if (!t0 || !t1) return false;
        if (t0->body && t0->body == t1->body) return false;
        if (!t0->body && !t1->body) return false;
        const int l0 = LayerOf(*t0);
        const int l1 = LayerOf(*t1);
        return (masks_[l0] & (1u << l1)) != 0;
    }

private:
    const std::array<LayerMask, 32>& masks_;
};

// Contacts against triangle meshes and height fields get their normals corrected at the
// seams between triangles (the shapes carry the edge tables).
bool AdjustSeamContact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                       const btCollisionObjectWrapper* w1, int partId1, int index1) {
    auto isMesh = [](const btCollisionObjectWrapper* w) {
        const int type = w->getCollisionObject()->getCollisionShape()->getShapeType();
        return type == TRIANGLE_MESH_SHAPE_PROXYTYPE || type == TERRAIN_SHAPE_PROXYTYPE;
    };
    if (isMesh(w1)) {
        btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
    } else if (isMesh(w0)) {
        btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
    }
    return true;
}

// Step hooks from which the world fetches each one's data ahead (1,000 wheels: 250 cars).
constexpr std::size_t kFetchAheadFrom = 1000;

// Asks for the cache lines of [at, at + bytes) to be fetched, without waiting for them.
void Prefetch(const void* at, std::size_t bytes) {
    constexpr std::uintptr_t kLine = 64;
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at) & ~(kLine - 1);
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(at) + bytes;
    for (std::uintptr_t line = first; line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

double Elapsed(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {
    layerMasks_.fill(kAllLayers);
    auto& s = *state_;
    s.configuration = std::make_unique<btDefaultCollisionConfiguration>();
    // A box resting on a plane or a height field's triangles would otherwise get one contact
    // point at a time and creep; several perturbed points hold it still.
    s.configuration->setPlaneConvexMultipointIterations(3, 3);
    s.configuration->setConvexConvexMultipointIterations(3, 3);
    s.dispatcher = std::make_unique<btCollisionDispatcher>(s.configuration.get());
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    s.dbvt = broadphase.get();
    s.broadphase = std::move(broadphase);
    s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    s.world = std::make_unique<MovingObjectsWorld>(s.dispatcher.get(), s.broadphase.get(), s.solver.get(),
                                                   s.configuration.get());
    s.filter = std::make_unique<LayerFilter>(layerMasks_);
    s.world->getPairCache()->setOverlapFilterCallback(s.filter.get());
    s.world->setGravity(ToBt(gravity));
    // Only awake objects get their bounds refreshed each step: static geometry is refreshed
    // when code moves it, and a sleeping body does not move until something wakes it.
    s.world->setForceUpdateAllAabbs(false);
    gContactAddedCallback = AdjustSeamContact;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally unregister themselves first (the scene destroys its objects
    // before its systems); whatever is left is detached here.
    auto& s = *state_;
    for (int i = s.world->getNumConstraints() - 1; i >= 0; --i)
        s.world->removeConstraint(s.world->getConstraint(i));
    for (int i = s.world->getNumCollisionObjects() - 1; i >= 0; --i) {
        s.world->removeCollisionObject(s.world->getCollisionObjectArray()[i]);
    }
}

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (PhysicsWorld* world = scene.GetSystem<PhysicsWorld>()) return *world;
    return scene.AddSystem<PhysicsWorld>();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("IgnoreLayerCollision: layers are 0 to 31, got ", a, " and ", b);
        return;
    }
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Pairs already found stay until their objects re-enter the broadphase.
    state_->world->getBroadphase()->resetPool(state_->dispatcher.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerMasks_[a] & (1u << b)) == 0;
}

// A hook knows its place in the list, so adding and removing one does not search it (a
// fleet of cars has thousands of wheels).
void PhysicsWorld::AddHook(PhysicsStepHook* hook) {
    if (hook->hookSlot_ < hooks_.size() && hooks_[hook->hookSlot_] == hook) return;
    hook->hookSlot_ = hooks_.size();
    hooks_.push_back(hook);
}

void PhysicsWorld::RemoveHook(PhysicsStepHook* hook) {
    if (hook->hookSlot_ >= hooks_.size() || hooks_[hook->hookSlot_] != hook) return;
    hooks_[hook->hookSlot_] = nullptr;  // may run while the hooks are being walked
    hookHoles_ = true;
}

void PhysicsWorld::CloseHookHoles() {
    if (!hookHoles_) return;
    hookHoles_ = false;
    std::size_t kept = 0;
    for (PhysicsStepHook* hook : hooks_) {
        if (!hook) continue;
        hook->hookSlot_ = kept;
        hooks_[kept++] = hook;
    }
    hooks_.resize(kept);
}

void PhysicsWorld::PhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    auto& s = *state_;
    s.world->setGravity(ToBt(gravity));
    using Clock = std::chrono::steady_clock;
    auto t = Clock::now();
    auto stage = [&](double& slot) {
        if (profiling) {
            slot += Elapsed(t);
            t = Clock::now();
        }
    };

    SyncBodiesFromTransforms(*this);
    stage(profile.syncUs);

    ++s.hookPass;
    // Two hooks ahead the hook itself is fetched, one ahead what it said it reads; a few
    // hundred cars' wheels stay in the caches from step to step, and are not fetched.
    const bool ahead = hooks_.size() >= kFetchAheadFrom;
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (ahead && i + 2 < hooks_.size() && hooks_[i + 2]) Prefetch(hooks_[i + 2], sizeof(PhysicsStepHook));
        if (ahead && i + 1 < hooks_.size() && hooks_[i + 1]) {
            for (const PhysicsStepHook::Reads& r : hooks_[i + 1]->stepReads) {
                if (r.at) Prefetch(r.at, r.bytes);
            }
        }
        if (hooks_[i]) hooks_[i]->BeforeWorldStep(dt);
    }
    stage(profile.wheelsUs);

    ApplyDamping(*this, dt);
    stage(profile.dampingUs);

    s.world->stepSimulation(dt, 0, dt);
    stage(profile.worldUs);

    WriteBodyPoses(*this);
    for (std::size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i]) hooks_[i]->AfterWorldStep(dt);
    }
    CloseHookHoles();
    stage(profile.posesUs);

    DispatchContacts(*this);
    stage(profile.contactsUs);
    ++profile.steps;
}

PhysicsWorld& Physics::World() {
    Scene* scene = Scene::Active();
    if (!scene) {
        // Queries without a scene find nothing rather than crash.
        static PhysicsWorld empty;
        return empty;
    }
    return PhysicsWorld::Of(*scene);
}

bool Physics::Linecast(const Vector3& from, const Vector3& to, RaycastHit& hit, LayerMask mask) {
    const Vector3 d = to - from;
    const float length = glm::length(d);
    if (length <= 0.0f) return false;
    return World().Raycast(from, d / length, hit, length, mask);
}

}  // namespace platform
