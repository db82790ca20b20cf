#pragma once

#include <cstdint>
// Kavo_Axles: the axle manager, on a child object of the vehicle. It keeps the vehicle's
// axles in scene-tree order, which is the axle order everywhere (the controller's axle
// lists, the front and rear axle).

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/vehicle_part.h"

class Kavo_Axle;

class Kavo_Axles final : public Kavo_VehiclePart<Kavo_Axles> {
public:
    // Every active axle under the vehicle, in scene-tree order, rebuilt on each read; empty
    // without a vehicle.
    const std::vector<Kavo_Axle*>& Axles();

    // Axles add themselves when enabled and leave when disabled.
    void AddAxle(Kavo_Axle* axle);
    void RemoveAxle(Kavo_Axle* axle);

    // Authoring: gives a newly added manager without axles the default set, a front axle
    // "Kavo_Axle_Front" (steers, brakes) and a rear axle "Kavo_Axle_Rear" (brakes at 0.65,
    // handbrake), each with its two wheels. Not used during play.
    void CreateDefaultAxles();

private:
    std::vector<Kavo_Axle*> _axles;          ///< the axles, in scene-tree order after each Axles()
    std::uint64_t searchedVersion_ = ~0ull;  ///< scene structure the list was searched at
    Kavo_CarController* searchedFor_ = nullptr;
};
