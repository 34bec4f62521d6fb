// Big-endian reads over a block of outside data that refuse any range outside
// it: the wave-system and bank readers ask `holds` before every read.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct QASFileView {
    const uint8_t* data;
    size_t size;

    bool holds(uint64_t offset, uint64_t length) const { return offset <= size && length <= size - offset; }
    uint8_t u8(uint64_t at) const { return data[at]; }
    uint16_t u16(uint64_t at) const { return uint16_t(data[at] << 8 | data[at + 1]); }
    uint32_t u32(uint64_t at) const {
        const uint8_t* p = data + at;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    int16_t s16(uint64_t at) const { return int16_t(u16(at)); }
    float f32(uint64_t at) const { return std::bit_cast<float>(u32(at)); }
    // The zero-terminated text at `at` ends inside the file.
    bool holdsText(uint64_t at) const { return at < size && std::memchr(data + at, 0, size - at) != nullptr; }
};
