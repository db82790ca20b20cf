/*
 * Forwards name and tag lookups to the owning object, so both need an attached component; typeInfo
 * uses the dynamic type.
 */
#include "platform/core/component.h"

#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

namespace platform {

const std::string& Component::name() const { return owner_->name; }
bool Component::CompareTag(std::string_view tag) const { return owner_->CompareTag(tag); }
const TypeInfo* Component::typeInfo() const { return TypeRegistry::Get().FindByType(typeid(*this)); }

}  // namespace platform
