// Small size helpers of the kernel's loaders (byte-order reads live in
// pc_port/platform/bytes.h).
#pragma once

#include <cstdint>

// `v` rounded up to a multiple of 32.
inline uint32_t QKRRoundUp32(uint32_t v) { return (v + 31u) & ~31u; }
