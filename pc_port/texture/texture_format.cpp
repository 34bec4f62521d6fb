// Console texture formats to RGBA8. Every decoder walks the image block by
// block in the console's order and writes only the texels inside the image.
#include "pc_port/texture/texture_format.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct FormatState {
    std::mutex lock;
    uint32_t warned = 0; // one bit per code 0..30, bit 31 for every code above
};

FormatState g_format;

// Walks the blocks of an image and hands each texel inside it to `texel`
// with the block's bytes and the texel's index within the block. Blocks past
// the end of `src` are not read.
template <typename Texel>
void for_each_texel(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, PcTexBlock b, uint8_t* out,
                    Texel texel) {
    const uint32_t across = (width + b.width - 1) / b.width;
    const uint32_t down = (height + b.height - 1) / b.height;
    size_t offset = 0;
    for (uint32_t by = 0; by < down; ++by) {
        for (uint32_t bx = 0; bx < across; ++bx, offset += b.bytes) {
            if (offset + b.bytes > src_size) return;
            const uint8_t* block = src + offset;
            const uint32_t x0 = bx * b.width, y0 = by * b.height;
            const uint32_t w = width - x0 < b.width ? width - x0 : b.width;
            const uint32_t h = height - y0 < b.height ? height - y0 : b.height;
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t* row = out + (size_t(y0 + y) * width + x0) * 4;
                for (uint32_t x = 0; x < w; ++x) texel(block, y * b.width + x, x, y, row + x * 4);
            }
        }
    }
}

inline void put(uint8_t* o, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    o[0] = r;
    o[1] = g;
    o[2] = b;
    o[3] = a;
}

inline uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// The four colours of one BC1_TILED sub-block, interpolated on the widened
// 8-bit values and truncated.
void tiled_bc1_palette(const uint8_t* sub, uint8_t pal[4][4]) {
    const uint16_t c0 = be16(sub), c1 = be16(sub + 2);
    pc_tex_rgb565(c0, pal[0]);
    pc_tex_rgb565(c1, pal[1]);
    for (int c = 0; c < 3; ++c) {
        if (c0 > c1) {
            pal[2][c] = uint8_t((2 * pal[0][c] + pal[1][c]) / 3);
            pal[3][c] = uint8_t((pal[0][c] + 2 * pal[1][c]) / 3);
        } else {
            pal[2][c] = uint8_t((pal[0][c] + pal[1][c]) >> 1);
            pal[3][c] = 0;
        }
    }
    pal[2][3] = 255;
    pal[3][3] = c0 > c1 ? 255 : 0;
}

void decode_bc1_tiled(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint8_t* out) {
    // The palette of each sub-block is built once per tile, not per texel.
    const PcTexBlock b = pc_tex_block(PC_TEX_BC1_TILED);
    const uint8_t* last_tile = nullptr;
    uint8_t pal[4][4][4];
    for_each_texel(src, src_size, width, height, b, out,
                   [&](const uint8_t* tile, uint32_t, uint32_t x, uint32_t y, uint8_t* o) {
                       if (tile != last_tile) {
                           for (int s = 0; s < 4; ++s) tiled_bc1_palette(tile + 8 * s, pal[s]);
                           last_tile = tile;
                       }
                       const uint32_t s = (x >> 2) + 2 * (y >> 2);
                       const uint8_t row = tile[8 * s + 4 + (y & 3)];
                       const uint32_t index = (row >> (2 * (3 - (x & 3)))) & 3;
                       std::memcpy(o, pal[s][index], 4);
                   });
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
    std::printf("[PC GX Warning] Formato de textura no decodificado 0x%X (%dx%d): %s\n", format, int(width),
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
    if (v & 0x8000) {
        put(out, pc_widen5((v >> 10) & 31), pc_widen5((v >> 5) & 31), pc_widen5(v & 31), 255);
    } else {
        put(out, pc_widen4((v >> 8) & 15), pc_widen4((v >> 4) & 15), pc_widen4(v & 15), pc_widen3((v >> 12) & 7));
    }
}

void pc_tex_decode_direct(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t format,
                          uint8_t* out) {
    const size_t out_size = size_t(width) * height * 4;
    std::memset(out, 255, out_size);
    const PcTexBlock b = pc_tex_block(format);
    switch (format) {
    case PC_TEX_INT4:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           const uint8_t i = pc_widen4((k & 1) ? blk[k >> 1] & 15 : blk[k >> 1] >> 4);
                           put(o, i, i, i, i);
                       });
        return;
    case PC_TEX_INT8:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           put(o, blk[k], blk[k], blk[k], blk[k]);
                       });
        return;
    case PC_TEX_INT4A4:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           const uint8_t i = pc_widen4(blk[k] & 15);
                           put(o, i, i, i, pc_widen4(blk[k] >> 4));
                       });
        return;
    case PC_TEX_INT8A8:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           const uint8_t i = blk[2 * k + 1];
                           put(o, i, i, i, blk[2 * k]);
                       });
        return;
    case PC_TEX_RGB565:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           pc_tex_rgb565(be16(blk + 2 * k), o);
                       });
        return;
    case PC_TEX_RGB555_ARGB3444:
        for_each_texel(src, src_size, width, height, b, out,
                       [](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           pc_tex_rgb5a3(be16(blk + 2 * k), o);
                       });
        return;
    case PC_TEX_RGBA8:
        for_each_texel(src, src_size, width, height, b, out,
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
        for_each_texel(src, src_size, width, height, pc_tex_block(format), out,
                       [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           pick((k & 1) ? blk[k >> 1] & 15 : blk[k >> 1] >> 4, o);
                       });
    } else if (format == PC_TEX_INDEX8) {
        for_each_texel(src, src_size, width, height, pc_tex_block(format), out,
                       [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) { pick(blk[k], o); });
    } else {
        for_each_texel(src, src_size, width, height, pc_tex_block(PC_TEX_INDEX14), out,
                       [&](const uint8_t* blk, uint32_t k, uint32_t, uint32_t, uint8_t* o) {
                           pick(be16(blk + 2 * k) & 0x3FFF, o);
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
            pc_tex_rgb565(be16(e), o);
        } else {
            pc_tex_rgb5a3(be16(e), o);
        }
    }
}

void pc_tex_reset_format_warnings() {
    std::lock_guard<std::mutex> hold(g_format.lock);
    g_format.warned = 0;
}
