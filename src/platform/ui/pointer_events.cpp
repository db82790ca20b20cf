#include "platform/ui/pointer_events.h"

#include "platform/core/type_registry.h"

namespace platform::ui {

// Its listeners are added in code; a document only places it.
KAVO_REGISTER_COMPONENT_NAMED(EventTrigger, "EventTrigger") {}

}  // namespace platform::ui
