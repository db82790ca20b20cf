/*
 * Delivers a torque record synchronously, first to the configured receivers in list order and then
 * to the run-time listeners; a receiver whose reference reads null is skipped.
 */
#include "vehicle/output.h"

#include "platform/core/type_registry.h"

void Kavo_Event_Output::Invoke(const Kavo_Output& output) const {
    for (const auto& receiver : persistentReceivers) {
        if (Kavo_OutputReceiver* r = receiver.get()) r->ReceiveOutput(output);
    }
    for (const auto& listener : listeners_) listener(output);
}

KAVO_REGISTER_RECORD(Kavo_Output) { KAVO_FIELD(NM); }
KAVO_REGISTER_RECORD(Kavo_Event_Output) { KAVO_FIELD(persistentReceivers); }
KAVO_REGISTER_COMPONENT(Kavo_OutputReceiver) {}
