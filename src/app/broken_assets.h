#pragma once
// The runs that report on a drive (headless, scenario, demo) do not drive on with default
// values in place of a data file that failed to load: their figures would not be the car's.

#include <ostream>
#include <string>

#include "platform/core/resources.h"

namespace app {

// Why the run stops once some asset failed to load, or empty while none has. The loader has
// already logged the one line naming the file and the fault.
inline std::string BrokenAssetsMessage() {
    const std::size_t broken = platform::Resources::Failures().size();
    if (broken == 0) return {};
    return "stopped: " + std::to_string(broken) + (broken == 1 ? " resource" : " resources") +
           " could not be loaded (the error above names the file)";
}

// True, with the reason written to `err`, once some asset failed to load.
inline bool StopForBrokenAssets(std::ostream& err) {
    const std::string why = BrokenAssetsMessage();
    if (why.empty()) return false;
    err << "kavodrive: " << why << '\n';
    return true;
}

}  // namespace app
