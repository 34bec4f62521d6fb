// Fake of include/hooks/modes.h: the rule bits a save takes and what the
// manager told the rules and the randomizer.
#pragma once

namespace zbtest::fake::sysVTU {

struct Modes {
    int ruleBits = 0;
    int loadedFlags = -1;
    int slotFlags[3] = {-2, -2, -2};
    int randomizerReads = 0;
};
Modes& modes();

} // namespace zbtest::fake::sysVTU
