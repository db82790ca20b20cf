/*
 * Logs the warning that Kavo_VehiclePart's OnEnable asks for just before it disables a part with
 * no controller.
 */
#include "vehicle/vehicle_part.h"

#include <string>
#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"

void Kavo_WarnPartWithoutVehicle(const platform::Component& part) {
    const platform::TypeInfo* type = part.typeInfo();
    // Without type info the typeid name stands in, which is implementation-defined and may be
    // mangled.
    const std::string name = type ? type->name : std::string(typeid(part).name());
    platform::Log::Warning(name, " on '", part.gameObject().path(),
                           "' has no Kavo_CarController above it; it disables itself");
}
