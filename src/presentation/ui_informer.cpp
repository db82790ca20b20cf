/*
 * Messages arrive through a subscription held from OnEnable to OnDisable; Display shows them and
 * sets the countdown that Update runs down before hiding the box.
 */
#include "presentation/ui_informer.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/type_registry.h"
#include "platform/ui/animation_player.h"
#include "vehicle/events.h"

using namespace platform;

namespace {
Ref<Kavo_UI_Informer>& CachedInstance() {
    static Ref<Kavo_UI_Informer> instance;
    return instance;
}
}  // namespace

Kavo_UI_Informer* Kavo_UI_Informer::Instance() {
    Ref<Kavo_UI_Informer>& cached = CachedInstance();
    if (!cached) {
        if (Scene* scene = Scene::Active()) cached = scene->FindObjectOfType<Kavo_UI_Informer>(true);
    }
    return cached.get();
}

void Kavo_UI_Informer::OnEnable() {
    // The handler captures this, so the subscription must end in OnDisable.
    informed_ = Kavo_Events::OnKavoUIInformer().Subscribe([this](const std::string& text) { Display(text); });
}

void Kavo_UI_Informer::OnDisable() { informed_.Unsubscribe(); }

void Kavo_UI_Informer::Display(const std::string& text) {
    ui::Text* line = informerText.get();
    ui::CanvasGroup* box = cGroup.get();
    // With either part missing, neither the countdown nor the box changes.
    if (!line || !box) return;
    time = timer;
    box->alpha = 1.0f;
    if (auto* animation = line->GetComponent<ui::AnimationPlayer>()) animation->Replay();
    line->text = text;
}

bool Kavo_UI_Informer::Shown() const {
    const ui::CanvasGroup* box = cGroup.get();
    return box && box->alpha > 0.0f;
}

void Kavo_UI_Informer::Update() {
    // Clamping makes the exact comparison below dependable: 0.01 s left minus a 0.016 s frame
    // gives exactly 0.
    time = std::max(0.0f, time - Time::deltaTime);
    // Shown() also guards the dereference, being false when cGroup is unset.
    if (time == 0.0f && Shown()) cGroup->alpha = 0.0f;
}

KAVO_REGISTER_COMPONENT(Kavo_UI_Informer) {
    KAVO_FIELD(informerText);
    KAVO_FIELD(cGroup);
    KAVO_FIELD_RANGE(timer, 0, kNoLimit);
    KAVO_FIELD_RANGE(time, 0, kNoLimit);
}
