// A value drawn from a table of weighted choices with one random number.
#pragma once

namespace Game {

struct WeightedChoice {
    int value;
    float weight;
};

// The first value whose running weight sum passes one pc_rand fraction; the
// last value when none does.
int pickWeightedRandom(const WeightedChoice* choices, int count);

} // namespace Game
