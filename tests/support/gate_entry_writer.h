// A gate's generator entry and its saved state, written from their
// description, big-endian. The entry: the life as a float, then (plain gates
// from version "0002") the colour as a byte. The saved state: the life as a
// float, then the segments down as an integer.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace zbtest {

inline void putBig32(std::vector<uint8_t>& bytes, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
}

inline void putBigFloat(std::vector<uint8_t>& bytes, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putBig32(bytes, v);
}

struct GateEntry {
    float life = 100.0f;
    uint8_t colour = 0;
    bool withColour = true;
};

inline std::vector<uint8_t> gateEntryBinary(const GateEntry& e) {
    std::vector<uint8_t> bytes;
    putBigFloat(bytes, e.life);
    if (e.withColour) bytes.push_back(e.colour);
    return bytes;
}

inline std::vector<uint8_t> gateSaveBinary(float life, int32_t segmentsDown) {
    std::vector<uint8_t> bytes;
    putBigFloat(bytes, life);
    putBig32(bytes, uint32_t(segmentsDown));
    return bytes;
}

} // namespace zbtest
