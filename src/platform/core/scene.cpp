#include "platform/core/scene.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace platform {

namespace {
Scene* gActiveScene = nullptr;
}

Scene::Scene() : previousActive_(gActiveScene) {
    gActiveScene = this;
    Time::Reset();
}

Scene::~Scene() {
    // Objects go first, with their OnDisable/OnDestroy hooks, while the systems they talk
    // to (physics, rendering) still exist.
    // Each root's hooks run as DestroyObjectNow runs them, but the objects are freed together
    // afterwards: taking each tree out of the object list on its own would walk the whole
    // list once per root.
    for (SceneObject* root : roots()) {
        if (root->aliveCell()->alive && root->inScene_) LeaveScene(*root);
    }
    pendingStart_.clear();
    objects_.clear();
    systems_.clear();
    if (gActiveScene == this) gActiveScene = previousActive_;
}

Scene* Scene::Active() { return gActiveScene; }

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    ++structureVersion_;
    auto object = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
    SceneObject* raw = object.get();
    raw->inScene_ = true;
    raw->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->transform().SetParent(parent, false);
    } else {
        raw->RefreshActivation();
    }
    return raw;
}

void Scene::Adopt(std::vector<std::unique_ptr<SceneObject>> objects, const std::vector<SceneObject*>& roots) {
    ++structureVersion_;
    for (auto& o : objects) {
        o->inScene_ = true;
        o->sceneSlot_ = objects_.size();
        objects_.push_back(std::move(o));
    }
    for (SceneObject* root : roots) root->RefreshActivation();
}

SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (!o || o->transform().parent() || o->name != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> result;
    for (const auto& o : objects_) {
        if (o && !o->transform().parent()) result.push_back(o.get());
    }
    return result;
}

int Scene::enabledBehaviourCount() const {
    return static_cast<int>(std::count_if(enabled_.begin(), enabled_.end(), [](Behaviour* b) { return b; }));
}

// --- activation -----------------------------------------------------------------------

void Scene::ActivateComponent(Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    SceneObject& object = component.gameObject();
    if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
    }
    if (b->enabled.value_ && object.activeInHierarchy_ && !b->enabledNow_ && !b->destroyRequested_) {
        EnableBehaviour(*b);
    }
}

void Scene::ActivateComponents(SceneObject& object) {
    // Index loop: Awake may add components to its own object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;  // a hook deactivated the object again
        ActivateComponent(*object.components_[i]);
    }
}

void Scene::DeactivateComponents(SceneObject& object) {
    routines_.StopAllOn(object);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (b && b->enabledNow_) DisableBehaviour(*b);
    }
}

void Scene::EnableBehaviour(Behaviour& b) {
    ++structureVersion_;
    b.enabledNow_ = true;
    b.enabledIndex_ = enabled_.size();
    enabled_.push_back(&b);
    enabledHooks_.push_back(b.frameHooks_);
    std::fill(std::begin(hookIndicesStale_), std::end(hookIndicesStale_), true);
    if (!b.started_ && !b.startQueued_) {
        b.startQueued_ = true;
        pendingStart_.push_back(&b);
    }
    b.OnEnable();
}

void Scene::DisableBehaviour(Behaviour& b) {
    ++structureVersion_;
    b.enabledNow_ = false;
    if (b.enabledIndex_ < enabled_.size() && enabled_[b.enabledIndex_] == &b) {
        enabled_[b.enabledIndex_] = nullptr;
        ++enabledHoles_;
    }
    // Closing the holes once they are half the list keeps disabling many behaviours in a row
    // (tearing down a fleet) linear; a phase closes them when it ends.
    if (enabledHoles_ * 2 > enabled_.size()) CompactEnabled();
    b.OnDisable();
}

void Scene::CompactEnabled() {
    if (iterating_ > 0 || enabledHoles_ == 0) return;
    enabledHoles_ = 0;
    const auto hole = std::find(enabled_.begin(), enabled_.end(), nullptr);
    if (hole == enabled_.end()) return;
    std::fill(std::begin(hookIndicesStale_), std::end(hookIndicesStale_), true);
    std::size_t kept = static_cast<std::size_t>(hole - enabled_.begin());
    for (std::size_t i = kept + 1; i < enabled_.size(); ++i) {
        if (!enabled_[i]) continue;
        enabled_[kept] = enabled_[i];
        enabled_[kept]->enabledIndex_ = kept;
        enabledHooks_[kept] = enabledHooks_[i];
        ++kept;
    }
    enabled_.resize(kept);
    enabledHooks_.resize(kept);
}

// --- phases ---------------------------------------------------------------------------

// Behaviours without the phase's hook are passed over without being touched: their call
// would do nothing.
template <typename Hook>
void Scene::ForEachStarted(FrameHook which, Hook hook) {
    ++iterating_;
    const int slot = std::countr_zero(static_cast<unsigned>(which));
    std::vector<std::uint32_t>& indices = hookIndices_[slot];
    if (hookIndicesStale_[slot]) {
        indices.clear();
        for (std::size_t i = 0; i < enabledHooks_.size(); ++i) {
            if (enabledHooks_[i] & which) indices.push_back(static_cast<std::uint32_t>(i));
        }
        hookIndicesStale_[slot] = false;
    }
    // As the count is taken here, a behaviour enabled during the pass waits for the next one.
    const std::size_t count = indices.size();
    for (std::size_t k = 0; k < count; ++k) {
        Behaviour* b = enabled_[indices[k]];
        if (b && b->started_) hook(*b);
    }
    --iterating_;
    CompactEnabled();
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(pendingStart_);
        for (Behaviour* b : batch) {
            b->startQueued_ = false;
            if (b->enabledNow_ && !b->started_) {
                b->started_ = true;
                b->Start();
            }
        }
    }
}

