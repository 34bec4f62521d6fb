// Console texture images for tests, tiled as the console stores them: blocks
// row by row, texels row by row inside a block, big-endian 16-bit words. The
// value of each texel comes from a callback; texels of edge blocks outside the
// image take `pad`.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zbtest::tex {

using TexelValue = std::function<uint32_t(uint32_t x, uint32_t y)>;

// `bits` per texel: 4 (8 x 8 blocks, even texel in the high nibble), 8 (8 x 4
// blocks) or 16 (4 x 4 blocks, high byte first).
inline std::vector<uint8_t> tile(uint32_t width, uint32_t height, int bits, const TexelValue& value, uint32_t pad = 0) {
    const uint32_t bw = bits == 16 ? 4 : 8, bh = bits == 4 ? 8 : 4;
    const uint32_t across = (width + bw - 1) / bw, down = (height + bh - 1) / bh;
    std::vector<uint8_t> out;
    for (uint32_t by = 0; by < down; ++by)
        for (uint32_t bx = 0; bx < across; ++bx)
            for (uint32_t y = 0; y < bh; ++y)
                for (uint32_t x = 0; x < bw; ++x) {
                    const uint32_t tx = bx * bw + x, ty = by * bh + y;
                    const uint32_t v = (tx < width && ty < height) ? value(tx, ty) : pad;
                    if (bits == 4) {
                        if (x % 2 == 0)
                            out.push_back(uint8_t(v << 4));
                        else
                            out.back() = uint8_t(out.back() | (v & 15));
                    } else if (bits == 8) {
                        out.push_back(uint8_t(v));
                    } else {
                        out.push_back(uint8_t(v >> 8));
                        out.push_back(uint8_t(v));
                    }
                }
    return out;
}

using Rgba = std::array<uint8_t, 4>;

// RGBA8 (format 6): 4 x 4 blocks of 64 bytes, (alpha, red) pairs then
// (green, blue) pairs.
inline std::vector<uint8_t> tile_rgba8(uint32_t width, uint32_t height,
                                       const std::function<Rgba(uint32_t, uint32_t)>& value) {
    std::vector<uint8_t> out;
    for (uint32_t by = 0; by < (height + 3) / 4; ++by)
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            uint8_t block[64] = {};
            for (uint32_t k = 0; k < 16; ++k) {
                const uint32_t tx = bx * 4 + k % 4, ty = by * 4 + k / 4;
                const Rgba c = (tx < width && ty < height) ? value(tx, ty) : Rgba{0, 0, 0, 0};
                block[2 * k] = c[3];
                block[2 * k + 1] = c[0];
                block[32 + 2 * k] = c[1];
                block[33 + 2 * k] = c[2];
            }
            out.insert(out.end(), block, block + 64);
        }
    return out;
}

// A run of 16-bit palette entries, high byte first.
inline std::vector<uint8_t> palette(const std::vector<uint16_t>& entries) {
    std::vector<uint8_t> out;
    for (uint16_t e : entries) {
        out.push_back(uint8_t(e >> 8));
        out.push_back(uint8_t(e));
    }
    return out;
}

} // namespace zbtest::tex
