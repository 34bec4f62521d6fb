// The console's texture formats turned into plain RGBA8 (4 bytes R, G, B, A per
// texel, rows top to bottom, no padding). The decoders are pure functions of
// their input bytes; the block geometry also gives the byte size of a level-0
// image, which the registry copies and the hash names hash.
#pragma once

#include <cstddef>
#include <cstdint>

enum PcTexFormat : uint32_t {
    PC_TEX_INT4 = 0,
    PC_TEX_INT8 = 1,
    PC_TEX_INT4A4 = 2,
    PC_TEX_INT8A8 = 3,
    PC_TEX_RGB565 = 4,
    PC_TEX_RGB555_ARGB3444 = 5,
    PC_TEX_RGBA8 = 6,
    PC_TEX_INDEX4 = 8,
    PC_TEX_INDEX8 = 9,
    PC_TEX_INDEX14 = 10,
    PC_TEX_BC1_TILED = 14,
    PC_TEX_DEPTH8 = 17,
    PC_TEX_DEPTH16 = 19,
    PC_TEX_DEPTH24 = 22,
};

enum PcPaletteFormat : uint32_t { PC_PAL_INT8A8 = 0, PC_PAL_RGB565 = 1, PC_PAL_RGB555_ARGB3444 = 2 };

// Texels and bytes of one block; all zero for a code without block geometry.
struct PcTexBlock {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes = 0;
    bool valid() const { return bytes != 0; }
};

PcTexBlock pc_tex_block(uint32_t format);

// ceil(w / bw) * ceil(h / bh) * block bytes; 0 without geometry or for a zero
// side. 64 bits: 65535 x 65535 RGBA8 does not fit in 32.
uint64_t pc_tex_level_size(uint32_t format, uint32_t width, uint32_t height);

// Narrow fields widened to 8 bits the way the console does.
inline uint8_t pc_widen4(uint32_t v) { return uint8_t(v * 17); }
inline uint8_t pc_widen5(uint32_t v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t pc_widen6(uint32_t v) { return uint8_t((v << 2) | (v >> 4)); }
inline uint8_t pc_widen3(uint32_t v) { return uint8_t(v * 255 / 7); }

// One 16-bit texel of RGB565 or RGB555/ARGB3444 into out[4].
void pc_tex_rgb565(uint16_t v, uint8_t out[4]);
void pc_tex_rgb5a3(uint16_t v, uint8_t out[4]);

// Decodes a direct-colour image. `src` holds pc_tex_level_size bytes (fewer
// are read as far as they go, the rest of the image stays as filled); `out`
// holds width x height x 4 bytes and is filled with 255 first. Depth codes
// stay opaque white, other undecodable codes become transparent black, each
// warning once per code.
void pc_tex_decode_direct(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t format,
                          uint8_t* out);

// Decodes an indexed image through a decoded palette of `entries` RGBA
// entries. `out` is zero-filled first; an index at or beyond the entry count
// leaves its texel (0, 0, 0, 0). Codes other than INDEX4 and INDEX8 are read as
// INDEX14.
void pc_tex_decode_indexed(const uint8_t* src, size_t src_size, uint32_t width, uint32_t height, uint32_t format,
                           const uint8_t* palette_rgba, size_t entries, uint8_t* out);

// Decodes `count` big-endian 16-bit palette entries into 4 x count bytes.
void pc_tex_decode_palette(const uint8_t* src, uint32_t count, uint32_t format, uint8_t* out);

// Forgets which codes have warned (tests).
void pc_tex_reset_format_warnings();
