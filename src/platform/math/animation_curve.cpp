/*
 * Stores keys in a plain vector and finds the segment for a given time by binary search. The
 * constructors, SetKeys and AddKey leave the vector in time order, and both AddKey and Evaluate
 * depend on it, so a direct edit of keys must be followed by Sort before either is called.
 * Evaluate keeps no cursor between calls, so times may be asked for in any order.
 */
#include "platform/math/animation_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Keys closer in time than this are the same key as far as AddKey is concerned.
constexpr float kSameTime = 1e-6f;

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> initialKeys) : keys(initialKeys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> initialKeys) : keys(std::move(initialKeys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; with slope 0 the pair acts as a jump from v0 to v1.
    // Swapped end points give the same slope, so sorting them does no harm.
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    return AnimationCurve{{t0, v, 0.0f, 0.0f}, {t1, v, 0.0f, 0.0f}};
}

void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
    keys = std::move(newKeys);
    Sort();
}

void AnimationCurve::Sort() { std::stable_sort(keys.begin(), keys.end(), EarlierThan); }

int AnimationCurve::AddKey(const Keyframe& key) {
    for (const Keyframe& existing : keys) {
        if (std::fabs(existing.time - key.time) <= kSameTime) return -1;
    }
    // Keys at 0, 1 and 3 with a new key at 2 give index 2. Neighbouring tangents are left as they
    // are.
    const auto index = std::upper_bound(keys.begin(), keys.end(), key, EarlierThan) - keys.begin();
    keys.insert(keys.begin() + index, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys.erase(keys.begin() + index);
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // Together with the next test this keeps the search result away from both ends of the vector,
    // so next - 1 and next can both be dereferenced.
    if (t >= keys.back().time) return keys.back().value;
    if (!(t >= keys.front().time)) return keys.front().value;  // also catches NaN

    // k1 is the first key strictly after t, so k0.time <= t < k1.time; of several keys sharing
    // a time, k0 is the last of them.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const Keyframe& key) { return time < key.time; });
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;

    const float dt = k1.time - k0.time;
    if (!(dt > 0.0f)) return k1.value;
    // This must come before the blend, where an infinite tangent times a zero weight would give
    // NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;

    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per time unit while s runs from 0 to 1, hence the factor dt. For Linear(0, 0,
    // 10, 20) at t = 5 the terms are 0 + 2.5 + 10 - 2.5 = 10.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace platform
