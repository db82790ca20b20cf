/*
 * Plays keyframed states by evaluating each track's curve at the current time and writing the
 * value to the object bound to that track. Rebind resolves paths into bound_, which runs parallel
 * to states and their tracks; Play picks a state and applies its first pose, and Update advances
 * time_ and applies again. Opacity goes through Fade, which caches the component it found, and the
 * other properties through ApplyTrack. Bindings are kept between frames, so a changed hierarchy
 * needs a new Rebind.
 */
#include "platform/ui/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

namespace {

// currentState returns a reference, so its "nothing playing" answer needs a string that outlives
// the call.
const std::string kNoState;
constexpr float kActiveFrom = 0.5f;  ///< an Active curve at or above this shows the object

// Replaces the whole local rotation: a tilt about x or y is lost once a RotationZ track runs.
void SetRotationZ(Transform& t, float degrees) {
    t.SetLocalRotation(glm::angleAxis(glm::radians(degrees), Vector3(0.0f, 0.0f, 1.0f)));
}

}  // namespace

// The faded component is searched for again once the object gains or loses one, or the one
// found is gone: a search of its components every frame costs more than the fade.
void AnimationPlayer::Fade(BoundTrack& b, SceneObject& o, float v) {
    const std::size_t count = o.components().size();
    // componentsSeen starts at the largest size_t, which no real count matches, so the first fade
    // searches. A remembered "none" also counts as a result, otherwise an object with nothing to
    // fade would be searched every frame.
    if (count != b.componentsSeen || !(b.none || b.group || b.graphic)) {
        b.componentsSeen = count;
        b.group = o.GetComponent<CanvasGroup>();
        // The group wins when both exist, and its Graphic's own alpha is then left untouched.
        b.graphic = b.group ? nullptr : o.GetComponent<Graphic>();
        b.none = !b.group && !b.graphic;
    }
    if (CanvasGroup* group = b.group.get()) {
        group->alpha = std::clamp(v, 0.0f, 1.0f);
    } else if (Graphic* graphic = b.graphic.get()) {
        graphic->color.w = std::clamp(v, 0.0f, 1.0f);
    }
}

namespace {

// The components a property needs are looked up for that property alone: a search of the
// object's components for every track of every lamp, each frame, cost more than the animating.
void ApplyTrack(SceneObject& o, AnimatedProperty property, float v) {
    Transform& t = o.transform();
    switch (property) {
        case AnimatedProperty::PositionX:
            if (auto* rt = o.GetComponent<RectTransform>()) rt->anchoredPosition.x = v;
            break;
        case AnimatedProperty::PositionY:
            if (auto* rt = o.GetComponent<RectTransform>()) rt->anchoredPosition.y = v;
            break;
        case AnimatedProperty::RotationZ: SetRotationZ(t, v); break;
        // The other axes are read back and kept, so ScaleX and ScaleY tracks on one object
        // combine.
        case AnimatedProperty::ScaleX: t.SetLocalScale({v, t.localScale().y, t.localScale().z}); break;
        case AnimatedProperty::ScaleY: t.SetLocalScale({t.localScale().x, v, t.localScale().z}); break;
        case AnimatedProperty::Opacity: break;  // AnimationPlayer::Fade
        case AnimatedProperty::Active:
            // SetActive is called only when the state really flips, not on every frame the curve
            // holds its value.
            if (o.activeSelf() != (v >= kActiveFrom)) o.SetActive(v >= kActiveFrom);
            break;
    }
}

}  // namespace

bool AnimationPlayer::Play(std::string_view state) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) return Play(static_cast<int>(i));
    }
    return false;
}

bool AnimationPlayer::Play(int index) {
    if (index < 0 || index >= static_cast<int>(states.size())) return false;
    // Catches states added or removed since the last binding. It compares only the number of
    // states, so a changed path in an existing track needs an explicit Rebind.
    if (bound_.size() != states.size()) Rebind();
    current_ = index;
    time_ = 0.0f;
    // Shows the pose at time 0 at once instead of waiting for the next Update.
    Apply();
    return true;
}

bool AnimationPlayer::Replay() {
    // An index left over from a longer list of states fails this test and falls through to the
    // default state, then to the first; with no states at all the last Play returns false.
    if (current_ >= 0 && current_ < static_cast<int>(states.size())) return Play(current_);
    if (!defaultState.empty() && Play(defaultState)) return true;
    return Play(0);
}

