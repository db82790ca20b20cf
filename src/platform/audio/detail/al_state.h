#pragma once
// The open OpenAL device and the extension entry points the players use.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

namespace platform::detail {

struct AlState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool efx = false;
    int channels = 2;
    unsigned generation = 0;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALGENFILTERS genFilters = nullptr;
    LPALDELETEFILTERS deleteFilters = nullptr;
    LPALFILTERI filteri = nullptr;
    LPALFILTERF filterf = nullptr;
};

AlState& Al();
// A device is open and its context current.
inline bool AlReady() { return Al().context != nullptr; }

}  // namespace platform::detail