void Scene::RunEarlyUpdate() {
    ForEachStarted(kEarlyUpdateHook, [](Behaviour& b) { b.EarlyUpdate(); });
}

void Scene::RunFixedUpdate() {
    ForEachStarted(kFixedUpdateHook, [](Behaviour& b) { b.FixedUpdate(); });
}

void Scene::RunSystemsDevicesRead() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->DevicesRead();
}

void Scene::RunSystemsPhysicsStep(float dt) {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PhysicsStep(dt);
}

void Scene::RunUpdate() {
    ForEachStarted(kUpdateHook, [](Behaviour& b) { b.Update(); });
}

void Scene::RunLateUpdate() {
    ForEachStarted(kLateUpdateHook, [](Behaviour& b) { b.LateUpdate(); });
}

void Scene::RunSystemsFrameEnd() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FrameEnd();
}

// --- destruction ----------------------------------------------------------------------

void Scene::Destroy(SceneObject& object) {
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    destroyQueue_.push_back({object.aliveCell(), &object, false});
}

void Scene::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("Cannot destroy the Transform of '", component.name(), "'; destroy the object instead");
        return;
    }
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    destroyQueue_.push_back({component.aliveCell(), &component, true});
}

void Scene::DestroyImmediate(SceneObject& object) { DestroyObjectNow(object); }

void Scene::FlushDestroyed() {
    // OnDestroy hooks may destroy more, so drain until nothing is left.
    while (!destroyQueue_.empty()) {
        std::vector<Doomed> batch;
        batch.swap(destroyQueue_);
        for (const Doomed& d : batch) {
            if (!d.cell->alive) continue;  // went with an ancestor already
            if (d.isComponent) {
                DestroyComponentNow(*static_cast<Component*>(d.object));
            } else {
                DestroyObjectNow(*static_cast<SceneObject*>(d.object));
            }
        }
    }
}

void Scene::CallOnDestroy(SceneObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (b && b->awoken_) b->OnDestroy();
    }
    for (Transform* child : object.transform().children()) CallOnDestroy(child->gameObject());
}

void Scene::LeaveScene(SceneObject& object) {
    ++structureVersion_;
    // Leaving the scene runs OnDisable through the subtree and ends its routines.
    object.inScene_ = false;
    object.RefreshActivation();
    CallOnDestroy(object);
}

void Scene::DestroyObjectNow(SceneObject& object) {
    if (!object.aliveCell()->alive) return;
    LeaveScene(object);

    std::unordered_set<const SceneObject*> doomed;
    std::vector<const Transform*> stack{&object.transform()};
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        doomed.insert(&t->gameObject());
        for (const Transform* child : t->children()) stack.push_back(child);
    }
    std::erase_if(pendingStart_, [&](Behaviour* b) { return doomed.count(&b->gameObject()) > 0; });
    object.transform().DetachFromParent();
    // Each object knows its place in the list, so taking a tree out does not walk the whole
    // list (tearing down a fleet object by object would be quadratic); the objects go in the
    // list's order, and the holes are closed once they are half the list.
    std::vector<std::size_t> slots;
    for (const SceneObject* o : doomed) {
        if (o->sceneSlot_ < objects_.size() && objects_[o->sceneSlot_].get() == o)
            slots.push_back(o->sceneSlot_);
    }
    std::sort(slots.begin(), slots.end());
    // Out of the list before any of them is freed, so that a destructor finds it whole.
    std::vector<std::unique_ptr<SceneObject>> gone;
    for (std::size_t slot : slots) {
        gone.push_back(std::move(objects_[slot]));
        ++objectHoles_;
    }
    if (objectHoles_ * 2 > objects_.size()) CloseObjectHoles();
    gone.clear();
}

void Scene::CloseObjectHoles() {
    std::size_t kept = 0;
    for (std::unique_ptr<SceneObject>& o : objects_) {
        if (!o) continue;
        o->sceneSlot_ = kept;
        if (&objects_[kept] != &o) objects_[kept] = std::move(o);
        ++kept;
    }
    objects_.resize(kept);
    objectHoles_ = 0;
}

void Scene::DestroyComponentNow(Component& component) {
    ++structureVersion_;
    SceneObject& owner = component.gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        routines_.StopAll(*b);
        if (b->enabledNow_) DisableBehaviour(*b);
        if (b->awoken_) b->OnDestroy();
        std::erase(pendingStart_, b);
    }
    std::erase_if(owner.components_,
                  [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Destroy(SceneObject* object) {
    if (object) object->scene().Destroy(*object);
}

void Destroy(Component* component) {
    if (component) component->scene().Destroy(*component);
}

}  // namespace platform
