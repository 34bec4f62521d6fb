// pc_rand scripted through its seed, for tests whose outcome hangs on the
// next draw (the battle cards' odds and spins).
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/os/os_time.h"

namespace zbtest {

// Seeds the generator so that its next pc_rand answers `value` (0 to 32767):
// the step inverted, its multiplier being odd and so invertible modulo 2^32.
inline void scriptNextRand(int value) {
    const std::uint32_t a = 1103515245u;
    std::uint32_t inverse = a;
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    pc_srand(((std::uint32_t(value) << 16) - 12345u) * inverse);
}

} // namespace zbtest
