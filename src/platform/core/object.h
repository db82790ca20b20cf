#pragma once
// Base of everything that lives in a scene and can be destroyed: scene objects and components.
//
// Each object owns a small shared "alive" cell. Weak references (Ref<T>) keep the cell, not the
// object, so after the object is destroyed they read as empty instead of dangling.

#include <memory>

namespace platform {

struct AliveCell {
    bool alive = true;
};

class Object {
public:
    Object() : cell_(std::make_shared<AliveCell>()) {}
    virtual ~Object() { cell_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<AliveCell>& aliveCell() const { return cell_; }

    // True once Destroy was called on this object (or an ancestor); the object still exists
    // until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

protected:
    friend class Scene;
    bool destroyRequested_ = false;

private:
    std::shared_ptr<AliveCell> cell_;
};

}  // namespace platform
