#pragma once
// korna: the cockpit's horn. It sounds from kornadown() until kornaup(); a second kornadown()
// starts the sound again from its beginning. On the horn button itself it takes the button's
// press and release. A horn source without a clip gets the game's "Horn" clip, in the
// effects group.

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

class korna final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    platform::Ref<platform::AudioSource> horn;  ///< the horn's sound player

    // The clip a horn without one plays.
    static constexpr const char* kClip = "Horn";

    void Awake() override;

    void kornadown();
    void kornaup();

    void OnPointerDown(const platform::ui::PointerEventData&) override { kornadown(); }
    void OnPointerUp(const platform::ui::PointerEventData&) override { kornaup(); }
    bool HandlesDrag() const override { return false; }
};
