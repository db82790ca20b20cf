#pragma once
// VitesUi: the cockpit's draggable gear knob. It is a body of the 2D physics world held in its
// gate by the gate's colliders: a drag adds the finger's movement × `speed` to the body's
// velocity, and where the knob comes to rest is the physics' business. The first drag dims it
// to 0.8 opacity for good. No gear is selected by it.
//
// The body moves the knob's transform; CockpitBodyFollow (on the same element) carries that
// into the element's place in its gate.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/physics/physics2d.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_events.h"

class VitesUi final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    float speed = 20.0f;  ///< knob velocity gained per pixel the finger moves, (px/s) per px, ≥ 0
    platform::Ref<platform::Rigidbody2D> rigidbody;        ///< the knob's body, on its own object
    platform::Ref<platform::ui::CanvasGroup> canvasGroup;  ///< the knob's opacity, on its own object

    // The opacity of a knob that has been dragged, [0, 1].
    static constexpr float kDraggedAlpha = 0.8f;

    void Awake() override;

    void OnBeginDrag(const platform::ui::PointerEventData& e) override;
    void OnDrag(const platform::ui::PointerEventData& e) override;
    void OnEndDrag(const platform::ui::PointerEventData&) override {}  // the knob coasts on
    bool HandlesPress() const override { return false; }
};
