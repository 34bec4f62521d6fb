// Console texture formats to RGBA8. Every decoder walks the image block by
// block in the console's order and writes only the texels inside the image.
#include "pc_port/texture/texture_format.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/platform/bytes.h"

namespace {

struct FormatState {
    std::mutex lock;
    uint32_t warned = 0; // one bit per code 0..30, bit 31 for every code above
};

FormatState g_format;

// Walks the blocks of an image (BW x BH texels) and hands each texel inside
// it to `texel` with the block's bytes and the texel's index within the
// block. Blocks past the end of `src` are not read. Whole blocks take the
// loop of compile-time bounds, which the compiler unrolls.
template <uint32_t BW, uint32_t BH, typename Texel>
void for_each_texel(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t block_bytes,
                    uint8_t* out, Texel texel) {
    const uint32_t across = (width + BW - 1) / BW;
    const uint32_t down = (height + BH - 1) / BH;
    const size_t pitch = size_t(width) * 4;
    size_t offset = 0;
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx, offset += block_bytes) {
            if (offset + block_bytes > src_size) return;
            const uint8_t* block = src + offset;
            const uint32_t x0 = bx * BW, y0 = by * BH;
            uint8_t* corner = out + size_t(y0) * pitch + size_t(x0) * 4;
            if (x0 + BW <= width && y0 + BH <= height) {
                for (uint32_t y = 0; y < BH; ++y)
                    for (uint32_t x = 0; x < BW; ++x) texel(block, y * BW + x, x, y, corner + y * pitch + x * 4);
                continue;
            }
            const uint32_t w = width - x0 < BW ? width - x0 : BW;
            const uint32_t h = height - y0 < BH ? height - y0 : BH;
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) texel(block, y * BW + x, x, y, corner + y * pitch + x * 4);
        }
    }
}

inline void put(uint8_t* o, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    o[0] = r;
    o[1] = g;
    o[2] = b;
    o[3] = a;
}

// RGB565 as two tables of packed RGBA words, one by each byte: the green
// field spans both, but its widened bits from each byte do not overlap.
struct Rgb565Tables {
    uint32_t high[256];
    uint32_t low[256];
    Rgb565Tables() {
        for (uint32_t b = 0; b < 256; ++b) {
            const uint8_t hi_px[4] = {pc_widen5(b >> 3), uint8_t(((b & 7) << 5) | ((b & 7) >> 1)), 0, 255};
            const uint8_t lo_px[4] = {0, uint8_t((b >> 5) << 2), pc_widen5(b & 31), 0};
            std::memcpy(&high[b], hi_px, 4);
            std::memcpy(&low[b], lo_px, 4);
        }
    }
};

const Rgb565Tables& rgb565_tables() {
    static const Rgb565Tables tables;
    return tables;
}

// RGB555/ARGB3444 the same way, with no branch on the mode bit (bit 15, the
// high byte's top bit), which mispredicts on mixed data: the high byte's
// table holds the fields of that byte in its own mode, and the low byte's
// table is chosen by the mode bit. RGB555 green spans both bytes as RGB565
// green does, and its widened bits from each byte do not overlap either.
struct Rgb5a3Tables {
    uint32_t high[256];
    uint32_t low[512]; // by mode bit << 8 | low byte
    Rgb5a3Tables() {
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t green_hi = b & 3, green_lo = b >> 5;
            const uint8_t opaque_hi[4] = {pc_widen5((b >> 2) & 31), uint8_t(green_hi << 6 | green_hi << 1), 0, 255};
            const uint8_t alpha_hi[4] = {pc_widen4(b & 15), 0, 0, pc_widen3((b >> 4) & 7)};
            const uint8_t opaque_lo[4] = {0, uint8_t(green_lo << 3 | green_lo >> 2), pc_widen5(b & 31), 0};
            const uint8_t alpha_lo[4] = {0, pc_widen4(b >> 4), pc_widen4(b & 15), 0};
            std::memcpy(&high[b], b & 0x80 ? opaque_hi : alpha_hi, 4);
            std::memcpy(&low[b], alpha_lo, 4);
            std::memcpy(&low[256 + b], opaque_lo, 4);
        }
    }
    uint32_t word(uint8_t hi, uint8_t lo) const { return high[hi] | low[(hi & 0x80u) << 1 | lo]; }
};

const Rgb5a3Tables& rgb5a3_tables() {
    static const Rgb5a3Tables tables;
    return tables;
}

