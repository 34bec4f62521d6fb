// The prime of the 64-bit FNV-1a hash that the gx caches and counters key
// their entries with; one value, so that every key is mixed alike.
#pragma once

#include <cstdint>

inline constexpr uint64_t kGxFnvPrime = 0x100000001b3ull;
