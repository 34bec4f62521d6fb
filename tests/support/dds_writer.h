// DDS files for texture-pack tests, written from the file layout: the
// 128-byte header ("DDS ", size 124, height at 12, width at 16, mip count at
// 28, the pixel format's FourCC at 84), the 20-byte extended header after it
// for "DX10" (DXGI format first), then the levels. All numbers little-endian.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zbtest::dds {

inline void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// `fourcc` "DXT1", "DXT3", "DXT5" or "DX10" (then `dxgi` counts).
inline std::vector<uint8_t> header(const char* fourcc, uint32_t width, uint32_t height, uint32_t mip_count,
                                   uint32_t dxgi = 0) {
    const bool dx10 = std::strcmp(fourcc, "DX10") == 0;
    std::vector<uint8_t> b(dx10 ? 148 : 128, 0);
    std::memcpy(b.data(), "DDS ", 4);
    put32(b, 4, 124);
    put32(b, 8, 0x1007 | (mip_count > 1 ? 0x20000 : 0));
    put32(b, 12, height);
    put32(b, 16, width);
    put32(b, 28, mip_count);
    put32(b, 76, 32);
    put32(b, 80, 0x4); // the FourCC is valid
    std::memcpy(b.data() + 84, fourcc, 4);
    put32(b, 108, 0x1000);
    if (dx10) {
        put32(b, 128, dxgi);
        put32(b, 132, 3); // a 2D texture
        put32(b, 140, 1); // one array element
    }
    return b;
}

// Bytes of one level: blocks for compressed formats (block_bytes 8 or 16),
// 4 bytes a pixel otherwise (block_bytes 0).
inline uint64_t level_bytes(uint32_t w, uint32_t h, uint32_t block_bytes) {
    return block_bytes ? uint64_t((w + 3) / 4) * ((h + 3) / 4) * block_bytes : uint64_t(w) * h * 4;
}

// A whole file with `levels` levels, each filled by `fill(level, byte index)`.
template <typename Fill>
std::vector<uint8_t> file(const char* fourcc, uint32_t width, uint32_t height, uint32_t levels, uint32_t block_bytes,
                          uint32_t dxgi, Fill fill) {
    std::vector<uint8_t> b = header(fourcc, width, height, levels, dxgi);
    uint32_t w = width, h = height;
    for (uint32_t l = 0; l < (levels ? levels : 1); ++l) {
        const uint64_t n = level_bytes(w, h, block_bytes);
        for (uint64_t i = 0; i < n; ++i) b.push_back(fill(l, i));
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return b;
}

} // namespace zbtest::dds
