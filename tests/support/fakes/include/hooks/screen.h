// Fake of include/hooks/screen.h: a log of the 2D scene manager's calls and
// the answers the test scripts.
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
