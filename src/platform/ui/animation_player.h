#pragma once
// AnimationPlayer: plays named states of keyframed properties on an element and its children.
//
// A state is a set of tracks, each a curve over seconds of one property of one object (found by
// its path below the player's object, empty for the object itself). Play(name) starts a state
// from its beginning; a looping state wraps, another holds its last values. `speed` scales
// playback (0 pauses). Rebind looks the tracks' objects up again after the hierarchy changed;
// ResetToRest does that too and puts the player back at rest, as it stands when enabled.
// It advances once a rendered frame, by the frame's unscaled time.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/math/animation_curve.h"

namespace platform::ui {

class CanvasGroup;
class Graphic;

enum class AnimatedProperty {
    PositionX,  ///< RectTransform anchoredPosition.x, reference units
    PositionY,
    RotationZ,  ///< local rotation about z, degrees
    ScaleX,
    ScaleY,
    Opacity,  ///< a CanvasGroup's alpha on the object, else its Graphic's colour alpha
    Active    ///< object active when the curve is at or above 0.5
};

struct AnimationTrack {
    std::string path;  ///< object below the player, "a/b"; empty: the player's own object
    AnimatedProperty property = AnimatedProperty::Opacity;
    AnimationCurve curve;  ///< value over seconds from the state's start
};

struct AnimationState {
    std::string name;
    float length = 1.0f;  ///< seconds, above 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;
};

class AnimationPlayer final : public Behaviour {
public:
    std::vector<AnimationState> states;
    std::string defaultState;  ///< played when enabled; empty: the first state
    float speed = 1.0f;        ///< playback rate, [0, ∞)

    // Starts a state by name from its beginning; false (nothing changes) for an unknown name.
    bool Play(std::string_view state);
    // Starts the state at an index of `states`; false for an index out of range.
    bool Play(int index);
    // Starts the current state (the default one if none has played) again from its beginning.
    bool Replay();
    void Rebind();
    // Rebinds, then plays the rest state (the default one, else the first) from its beginning:
    // a blinking lamp stops at once and shows its unlit pose.
    void ResetToRest();
    const std::string& currentState() const;
    float time() const { return time_; }  ///< seconds into the current state

    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    struct BoundTrack;
    static void Fade(BoundTrack& b, SceneObject& o, float v);
    int current_ = -1;
    float time_ = 0.0f;
    // A track's object (a Ref, so one destroyed since the last Rebind is skipped) and, for an
    // Opacity track, the component it fades as found last, kept while the object's number of
    // components stays what it was then.
    struct BoundTrack {
        Ref<SceneObject> target;
        Ref<CanvasGroup> group;
        Ref<Graphic> graphic;
        std::size_t componentsSeen = static_cast<std::size_t>(-1);
        bool none = false;  ///< neither was there
    };
    std::vector<std::vector<BoundTrack>> bound_;
};

}  // namespace platform::ui
