#pragma once
// Asset: shared configuration loaded by name from the application's resources (settings,
// surface tables, physics materials). Assets are compared by identity.

#include <string>

#include "platform/core/object.h"

namespace platform {

class Asset : public Object {
public:
    std::string name;  ///< the resource name it was loaded under
    ~Asset() override = default;
};

}  // namespace platform
