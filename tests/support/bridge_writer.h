// A bridge's fixtures, written from their description: a model's joint names
// ("root", then "room00", "room01", ... two per stage, then "final"), the
// generator entry (the kind as a 16-bit value) and the saved state (the
// current stage as an integer, then that stage's life as a float, 999 once
// complete), big-endian.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/gate_entry_writer.h"

namespace zbtest {

inline std::vector<std::string> bridgeJointNames(int stages) {
    std::vector<std::string> names = {"root"};
    for (int k = 0; k < 2 * stages; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "room%02d", k);
        names.push_back(name);
    }
    names.push_back("final");
    return names;
}

inline std::vector<uint8_t> bridgeEntryBinary(int16_t kind) {
    const uint16_t v = uint16_t(kind);
    return {uint8_t(v >> 8), uint8_t(v)};
}

inline std::vector<uint8_t> bridgeSaveBinary(int32_t stage, float life) {
    std::vector<uint8_t> bytes;
    putBig32(bytes, uint32_t(stage));
    putBigFloat(bytes, life);
    return bytes;
}

} // namespace zbtest
