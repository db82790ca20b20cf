#include "platform/core/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/math/rotation.h"

namespace platform {

namespace {

// translate(p) · rotate(q) · scale(s), written out: the product of the translation with the
// rotation only copies the rotation's columns and puts p beside them (every other term is a
// product with 0 or 1), and the scale multiplies the columns, so the numbers are those of the
// three matrices multiplied through, without their 4×4 products.
Matrix4 Trs(const Vector3& p, const Quaternion& q, const Vector3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Matrix4(Vector4(r[0] * s.x, 0.0f), Vector4(r[1] * s.y, 0.0f), Vector4(r[2] * s.z, 0.0f),
                   Vector4(p, 1.0f));
}

Vector3 SafeDivide(const Vector3& a, const Vector3& b) {
    auto div = [](float x, float y) { return y != 0.0f ? x / y : 0.0f; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

void Transform::MarkDirty() {
    // Every descendant's world pose depends on this one, so the whole subtree is marked. A
    // transform is only made clean after its parent (UpdateWorld climbs first), so a dirty
    // one's subtree is dirty already and the walk stops there: a moving body whose parts
    // nobody has looked at since its last move costs one flag. For the same reason only the
    // children listed clean can be clean; the others are not even looked at.
    if (dirty_) return;
    dirty_ = true;
    if (watched_) ++watchedChanges_;
    for (Transform* child : cleanChildren_) {
        child->listedClean_ = false;
        child->MarkDirty();
    }
    cleanChildren_.clear();
}

void Transform::LocalPoseChanged() {
    static std::uint64_t counter = 0;
    localPoseVersion_ = ++counter;
    MarkDirty();
}

std::uint64_t Transform::poseVersion() const {
    std::uint64_t newest = localPoseVersion_;
    for (const Transform* t = parent_; t; t = t->parent_) newest = std::max(newest, t->localPoseVersion_);
    return newest;
}

void Transform::UpdateWorld() const {
    if (!dirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * Trs(localPosition_, localRotation_, localScale_);
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldPosition_ = Vector3(parent_->localToWorld_ * Vector4(localPosition_, 1.0f));
    } else {
        localToWorld_ = Trs(localPosition_, localRotation_, localScale_);
        worldRotation_ = localRotation_;
        worldPosition_ = localPosition_;
    }
    inverseWorldRotation_ = glm::inverse(worldRotation_);
    // The product runs from this transform up, in that order, as it always has: the cached
    // scale is the same number a walk up the parents gives.
    lossyScale_ = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) lossyScale_ *= t->localScale_;
    ++worldStamp_;
    dirty_ = false;
    if (parent_ && !listedClean_) {
        parent_->cleanChildren_.push_back(const_cast<Transform*>(this));
        listedClean_ = true;
    }
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    if (listedClean_) std::erase(parent_->cleanChildren_, this);
    listedClean_ = false;
    parent_ = nullptr;
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    LocalPoseChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    LocalPoseChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    LocalPoseChanged();
}

Vector3 Transform::localEulerAngles() const { return EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Euler(degrees)); }

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

Vector3 Transform::eulerAngles() const { return EulerAngles(rotation()); }

Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return lossyScale_;
}

void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    LocalPoseChanged();
}

void Transform::SetRotation(const Quaternion& q) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    LocalPoseChanged();
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both local values follow from the parent alone, so the subtree is marked once.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    LocalPoseChanged();
}

const Matrix4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Undo translation, rotation and scale separately: exact for the scale-then-rotate
    // chains of a car hierarchy and free of a matrix inverse.
    UpdateWorld();
    const Vector3 local = inverseWorldRotation_ * (world - worldPosition_);
    return SafeDivide(local, lossyScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    UpdateWorld();
    return inverseWorldRotation_ * world;
}

Vector3 Transform::TransformVector(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& world) const {
    UpdateWorld();
    return SafeDivide(inverseWorldRotation_ * world, lossyScale_);
}

void Transform::Translate(const Vector3& offset, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion delta = Euler(eulerDegrees);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * delta);
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion q = AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(LookRotation(dir, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Cannot parent '", gameObject().name, "' under its own descendant '",
                   newParent->gameObject().name, "'");
        return;
    }
    if (newParent && &newParent->gameObject().scene() != &gameObject().scene()) {
        Log::Error("Cannot parent '", gameObject().name, "' under an object of another scene");
        return;
    }
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();

    DetachFromParent();
    gameObject().scene().NoteStructureChange();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);

    if (worldPositionStays) {
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
        LocalPoseChanged();
        SetRotation(worldRot);
        SetPosition(worldPos);
    } else {
        LocalPoseChanged();
    }
    gameObject().OnHierarchyChanged();
}

}  // namespace platform
