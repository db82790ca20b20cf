#pragma once
// The clips the generator makes, by name.

#include <functional>
#include <string>
#include <vector>

#include "dsp.h"

namespace clipgen {

struct Clip {
    std::string name;
    std::function<Buffer()> make;
};

// One engine layer: the firing pulses of an inline four at `baseRpm`, on or off load.
Buffer EngineLayer(float baseRpm, bool onLoad, std::uint32_t seed);
Buffer EngineStart();
// Every clip, engine layers first.
std::vector<Clip> AllClips();

// Effect clips (effect_clips.cpp, surface_clips.cpp).
Buffer GearClick(std::uint32_t seed);
Buffer Crash(std::uint32_t seed);
Buffer ReverseWhine();
Buffer Wind();
Buffer BrakeHiss();
Buffer NitrousHiss();
Buffer TurboWhistle();
Buffer BlowOff(std::uint32_t seed);
Buffer Deflate();
Buffer Inflate();
Buffer FlatTyre();
Buffer Horn();
Buffer IndicatorClick();
Buffer Bump();
Buffer Skid(int surface);  // 0 asphalt, 1 grass, 2 gravel, 3 sand, 4 mud

}  // namespace clipgen
