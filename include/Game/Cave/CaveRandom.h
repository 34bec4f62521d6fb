// The generator's draws from the game's one random source, each fresh at its
// use, in single precision so that a seeded floor comes out the same on every
// build.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game {
namespace Cave {

inline int clampToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int(v);
}

inline float randFraction() { return pc_rand_fraction(); }
// A fresh draw times x, over 32768: multiplied before the division, so a
// huge x overflows and a tiny one rounds as that order gives.
inline float randScaled(float x) { return float(pc_rand()) * x / 32768.0f; }
// An index below n (0 for n of 0 or less, still drawing).
inline int randIndex(int n) { return int(randFraction() * float(n)); }
// Weighted pick over `count` weights: r below the total, then the first whose
// running sum exceeds r; -1 when none does (a total of 0 still draws).
template <typename WeightOf>
int randWeighted(int count, WeightOf weightOf) {
    int64_t total = 0;
    for (int i = 0; i < count; ++i) total += weightOf(i);
    const int r = randIndex(clampToInt(total));
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += weightOf(i);
        if (sum > r) return i;
    }
    return -1;
}

} // namespace Cave
} // namespace Game
