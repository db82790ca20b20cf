#pragma once
// Dropdown: a button that shows its chosen entry and, when clicked, a list of entries to pick.
// The list is built as child elements (an Image per row with a Text) when it opens and removed
// when it closes; picking a row sets `value` and raises onValueChanged.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_events.h"

namespace platform::ui {

class Text;

class Dropdown final : public Behaviour, public PointerHandler {
public:
    std::vector<std::string> options;  ///< the entries' texts, in order
    int value = 0;                     ///< index of the chosen entry, [0, options)
    Ref<Text> captionText;             ///< shows the chosen entry; optional
    float rowHeight = 40.0f;           ///< reference units of one row of the open list, above 0
    bool interactable = true;
    Event<int> onValueChanged;

    // Chooses an entry and raises onValueChanged if it differs; out-of-range indices are ignored.
    void SetValue(int index);
    // Chooses an entry without raising onValueChanged.
    void SetValueWithoutNotify(int index);
    void Show();
    void Hide();
    bool expanded() const;

    void Start() override;
    void OnDisable() override { Hide(); }
    void OnPointerClick(const PointerEventData& e) override;
    bool HandlesDrag() const override { return false; }

private:
    void RefreshCaption();
    Ref<SceneObject> list_;
};

}  // namespace platform::ui
