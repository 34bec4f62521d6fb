// Fake of include/Game/hooks/quirks.h: the gesture layer's answer to a poke
// (-1: it does not take pokes) and how often it was asked.
#pragma once

namespace zbtest::fake::game {

struct Quirks {
    int pokeAnswer = -1;
    int pokes = 0;
};
Quirks& quirks();

} // namespace zbtest::fake::game
