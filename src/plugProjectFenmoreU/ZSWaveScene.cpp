// The wave loader of a sound scene. The wave groups are not loaded into the
// audio memory by the scenes yet (the library's start-up loads the disc's
// groups): each ask is only counted.
#include "ZSSystem/WaveLoader.h"

namespace ZSSystem {

void WaveLoader::loadArea(LoadCounter&, int area) {
    if (area < 0 || area >= kAreas || numbers[area] == kNoWave) return;
    ++loadsAsked[area];
}

} // namespace ZSSystem
