#pragma once
// Keyframed float curve, e.g. engine torque over rpm or grip over slip.
//
// Between two keys the curve is a cubic Hermite segment whose slopes are the left key's
// outTangent and the right key's inTangent (value units per time unit). Outside the keys the
// curve holds the first or last value. An infinite tangent on either side of a segment makes
// it a step that holds the left key's value until the right key.

#include <initializer_list>
#include <vector>

namespace platform {

struct Keyframe {
    float time;
    float value;
    float inTangent = 0.0f;   // slope arriving at this key, value per time unit
    float outTangent = 0.0f;  // slope leaving this key, value per time unit
};

class AnimationCurve {
public:
    // Kept sorted by time. After editing it directly, call Sort().
    std::vector<Keyframe> keys;

    // Empty curve; evaluates to 0 everywhere.
    AnimationCurve() = default;

    // Curve from keys in any order; they are sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> initialKeys);

    // Curve from keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> initialKeys);

    // Straight line from (t0, v0) to (t1, v1); both keys carry the line's slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // Flat curve of value v with keys at t0 and t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    // Replaces all keys and sorts them by time.
    void SetKeys(std::vector<Keyframe> newKeys);

    // Restores time order of keys (stable, so keys sharing a time keep their order).
    void Sort();

    // Inserts key in time order and returns its index, or -1 if a key already sits within
    // 1e-6 of its time.
    int AddKey(const Keyframe& key);

    // AddKey with zero tangents.
    int AddKey(float time, float value);

    // Removes the key at index; an index out of range is ignored.
    void RemoveKey(int index);

    // Number of keys.
    int length() const { return static_cast<int>(keys.size()); }

    // Value of the curve at time t (same time units as the keys).
    float Evaluate(float t) const;
};

}  // namespace platform
