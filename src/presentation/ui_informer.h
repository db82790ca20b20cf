#pragma once
// Kavo_UI_Informer: the message line of the driving canvas. A message (the driver's toggles,
// announced through OnKavoUIInformer) shows the message box for `timer` seconds; a new one
// replaces the text and starts the time again. The text's AnimationPlayer, if it has one,
// plays its current state again from the start with every message (the box's fade in).
// Shown means the box's canvas group at full opacity, hidden at none.

#include <string>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"

class Kavo_UI_Informer final : public platform::Behaviour {
public:
    // The scene's informer; searched for whenever it is asked for while unset (null if none).
    static Kavo_UI_Informer* Instance();

    platform::Ref<platform::ui::Text> informerText;
    platform::Ref<platform::ui::CanvasGroup> cGroup;  ///< the message box
    float timer = 3.0f;                               ///< seconds a message stays, [0, ∞)
    float time = 0.0f;                                ///< seconds left

    // Shows a message, when both the text and the box are configured.
    void Display(const std::string& text);
    bool Shown() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::Subscription informed_;
};
