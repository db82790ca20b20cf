#include "vehicle/vehicle_part.h"

#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

void Kavo_WarnPartWithoutVehicle(const platform::Component& part) {
    const platform::TypeInfo* type = part.typeInfo();
    platform::Log::Warning(type ? type->name : std::string(typeid(part).name()), " on '", part.gameObject().path(),
                           "' has no Kavo_CarController above it; it disables itself");
}
