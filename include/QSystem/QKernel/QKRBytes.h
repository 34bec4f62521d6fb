// Small byte helpers of the kernel's loaders.
#pragma once

#include <cstdint>

// The big-endian 32-bit word at `p`.
inline uint32_t QKRReadBE32(const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// `v` rounded up to a multiple of 32.
inline uint32_t QKRRoundUp32(uint32_t v) { return (v + 31u) & ~31u; }
