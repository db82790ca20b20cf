#pragma once
// Kavo_VehiclePart<Self, Base>: what every component that lives under a vehicle shares.
//
// The part belongs to the nearest Kavo_CarController among its object's ancestors (inactive
// ones included), looked up on first use and cached. When it is enabled:
//   - without a controller it logs one warning naming its type and its object and disables
//     itself;
//   - with one it writes itself into the controller's slot for its type (when the controller
//     has one, an overload of Kavo_CarController::RegisterPart) and then runs its own
//     OnEnableOnVehicle.
// Base is the behaviour the part is (Behaviour, or Kavo_OutputReceiver for the drivetrain).

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "vehicle/car_controller.h"

// The one line a part without a vehicle logs.
void Kavo_WarnPartWithoutVehicle(const platform::Component& part);

template <typename Self, typename Base = platform::Behaviour>
class Kavo_VehiclePart : public Base {
public:
    // The vehicle this part belongs to; none while there is no controller above it.
    Kavo_CarController* CarController() {
        if (Kavo_CarController* car = _carController.get()) return car;
        _carController = this->template GetComponentInParent<Kavo_CarController>(true);
        return _carController.get();
    }

    void OnEnable() final {
        Kavo_CarController* car = CarController();
        if (!car) {
            Kavo_WarnPartWithoutVehicle(*this);
            this->enabled = false;
            return;
        }
        Self* self = static_cast<Self*>(this);
        if constexpr (requires { car->RegisterPart(self); }) car->RegisterPart(self);
        OnEnableOnVehicle(*car);
    }

protected:
    // The part's own work when it is enabled on a vehicle, after it took its slot.
    virtual void OnEnableOnVehicle(Kavo_CarController& /*car*/) {}

private:
    platform::Ref<Kavo_CarController> _carController;
};
