#include "vehicle/axles.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_registry.h"
#include "vehicle/axle.h"
#include "vehicle/car_controller.h"

using namespace platform;

namespace {
// Brake share of the default rear axle (factor).
constexpr float kDefaultRearBrakeMultiplier = 0.65f;
}  // namespace

const std::vector<Kavo_Axle*>& Kavo_Axles::Axles() {
    static const std::vector<Kavo_Axle*> kNone;
    Kavo_CarController* car = CarController();
    if (!car) return kNone;
    // The list is what a search of the vehicle would find now; it is searched again only
    // when the scene's objects or components changed since the last search.
    const std::uint64_t version = scene().structureVersion();
    if (version == searchedVersion_ && car == searchedFor_) return _axles;
    _axles.clear();
    for (Kavo_Axle* axle : car->GetComponentsInChildren<Kavo_Axle>(false)) AddAxle(axle);
    searchedVersion_ = version;
    searchedFor_ = car;
    return _axles;
}

void Kavo_Axles::AddAxle(Kavo_Axle* axle) {
    if (axle && std::find(_axles.begin(), _axles.end(), axle) == _axles.end()) _axles.push_back(axle);
}

void Kavo_Axles::RemoveAxle(Kavo_Axle* axle) { std::erase(_axles, axle); }

void Kavo_Axles::CreateDefaultAxles() {
    if (!GetComponentsInChildren<Kavo_Axle>(true).empty()) return;
    auto make = [this](const char* objectName) {
        auto* axle = scene().CreateObject(objectName, &transform())->AddComponent<Kavo_Axle>();
        axle->CreateWheels();
        return axle;
    };
    Kavo_Axle* front = make("Kavo_Axle_Front");
    front->isSteer = true;
    front->isBrake = true;
    Kavo_Axle* rear = make("Kavo_Axle_Rear");
    rear->isBrake = true;
    rear->isHandbrake = true;
    rear->brakeMultiplier = kDefaultRearBrakeMultiplier;
}

KAVO_REGISTER_COMPONENT(Kavo_Axles) {}
