// Fake of include/hooks/screen.h and include/hooks/game2d.h: a log of the
// screen library's and the 2D facade's calls and the answers the test
// scripts.
#pragma once

#include "tests/support/fakes/fixed_log.h"

namespace zbtest::fake::sysVTU {

struct Screen {
    bool highScoreDone = false;
    bool resetOk = true;
    FixedLog log;
};
Screen& screen();

} // namespace zbtest::fake::sysVTU
