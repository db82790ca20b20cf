// Every part of the vehicle library finds its vehicle, warns and disables itself without one,
// and takes its controller slot, through the one base they share.

#include "vehicle_part_test.h"

#include "vehicle/axle.h"
#include "vehicle/wheel_collider.h"

namespace vehicle_part_test {
namespace {

using VehicleParts = ::testing::Types<Kavo_Engine, Kavo_Clutch, Kavo_Gearbox, Kavo_Differential, Kavo_Axle,
                                      Kavo_Axles, Kavo_WheelCollider, Kavo_Stability, Kavo_AeroDynamics>;
INSTANTIATE_TYPED_TEST_SUITE_P(Vehicle, VehiclePartTest, VehicleParts);

}  // namespace
}  // namespace vehicle_part_test
