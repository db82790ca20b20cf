#pragma once
// Transform: position, rotation and scale of a scene object, and its place in the hierarchy.
//
// Local values are stored; world values are derived through the parents and cached until
// something above or at this transform changes. Conventions: x right, y up, z forward;
// rotations applied to directions as q * v.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/types.h"

namespace platform {

enum class Space { World, Self };

class Transform final : public Component {
public:
    // Local pose, relative to the parent (or the world for a root).
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const;  ///< degrees, each [0, 360)
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalEulerAngles(const Vector3& degrees);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;  ///< degrees, each [0, 360)
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    // Unit axes of this transform in world space.
    Vector3 forward() const { return rotation() * kVectorForward; }
    Vector3 right() const { return rotation() * kVectorRight; }
    Vector3 up() const { return rotation() * kVectorUp; }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    // Points are moved, rotated and scaled; directions only rotated; vectors rotated and scaled.
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;
    Vector3 InverseTransformVector(const Vector3& world) const;

    void Translate(const Vector3& offset, Space space = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = kVectorUp);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;  ///< true for itself too
    // Finds a descendant by a path of names separated by '/' ("Body/Wheel_FL").
    Transform* Find(std::string_view path) const;
    // Re-parents this transform (nullptr: make it a root). With worldPositionStays the world
    // pose is kept, otherwise the local pose is. Refuses to make a cycle (logs an error).
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    // Grows whenever the world pose of this transform may have changed: the newest local
    // pose version on the way up to the root.
    std::uint64_t poseVersion() const;
    // Grows whenever this transform's own local position, rotation, scale or parent is set;
    // not when only an ancestor moves. A pose relative to an ancestor is unchanged while the
    // scene's structure and this count on every transform in between stay the same. The
    // numbers come from one counter for all transforms, so a newer change always has a
    // larger number.
    std::uint64_t localPoseVersion() const { return localPoseVersion_; }
    // While the world pose is worked out and nothing has changed since: a number that grows
    // each time it is worked out again; 0 when a change is waiting to be worked out. The same
    // non-zero number read twice means the world pose did not change in between, and reading
    // it costs no walk up the parents.
    std::uint64_t settledWorldStamp() const { return dirty_ ? 0 : worldStamp_; }
    // Asks for this transform's world-pose changes to be counted in watchedChanges() from the
    // next time its world pose is read on (it stays watched).
    void Watch() { watched_ = true; }
    // Grows whenever the world pose of a watched transform, read since its last change,
    // changes. The same number read twice means no watched transform that was read in between
    // has moved (for all scenes at once).
    static std::uint64_t watchedChanges() { return watchedChanges_; }

private:
    friend class Scene;
    void MarkDirty();
    void LocalPoseChanged();
    void UpdateWorld() const;
    // Leaves the parent's lists (children, clean children) and becomes a root, with no hooks.
    void DetachFromParent();

    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t localPoseVersion_ = 0;

    // Derived with the world pose; the inverse rotation and the scale are what the inverse
    // transforms divide by, kept so that a query does not walk the parents or divide again.
    mutable bool dirty_ = true;
    bool watched_ = false;
    mutable bool listedClean_ = false;  ///< in the parent's cleanChildren_
    // The children whose world pose was worked out since this transform was last marked,
    // each once; one may have been marked since by a change of its own. A dirty transform's
    // children are all dirty, so only these need marking when this one is: the children
    // nobody reads are not visited at every move.
    mutable std::vector<Transform*> cleanChildren_;
    static inline std::uint64_t watchedChanges_ = 0;
    mutable std::uint64_t worldStamp_ = 0;  ///< times the world pose was worked out
    mutable Matrix4 localToWorld_{1.0f};
    mutable Vector3 worldPosition_{0.0f};
    mutable Quaternion worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Quaternion inverseWorldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vector3 lossyScale_{1.0f};
};

}  // namespace platform
