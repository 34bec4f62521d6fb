// Fake of include/dr/hooks/coop.h: whether the co-op unit takes the HUD's
// split pairs, and the passes it was asked for.
#pragma once

#include <vector>

namespace zbtest::fake::dr {

struct SplitCounters {
    bool takes = false;
    std::vector<int> passes;
};
SplitCounters& splitCounters();

} // namespace zbtest::fake::dr