void AnimationPlayer::Rebind() {
    bound_.assign(states.size(), {});
    for (std::size_t s = 0; s < states.size(); ++s) {
        for (const AnimationTrack& track : states[s].tracks) {
            SceneObject* target = &gameObject();
            if (!track.path.empty()) {
                Transform* found = transform().Find(track.path);
                target = found ? &found->gameObject() : nullptr;
                if (!found) {
                    Log::Warning("AnimationPlayer on '", gameObject().path(), "': state '", states[s].name,
                                 "' animates '", track.path, "', which is not below it");
                }
            }
            // Pushed even when the path was not found, with a null target, so that index i here
            // still belongs to track i; Apply skips such an entry.
            bound_[s].push_back({target, nullptr, nullptr, static_cast<std::size_t>(-1), false});
        }
    }
}

void AnimationPlayer::ResetToRest() {
    Rebind();
    current_ = -1;
    if (states.empty()) return;
    if (defaultState.empty() || !Play(defaultState)) Play(0);
}

const std::string& AnimationPlayer::currentState() const {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return kNoState;
    return states[static_cast<std::size_t>(current_)].name;
}

void AnimationPlayer::OnEnable() {
    Rebind();
    // Play leaves current_ alone when it fails, so a value still at -1 below means that the
    // default state was empty or unknown.
    current_ = -1;
    if (states.empty()) return;
    if (!defaultState.empty() && !Play(defaultState)) {
        Log::Warning("AnimationPlayer on '", gameObject().path(), "': no state named '", defaultState,
                     "'; playing '", states.front().name, "'");
    }
    if (current_ < 0) Play(0);
}

void AnimationPlayer::Update() {
    if (current_ < 0 || current_ >= static_cast<int>(states.size())) return;
    const AnimationState& state = states[static_cast<std::size_t>(current_)];
    // Unscaled time keeps the animation running when game time is slowed or stopped; a negative
    // speed counts as 0.
    time_ += Time::unscaledDeltaTime * std::max(0.0f, speed);
    // A length of zero or less (set in code) holds the state at its start.
    if (!(state.length > 0.0f)) {
        time_ = 0.0f;
    } else if (state.loop) {
        // Keeps the overshoot: 2.5 s into a 1 s loop becomes 0.5 s. An exact multiple becomes 0,
        // so the loop never shows the value at its very end.
        time_ = std::fmod(time_, state.length);
    } else {
        time_ = std::min(time_, state.length);
    }
    Apply();
}

void AnimationPlayer::Apply() {
    if (current_ < 0 || static_cast<std::size_t>(current_) >= bound_.size()) return;
    const std::size_t s = static_cast<std::size_t>(current_);
    const AnimationState& state = states[s];
    // Tracks added after the last Rebind have no binding yet and are left out until the next one.
    const std::size_t count = std::min(state.tracks.size(), bound_[s].size());
    for (std::size_t i = 0; i < count; ++i) {
        const AnimationTrack& track = state.tracks[i];
        BoundTrack& bound = bound_[s][i];
        SceneObject* target = bound.target.get();
        // A destroyed or unresolved target is skipped, and a curve without keys leaves its
        // property as it is rather than writing a value.
        if (!target || track.curve.keys.empty()) continue;
        const float v = track.curve.Evaluate(time_);
        if (track.property == AnimatedProperty::Opacity) {
            Fade(bound, *target, v);
        } else {
            ApplyTrack(*target, track.property, v);
        }
    }
}

KAVO_REGISTER_RECORD_NAMED(AnimationTrack, "AnimationTrack") {
    KAVO_FIELD(path);
    KAVO_FIELD_RANGE(property, 0, static_cast<int>(AnimatedProperty::Active));
    KAVO_FIELD(curve);
}

KAVO_REGISTER_RECORD_NAMED(AnimationState, "AnimationState") {
    KAVO_FIELD(name);
    KAVO_FIELD_ABOVE(length, 0, kNoLimit);
    KAVO_FIELD(loop);
    KAVO_FIELD(tracks);
}

KAVO_REGISTER_COMPONENT_NAMED(AnimationPlayer, "AnimationPlayer") {
    KAVO_FIELD(states);
    KAVO_FIELD(defaultState);
    KAVO_FIELD_RANGE(speed, 0, kNoLimit);
}

}  // namespace platform::ui
