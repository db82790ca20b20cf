/*
 * Sets the element's rotation to the identity quaternion on each update, which cancels whatever
 * turn its parent has passed down.
 */
#include "input/ui_dont_rotate.h"

#include "platform/core/transform.h"
#include "platform/core/type_registry.h"

using namespace platform;

void Kavo_UI_Element_DontRotate::Update() { transform().SetRotation(Quaternion(1.0f, 0.0f, 0.0f, 0.0f)); }

KAVO_REGISTER_COMPONENT(Kavo_UI_Element_DontRotate) {}