// The four colours of one BC1_TILED sub-block as packed RGBA words,
// interpolated on the widened 8-bit values and truncated; without branches,
// as the endpoint order of real blocks is not predictable.
void tiled_bc1_words(const uint8_t* sub, uint32_t words[4]) {
    const Rgb565Tables& t = rgb565_tables();
    const uint32_t wa = t.high[sub[0]] | t.low[sub[1]], wb = t.high[sub[2]] | t.low[sub[3]];
    const bool four = pcplat::read_be16(sub) > pcplat::read_be16(sub + 2);
    uint32_t w2 = 0xFF000000u, w3 = four ? 0xFF000000u : 0u;
    for (int c = 0; c < 3; ++c) {
        const uint32_t a = (wa >> (8 * c)) & 255, b = (wb >> (8 * c)) & 255;
        const uint32_t third2 = (2 * a + b) / 3, third3 = (a + 2 * b) / 3, half = (a + b) >> 1;
        w2 |= (four ? third2 : half) << (8 * c);
        w3 |= (four ? third3 : 0u) << (8 * c);
    }
    words[0] = wa;
    words[1] = wb;
    words[2] = w2;
    words[3] = w3;
}

void decode_bc1_tiled(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint8_t* out) {
    const uint32_t across = (width + 7) / 8, down = (height + 7) / 8;
    const size_t pitch = size_t(width) * 4;
    size_t offset = 0;
    for (uint32_t ty = 0; ty < down; ++ty) {
        for (uint32_t tx = 0; tx < across; ++tx, offset += 32) {
            if (offset + 32 > src_size) return;
            const uint8_t* tile = src + offset;
            // Each sub-block's palette once; its rows then take four words
            // each, texels outside the image skipped.
            for (uint32_t s = 0; s < 4; ++s) {
                const uint32_t x0 = tx * 8 + (s & 1) * 4, y0 = ty * 8 + (s >> 1) * 4;
                if (x0 >= width || y0 >= height) continue;
                uint32_t words[4];
                tiled_bc1_words(tile + 8 * s, words);
                const uint32_t cols = width - x0 < 4 ? width - x0 : 4, rows = height - y0 < 4 ? height - y0 : 4;
                for (uint32_t y = 0; y < rows; ++y) {
                    const uint8_t bits = tile[8 * s + 4 + y];
                    uint8_t* o = out + size_t(y0 + y) * pitch + size_t(x0) * 4;
                    if (cols == 4) {
                        const uint32_t row[4] = {words[bits >> 6], words[(bits >> 4) & 3], words[(bits >> 2) & 3],
                                                 words[bits & 3]};
                        std::memcpy(o, row, 16);
                    } else {
                        for (uint32_t x = 0; x < cols; ++x)
                            std::memcpy(o + 4 * x, &words[(bits >> (6 - 2 * x)) & 3], 4);
                    }
                }
            }
        }
    }
}

bool is_depth(uint32_t format) {
    return format == PC_TEX_DEPTH8 || format == PC_TEX_DEPTH16 || format == PC_TEX_DEPTH24;
}

// The one-time warning of a code the direct decoder does not decode.
void warn_undecoded(uint32_t format, uint32_t width, uint32_t height) {
    const uint32_t bit = 1u << (format < 31 ? format : 31);
    {
        std::lock_guard<std::mutex> hold(g_format.lock);
        if (g_format.warned & bit) return;
        g_format.warned |= bit;
    }
    const char* reason = is_depth(format) ? "formato Z, su origen (GXCopyTex) es un stub; se deja neutro"
                                          : "se dibujará transparente en vez de blanco";
    pc_os_report("[PC GX Warning] Formato de textura no decodificado 0x%X (%dx%d): %s\n", format, int(width),
                 int(height), reason);
    std::fflush(stdout);
}

} // namespace

PcTexBlock pc_tex_block(uint32_t format) {
    switch (format) {
    case PC_TEX_INT4:
    case PC_TEX_INDEX4:
    case PC_TEX_BC1_TILED: return {8, 8, 32};
    case PC_TEX_INT8:
    case PC_TEX_INT4A4:
    case PC_TEX_INDEX8:
    case PC_TEX_DEPTH8: return {8, 4, 32};
    case PC_TEX_INT8A8:
    case PC_TEX_RGB565:
    case PC_TEX_RGB555_ARGB3444:
    case PC_TEX_INDEX14:
    case PC_TEX_DEPTH16: return {4, 4, 32};
    case PC_TEX_RGBA8:
    case PC_TEX_DEPTH24: return {4, 4, 64};
    default: return {};
    }
}

uint64_t pc_tex_level_size(uint32_t format, uint32_t width, uint32_t height) {
    const PcTexBlock b = pc_tex_block(format);
    if (!b.valid() || width == 0 || height == 0) return 0;
    return uint64_t((width + b.width - 1) / b.width) * ((height + b.height - 1) / b.height) * b.bytes;
}

void pc_tex_rgb565(uint16_t v, uint8_t out[4]) {
    put(out, pc_widen5(v >> 11), pc_widen6((v >> 5) & 63), pc_widen5(v & 31), 255);
}

