#pragma once
// The drag areas: invisible elements over the view that turn a finger's drag into camera
// orbit. Kavo_UI_Drag orbits the driving camera and exists only while the mobile controls are
// on; Kavo_UI_MobileDrag orbits the showroom camera of a menu scene.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

class Kavo_ShowroomCamera;

class Kavo_UI_Drag final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    bool isPressing = false;  ///< a drag is under way

    // Deactivates its element when the mobile controls are off.
    void Awake() override;
    void OnDrag(const platform::ui::PointerEventData& e) override;
    void OnEndDrag(const platform::ui::PointerEventData&) override;
    bool HandlesPress() const override { return false; }
    void OnDisable() override { isPressing = false; }
};

class Kavo_UI_MobileDrag final : public platform::Behaviour, public platform::ui::PointerHandler {
public:
    platform::Ref<Kavo_ShowroomCamera> showroomCamera;  ///< found in the scene at creation, inactive ones too

    void Awake() override;
    void OnDrag(const platform::ui::PointerEventData& e) override;
    bool HandlesPress() const override { return false; }
};
