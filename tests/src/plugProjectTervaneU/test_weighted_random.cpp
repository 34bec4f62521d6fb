// The weighted pick: one draw, the first value whose running weight sum
// passes it, and the last value when the weights add up to less than the
// draw.
#include <gtest/gtest.h>

#include "Game/WeightedRandom.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

// The first seed whose first fraction lies in [low, high).
uint32_t seedDrawing(float low, float high) {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        pc_srand(seed);
        const float r = pc_rand_fraction();
        if (r >= low && r < high) return seed;
    }
    ADD_FAILURE() << "no seed draws in [" << low << ", " << high << ")";
    return 1;
}

} // namespace

TEST(WeightedRandom, TheDrawPicksByRunningSumAndPastTheSumTheLastValue) {
    const Game::WeightedChoice table[] = {{7, 0.2f}, {9, 0.3f}};
    const struct {
        float low, high;
        int picked;
    } cases[] = {
        {0.0f, 0.2f, 7},
        {0.2f, 0.5f, 9},
        {0.55f, 0.65f, 9}, // about 0.6: past both weights, the last value
        {0.9f, 1.0f, 9},
    };
    for (const auto& c : cases) {
        pc_srand(seedDrawing(c.low, c.high));
        EXPECT_EQ(Game::pickWeightedRandom(table, 2), c.picked) << c.low;
    }
    // A last value that differs from the second shows the fall-through.
    const Game::WeightedChoice three[] = {{1, 0.2f}, {2, 0.3f}, {3, 0.0f}};
    pc_srand(seedDrawing(0.55f, 0.65f));
    EXPECT_EQ(Game::pickWeightedRandom(three, 3), 3);
}
