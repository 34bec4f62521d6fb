// Fake of include/hooks/particle2d.h: the screens' 2D particle manager. The
// calls the sections make are logged ("p2d_draw 1 1", ...).
#pragma once

#include "tests/support/fakes/fixed_log.h"

namespace zbtest::fake::sysVTU {

struct Particle2d {
    bool exists = false;
    FixedLog log;
};
Particle2d& particle2d();

} // namespace zbtest::fake::sysVTU
