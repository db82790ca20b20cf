#pragma once
// The runs that report on a drive (headless, scenario, demo) do not drive on with default
// values in place of a data file that failed to load: their figures would not be the car's.

#include <ostream>

#include "platform/core/resources.h"

namespace app {

// True once some asset failed to load. The loader has already logged the one line naming the
// file and the fault; this adds why the run stops.
inline bool StopForBrokenAssets(std::ostream& err) {
    const std::size_t broken = platform::Resources::Failures().size();
    if (broken == 0) return false;
    err << "kavodrive: stopped: " << broken << (broken == 1 ? " resource" : " resources")
        << " could not be loaded (the error above names the file)\n";
    return true;
}

}  // namespace app
