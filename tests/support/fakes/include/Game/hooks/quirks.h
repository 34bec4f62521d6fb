// Fake of include/Game/hooks/quirks.h: the animation switch a test sets and
// the Zibbis it was asked to pose, in order.
#pragma once

#include <vector>

namespace zbtest::fake::game {

struct Anims {
    int enabled = 0;
    std::vector<int> posed;
    int restores = 0;
};
Anims& anims();

} // namespace zbtest::fake::game
