// Fake of include/dr/hooks/frontend.h: a save flow that finishes at once or
// when the test says, with the result it sets; the object's calls are logged
// ("save_setup 0 1 1", "save_start", ...).
#pragma once

#include "tests/support/fakes/fixed_log.h"

namespace zbtest::fake::dr {

struct SaveFlow {
    bool finished = true;
    bool finishesAtStart = true; // what `finished` becomes at the start
    int result = 0;
    int updates = 0;
    int draws = 0;
    FixedLog log;
};
SaveFlow& saveFlow();

} // namespace zbtest::fake::dr
