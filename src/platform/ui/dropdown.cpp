#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

namespace {

const Color kRowColor{1.0f, 1.0f, 1.0f, 1.0f};
const Color kChosenRowColor{0.78f, 0.86f, 1.0f, 1.0f};
const Color kRowTextColor{0.1f, 0.1f, 0.1f, 1.0f};
constexpr float kRowTextShare = 0.5f;  ///< a row's text is this share of the row's height

// A row of the open list: picking it chooses its entry and closes the list.
class DropdownRow final : public Behaviour, public PointerHandler {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void OnPointerClick(const PointerEventData&) override {
        if (Dropdown* d = owner.get()) {
            d->SetValue(index);
            d->Hide();
        }
    }
    bool HandlesDrag() const override { return false; }
};

// The clear sheet over the whole canvas behind the rows: a click anywhere else closes the list.
class DropdownBlocker final : public Behaviour, public PointerHandler {
public:
    Ref<Dropdown> owner;
    void OnPointerClick(const PointerEventData&) override {
        if (Dropdown* d = owner.get()) d->Hide();
    }
    bool HandlesDrag() const override { return false; }
};

RectTransform* Stretched(SceneObject& o) {
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = Vector2(0.0f);
    rt->anchorMax = Vector2(1.0f);
    rt->sizeDelta = Vector2(0.0f);
    return rt;
}

}  // namespace

void Dropdown::SetValue(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    const bool changed = index != value;
    value = index;
    RefreshCaption();
    if (changed) onValueChanged.Invoke(index);
}

void Dropdown::SetValueWithoutNotify(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    value = index;
    RefreshCaption();
}

bool Dropdown::expanded() const { return static_cast<bool>(list_); }

void Dropdown::Start() { RefreshCaption(); }

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!interactable) return;
    if (expanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::RefreshCaption() {
    if (Text* caption = captionText.get()) {
        const bool valid = value >= 0 && value < static_cast<int>(options.size());
        caption->text = valid ? options[static_cast<std::size_t>(value)] : std::string();
    }
}

void Dropdown::Show() {
    if (expanded() || !isActiveAndEnabled()) return;
    Canvas* canvas = GetComponentInParent<Canvas>();
    const RectTransform* own = GetComponent<RectTransform>();
    if (!canvas || !own) {
        Log::Warning("Dropdown on '", gameObject().path(), "' needs a RectTransform under a Canvas to open");
        return;
    }
    // The list is the canvas's last child, so it draws and takes pointers above all of it.
    SceneObject* list = scene().CreateObject("Dropdown List", &canvas->transform());
    RectTransform* sheet = Stretched(*list);
    list->AddComponent<CanvasGroup>();
    auto* blocker = list->AddComponent<Image>();
    blocker->color = Color(0.0f);
    list->AddComponent<DropdownBlocker>()->owner = this;

    // The rows hang below the dropdown's lower edge, as wide as it is.
    const auto corners = own->ScreenCorners();
    const Vector2 lowerLeft = sheet->ScreenToLocal(corners[0]);
    const float width = glm::length(sheet->ScreenToLocal(corners[3]) - lowerLeft);
    SceneObject* content = scene().CreateObject("Content", &list->transform());
    auto* box = content->AddComponent<RectTransform>();
    box->pivot = {0.0f, 1.0f};
    box->anchoredPosition = lowerLeft;
    box->sizeDelta = {width, rowHeight * static_cast<float>(options.size())};
    for (std::size_t i = 0; i < options.size(); ++i) {
        SceneObject* row = scene().CreateObject("Item " + std::to_string(i), &content->transform());
        auto* rt = row->AddComponent<RectTransform>();
        rt->anchorMin = {0.0f, 1.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {0.0f, -rowHeight * static_cast<float>(i)};
        rt->sizeDelta = {0.0f, rowHeight};
        row->AddComponent<Image>()->color = static_cast<int>(i) == value ? kChosenRowColor : kRowColor;
        auto* handler = row->AddComponent<DropdownRow>();
        handler->owner = this;
        handler->index = static_cast<int>(i);
        SceneObject* label = scene().CreateObject("Label", &row->transform());
        Stretched(*label);
        auto* text = label->AddComponent<Text>();
        text->text = options[i];
        text->color = kRowTextColor;
        text->fontSize = rowHeight * kRowTextShare;
    }
    list_ = list;
}

void Dropdown::Hide() {
    SceneObject* list = list_.get();
    list_ = nullptr;
    if (!list) return;
    // Destruction waits for the frame's end: until then the list is hidden and lets pointers
    // through, so nothing picks a row of a closed list.
    if (auto* group = list->GetComponent<CanvasGroup>()) {
        group->alpha = 0.0f;
        group->blocksRaycasts = false;
    }
    list->scene().Destroy(*list);
}

KAVO_REGISTER_COMPONENT_NAMED(Dropdown, "Dropdown") {
    KAVO_FIELD(options);
    KAVO_FIELD_RANGE(value, 0, kNoLimit);
    KAVO_FIELD(captionText);
    KAVO_FIELD_ABOVE(rowHeight, 0, kNoLimit);
    KAVO_FIELD(interactable);
}

}  // namespace platform::ui
