// Read most in src/plugProjectTervaneU/sections/single.
// The movie state of the story section. Its static pair is here so far: the
// state reads both values and stores new ones into the first.
#pragma once

#include <cstdint>

namespace Game::SingleGame {

struct MovieStatePair {
    int32_t first = 0;
    float second = 480.0f;
};

extern MovieStatePair movieStatePair;

} // namespace Game::SingleGame
