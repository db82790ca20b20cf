#pragma once
// Ref<T>: a weak handle to a scene object or component.
//
// A Ref reads as empty once its target is destroyed, so "the component is missing" is always
// a null test, never a dangling pointer. Refs are cheap to copy and compare by target.

#include <memory>

#include "platform/core/object.h"

namespace platform {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return (cell_ && cell_->alive) ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

    void Reset(T* target) {
        target_ = target;
        if (target) {
            cell_ = static_cast<const Object*>(target)->aliveCell();
        } else {
            cell_.reset();
        }
    }

private:
    std::shared_ptr<AliveCell> cell_;
    T* target_ = nullptr;
};

}  // namespace platform
