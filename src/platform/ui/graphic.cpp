/*
 * Works out a graphic's drawn colour and whether it takes pointers from the components around it
 * at the time of the call, and registers the fields of Graphic, Image and Text with their allowed
 * ranges.
 */
#include "platform/ui/graphic.h"

#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::EffectiveColor() const {
    Color c = color;
    // Only opacity is scaled here: 0.8 under a group alpha of 0.5 gives 0.4.
    c.w *= CanvasGroup::AlphaAt(gameObject());
    if (const Button* button = GetComponent<Button>()) c *= button->tint();
    return c;
}

bool Graphic::CatchesPointers() const {
    // The object's own flags come first, so the canvas groups are consulted only for a graphic
    // that could catch.
    return raycastTarget && isActiveAndEnabled() && rectTransform() &&
           CanvasGroup::BlocksRaycastsAt(gameObject());
}

KAVO_REGISTER_COMPONENT_NAMED(Graphic, "Graphic") {
    KAVO_FIELD_RANGE(color, 0, 1);
    KAVO_FIELD(raycastTarget);
}

KAVO_REGISTER_COMPONENT_NAMED(Image, "Image") {
    builder.Base<Graphic>();
    KAVO_FIELD(sprite);
    // Under another name: a document's "type" key names the component's type.
    builder.Field("imageType", &Image::type).Range(0, static_cast<int>(ImageType::Filled));
    // The limit is the last enumerator; one added after Radial360 needs it moved.
    KAVO_FIELD_RANGE(fillMethod, 0, static_cast<int>(FillMethod::Radial360));
    KAVO_FIELD_RANGE(fillOrigin, 0, 1);
    KAVO_FIELD_RANGE(fillAmount, 0, 1);
    KAVO_FIELD(preserveAspect);
}

KAVO_REGISTER_COMPONENT_NAMED(Text, "Text") {
    builder.Base<Graphic>();
    KAVO_FIELD(text);
    KAVO_FIELD_ABOVE(fontSize, 0, kNoLimit);
    KAVO_FIELD_RANGE(alignment, 0, static_cast<int>(TextAlignment::LowerRight));
    KAVO_FIELD(bold);
    KAVO_FIELD(wrap);
}

}  // namespace platform::ui
