/*
 * Picks one of several values at random, in proportion to their weights.
 */
#include "Game/WeightedRandom.h"

#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"

namespace Game {

int pickWeightedRandom(const WeightedChoice* choices, int count) {
    const float r = ZibbiAI::randomFraction();
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += choices[i].weight;
        if (sum > r) return choices[i].value;
    }
    // Weights that add up to no more than the draw leave the last choice, so count must be at
    // least 1.
    return choices[count - 1].value;
}

} // namespace Game
