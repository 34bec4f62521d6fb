// Fake of include/Game/hooks/quirks.h: the animation switch a test sets and
// the Zibbis it was asked to pose, in order; the gesture layer's answer to
// a poke (-1: it does not take pokes) and how often it was asked.
#pragma once

#include <vector>

namespace zbtest::fake::game {

struct Anims {
    int enabled = 0;
    std::vector<int> posed;
    int restores = 0;
};
Anims& anims();

struct Quirks {
    int pokeAnswer = -1;
    int pokes = 0;
};
Quirks& quirks();

} // namespace zbtest::fake::game
