#pragma once
// A drivetrain receiver for tests: remembers the last torque handed to it and how often.

#include "vehicle/output.h"

namespace vehicle_test {

class TorqueSink : public Kavo_OutputReceiver {
public:
    float received = 0.0f;  ///< N·m
    int calls = 0;
    void ReceiveOutput(const Kavo_Output& output) override {
        received = output.NM;
        ++calls;
    }
};

}  // namespace vehicle_test
