#pragma once
// The cabin seen through the glass and from the driver's seat: floor, front seats with head
// rests, the rear bench, dashboard, binnacle, centre console and steering column, in the
// car's frame; and the steering wheel on its own, in a frame of its own (the rim in the xy
// plane, the column along z) so it can be turned about its local z.
//
// Left-hand drive: the driver sits on the left (x < 0).

#include <memory>

#include "platform/math/types.h"
#include "platform/render/mesh.h"
#include "world/car_shape.h"

struct CarInteriorLook {
    platform::Color trim{0.16f, 0.16f, 0.17f, 1.0f};   ///< dashboard, floor, console (sRGB)
    platform::Color seats{0.22f, 0.22f, 0.25f, 1.0f};  ///< sRGB
};

// Where the driver sits and the steering wheel stands (car frame).
struct CarCabin {
    platform::Vector3 driverEye{0.0f};
    platform::Vector3 steeringWheel{0.0f};
    platform::Quaternion steeringTilt{1.0f, 0.0f, 0.0f, 0.0f};  ///< the wheel's frame in the car's
};

CarCabin CarCabinLayout(const CarShape& shape);
std::shared_ptr<platform::Mesh> BuildCarInterior(const CarShape& shape, const CarInteriorLook& look);
std::shared_ptr<platform::Mesh> BuildSteeringWheel(const CarInteriorLook& look);
