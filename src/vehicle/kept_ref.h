#pragma once
// Kavo_KeptRef<T>: a weak reference that the physics step reads many times per vehicle, kept
// as a plain pointer while the scene's structure stands still.
//
// A Ref asks its target's alive cell on every read; the cells sit apart from the components,
// so with many vehicles each read is a data-cache miss. The scene's structure version moves
// before anything is destroyed (an object leaving the scene, a component taken off), so a
// target seen alive at one version is still alive while the version is the same, and the
// plain pointer is returned without asking the cell. Once the version has moved the Ref is
// asked again.
//
// A target is only kept while it is not on its way out: an object being destroyed is already
// inactive in its own OnDisable and OnDestroy hooks, and a component being destroyed has been
// asked to be; the version has moved before those hooks run and does not move again when the
// memory goes, so a pointer kept from inside them would outlive its target. Such a target is
// read through its Ref instead.
//
// The target must live in the scene of the component holding the link (the same object or an
// ancestor), so the scene it names outlives the link's reads.

#include <cstdint>

#include "platform/core/ref.h"
#include "platform/core/scene.h"

namespace kavo_detail {
// True when `target` may be kept: alive and not on its way out.
template <typename T>
bool Keepable(const T* target) {
    return target && !target->destroyRequested() && target->gameObject().activeInHierarchy();
}
}  // namespace kavo_detail

template <typename T>
class Kavo_KeptRef {
public:
    T* get() const {
        if (scene_ && scene_->structureVersion() == version_) return kept_;
        return Look();
    }

    Kavo_KeptRef& operator=(T* target) {
        ref_ = target;
        scene_ = nullptr;
        return *this;
    }

private:
    T* Look() const {
        T* target = ref_.get();
        scene_ = nullptr;
        if (kavo_detail::Keepable(target)) {
            scene_ = &target->scene();
            version_ = scene_->structureVersion();
            kept_ = target;
        }
        return target;
    }

    platform::Ref<T> ref_;
    mutable T* kept_ = nullptr;
    mutable const platform::Scene* scene_ = nullptr;  ///< none while nothing is kept
    mutable std::uint64_t version_ = 0;               ///< structure version the target was seen alive at
};

// Kavo_KeptView<T>: the same for a Ref that is not the holder's own, such as a configured field
// that anyone may point elsewhere at any time: the kept pointer is given while the structure
// stands still and the Ref still names it.
template <typename T>
class Kavo_KeptView {
public:
    T* get(const platform::Ref<T>& ref) const {
        if (scene_ && ref.assigned() == kept_ && ref.assignedCell() == keptCell_ &&
            scene_->structureVersion() == version_)
            return kept_;
        T* target = ref.get();
        scene_ = nullptr;
        if (kavo_detail::Keepable(target)) {
            scene_ = &target->scene();
            version_ = scene_->structureVersion();
            kept_ = target;
            keptCell_ = ref.assignedCell();
        }
        return target;
    }

private:
    mutable T* kept_ = nullptr;
    mutable const platform::AliveCell* keptCell_ = nullptr;
    mutable const platform::Scene* scene_ = nullptr;  ///< none while nothing is kept
    mutable std::uint64_t version_ = 0;               ///< structure version the target was seen alive at
};
