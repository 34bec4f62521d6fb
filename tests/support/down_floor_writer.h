// A down floor's generator entry and saved state, written from their
// description, big-endian: the weight needed (16 bits), from version "0001"
// the kind (16 bits), from "0002" the seesaw flag (byte) and the identifier
// (four characters, the fourth first); the saved state is the pressed byte.
#pragma once

#include <cstdint>
#include <vector>

namespace zbtest {

struct DownFloorEntry {
    int16_t weightNeeded = 10;
    int16_t kind = 0;
    uint8_t seesaw = 0;
    char id[4] = {'n', 'o', 'n', 'e'};
};

inline std::vector<uint8_t> downFloorEntryBinary(const DownFloorEntry& e) {
    const auto w = uint16_t(e.weightNeeded), k = uint16_t(e.kind);
    return {uint8_t(w >> 8),  uint8_t(w),       uint8_t(k >> 8),  uint8_t(k),      e.seesaw,
            uint8_t(e.id[3]), uint8_t(e.id[2]), uint8_t(e.id[1]), uint8_t(e.id[0])};
}

} // namespace zbtest
