// The fraction the Zibbis' actions draw their chances from: a fresh pc_rand
// draw over 32768, in [0, 1).
#pragma once

#include "pc_port/bramlow_stubs/os/os_time.h"

namespace ZibbiAI {

inline float randomFraction() { return pc_rand_fraction(); }

} // namespace ZibbiAI
