// Writer of "TIMG" texture images for tests, from the format's description: a
// 32-byte big-endian image header (format, transparency, u16 width, u16
// height, wrap s, wrap t, palette flag, palette format, u16 palette entry
// count, u32 palette offset, mipmap flag, edge lod, bias clamp, max
// anisotropy, min and mag filter, s8 min and max lod, image count, a mark byte
// (0 in files), s16 lod bias, u32 image offset), then the image and the
// palette entries at the offsets the header names.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct TimgFields {
    uint8_t format = 6; // RGBA8
    uint8_t transparency = 0;
    uint16_t width = 4, height = 4;
    uint8_t wrap_s = 0, wrap_t = 0;
    uint8_t palette_flag = 0, palette_format = 0;
    uint16_t palette_count = 0;
    uint32_t palette_offset = 0;
    uint8_t mipmap = 0, edge_lod = 0, bias_clamp = 0, max_aniso = 0;
    uint8_t min_filter = 1, mag_filter = 1;
    int8_t min_lod = 0, max_lod = 0;
    uint8_t image_count = 1;
    uint8_t mark = 0;
    int16_t lod_bias = 0;
    uint32_t image_offset = 32;
};

// An 8 x 8 CI8 image (64 index bytes at 32) with 16 RGB5A3 palette entries
// at 96.
inline TimgFields ci8_fields() {
    TimgFields ci;
    ci.format = 9;
    ci.width = ci.height = 8;
    ci.palette_flag = 1;
    ci.palette_format = 1;
    ci.palette_count = 16;
    ci.palette_offset = 96;
    ci.image_offset = 32;
    return ci;
}

// The header, then the image bytes at image_offset and the palette entries at
// palette_offset (the file grows to hold both).
inline std::vector<uint8_t> write_timg(const TimgFields& f, const std::vector<uint8_t>& image,
                                       const std::vector<uint16_t>& palette = {}) {
    BeWriter w;
    w.u8(f.format).u8(f.transparency).u16(f.width).u16(f.height).u8(f.wrap_s).u8(f.wrap_t);
    w.u8(f.palette_flag).u8(f.palette_format).u16(f.palette_count).u32(f.palette_offset);
    w.u8(f.mipmap).u8(f.edge_lod).u8(f.bias_clamp).u8(f.max_aniso).u8(f.min_filter).u8(f.mag_filter);
    w.s8(f.min_lod).s8(f.max_lod).u8(f.image_count).u8(f.mark).s16(f.lod_bias).u32(f.image_offset);
    std::vector<uint8_t> out = w.data();
    const size_t image_at = f.image_offset ? f.image_offset : 32;
    if (out.size() < image_at + image.size()) out.resize(image_at + image.size(), 0);
    std::copy(image.begin(), image.end(), out.begin() + long(image_at));
    if (!palette.empty()) {
        BeWriter p;
        for (uint16_t e : palette) p.u16(e);
        if (out.size() < f.palette_offset + p.size()) out.resize(f.palette_offset + p.size(), 0);
        std::copy(p.data().begin(), p.data().end(), out.begin() + long(f.palette_offset));
    }
    return out;
}

} // namespace zbtest
