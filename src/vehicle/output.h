#pragma once
// Kavo_Output and Kavo_Event_Output: how the drivetrain hands torque down the chain
// (engine → clutch → gearbox → differentials).
//
// A sender owns one Kavo_Output and one Kavo_Event_Output. Before every send it overwrites
// `NM` and invokes the event, which passes the same record to each receiver; a receiver
// copies `NM` at once and keeps no reference. The receivers are configured with the vehicle
// (persistent, stored in its prefab as object paths) and can be counted.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

struct Kavo_Output {
    float NM = 0.0f;  ///< torque handed on (N·m)
};

// A drivetrain component that takes torque from the one before it.
class Kavo_OutputReceiver : public platform::Behaviour {
public:
    virtual void ReceiveOutput(const Kavo_Output& output) = 0;
};

class Kavo_Event_Output {
public:
    // Connections stored with the vehicle's configuration.
    std::vector<platform::Ref<Kavo_OutputReceiver>> persistentReceivers;

    int GetPersistentEventCount() const { return static_cast<int>(persistentReceivers.size()); }
    // Calls every configured receiver still alive, then any listener added at run time.
    void Invoke(const Kavo_Output& output) const;
    void AddListener(std::function<void(const Kavo_Output&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }

private:
    std::vector<std::function<void(const Kavo_Output&)>> listeners_;
};
