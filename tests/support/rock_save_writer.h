// A blight rock's saved state, written from its description, big-endian:
// the level as an integer, the regrowth timer in seconds and the life as
// floats. (A barrel's saved state is one byte, 1 standing and 0 broken.)
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/gate_entry_writer.h"

namespace zbtest {

inline std::vector<uint8_t> rockSaveBinary(int32_t level, float regrowTimer, float life) {
    std::vector<uint8_t> bytes;
    putBig32(bytes, uint32_t(level));
    putBigFloat(bytes, regrowTimer);
    putBigFloat(bytes, life);
    return bytes;
}

} // namespace zbtest