void pc_tex_rgb5a3(uint16_t v, uint8_t out[4]) {
    const uint32_t px = rgb5a3_tables().word(uint8_t(v >> 8), uint8_t(v));
    std::memcpy(out, &px, 4);
}

void pc_tex_decode_direct(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t format,
                          uint8_t* out) {
    const size_t out_size = size_t(width) * height * 4;
    const PcTexBlock b = pc_tex_block(format);
    // Whole images of decodable formats write every texel: the fill shows
    // only where a short source or an undecodable code leaves texels alone.
    const bool decodable = b.valid() && !is_depth(format) && format != PC_TEX_INDEX4 && format != PC_TEX_INDEX8 &&
                           format != PC_TEX_INDEX14;
    if (!decodable || src_size < pc_tex_level_size(format, width, height)) std::memset(out, 255, out_size);
    switch (format) {
    case PC_TEX_INT4:
        for_each_texel<8, 8>(src, src_size, width, height, b.bytes, out,
                             [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 const uint8_t i = pc_widen4((k & 1) ? blk[k >> 1] & 15 : blk[k >> 1] >> 4);
                                 put(o, i, i, i, i);
                             });
        return;
    case PC_TEX_INT8:
        for_each_texel<8, 4>(src, src_size, width, height, b.bytes, out,
                             [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 put(o, blk[k], blk[k], blk[k], blk[k]);
                             });
        return;
    case PC_TEX_INT4A4:
        for_each_texel<8, 4>(src, src_size, width, height, b.bytes, out,
                             [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 const uint8_t i = pc_widen4(blk[k] & 15);
                                 put(o, i, i, i, pc_widen4(blk[k] >> 4));
                             });
        return;
    case PC_TEX_INT8A8:
        for_each_texel<4, 4>(src, src_size, width, height, b.bytes, out,
                             [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 const uint8_t i = blk[2 * k + 1];
                                 put(o, i, i, i, blk[2 * k]);
                             });
        return;
    case PC_TEX_RGB565: {
        const Rgb565Tables& t = rgb565_tables();
        for_each_texel<4, 4>(src, src_size, width, height, b.bytes, out,
                             [&t](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 const uint32_t px = t.high[blk[2 * k]] | t.low[blk[2 * k + 1]];
                                 std::memcpy(o, &px, 4);
                             });
        return;
    }
    case PC_TEX_RGB555_ARGB3444: {
        const Rgb5a3Tables& t = rgb5a3_tables();
        for_each_texel<4, 4>(src, src_size, width, height, b.bytes, out,
                             [&t](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 const uint32_t px = t.word(blk[2 * k], blk[2 * k + 1]);
                                 std::memcpy(o, &px, 4);
                             });
        return;
    }
    case PC_TEX_RGBA8:
        for_each_texel<4, 4>(src, src_size, width, height, b.bytes, out,
                             [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 put(o, blk[2 * k + 1], blk[32 + 2 * k], blk[33 + 2 * k], blk[2 * k]);
                             });
        return;
    case PC_TEX_BC1_TILED: decode_bc1_tiled(src, src_size, width, height, out); return;
    default:
        if (!is_depth(format)) std::memset(out, 0, out_size);
        warn_undecoded(format, width, height);
        return;
    }
}

void pc_tex_decode_indexed(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t format,
                           const uint8_t* palette_rgba, size_t entries, uint8_t* out) {
    std::memset(out, 0, size_t(width) * height * 4);
    auto pick = [palette_rgba, entries](uint32_t index, uint8_t* o) {
        if (index < entries) std::memcpy(o, palette_rgba + 4 * size_t(index), 4);
    };
    if (format == PC_TEX_INDEX4) {
        for_each_texel<8, 8>(src, src_size, width, height, 32, out,
                             [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 pick((k & 1) ? blk[k >> 1] & 15 : blk[k >> 1] >> 4, o);
                             });
    } else if (format == PC_TEX_INDEX8) {
        for_each_texel<8, 4>(src, src_size, width, height, 32, out,
                             [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) { pick(blk[k], o); });
    } else {
        for_each_texel<4, 4>(src, src_size, width, height, 32, out,
                             [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                                 pick(pcplat::read_be16(blk + 2 * k) & 0x3FFF, o);
                             });
    }
}

void pc_tex_decode_palette(const uint8_t* src, uint32_t count, uint32_t format, uint8_t* out) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = src + 2 * size_t(i);
        uint8_t* o = out + 4 * size_t(i);
        if (format == PC_PAL_INT8A8) {
            put(o, e[0], e[0], e[0], e[1]);
        } else if (format == PC_PAL_RGB565) {
            pc_tex_rgb565(pcplat::read_be16(e), o);
        } else {
            pc_tex_rgb5a3(pcplat::read_be16(e), o);
        }
    }
}

void pc_tex_reset_format_warnings() {
    std::lock_guard<std::mutex> hold(g_format.lock);
    g_format.warned = 0;
}
