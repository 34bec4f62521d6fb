// Writers of the pane records of screen layout files for tests, from the
// format's description: the PAN1 form (kind, size, field count, visible, two
// unused bytes, four-letter tag, s16 x, y, width, height, then as many of u16
// angle, base position, alpha and alpha inheritance as the count asks, padded
// to 4), the 72-byte PAN2 block, and PIC1 (a PAN1 form, a field count, 'TIMG'
// and 'TLUT' references of kind byte, length byte and name, the binding, then
// mirror, an unused byte, black, white and four corner colours as the count
// asks). Block sizes are patched in unless a test gives its own.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

struct Pan1Fields {
    std::string kind = "PAN1";
    uint8_t count = 10;
    uint8_t visible = 1;
    std::string tag = "pane";
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint16_t angle = 0;
    uint8_t base = 0, alpha = 255, inherit = 1;
};

// The PAN1 fields after the 8-byte header, padded to 4 from the block start.
inline void write_pan1_fields(BeWriter& w, const Pan1Fields& f) {
    w.u8(f.count).u8(f.visible).u16(0);
    std::string tag = f.tag;
    tag.resize(4, '\0');
    w.bytes(tag);
    w.s16(f.x).s16(f.y).s16(f.width).s16(f.height);
    const int optional = f.count < 6 ? 4 : std::min(f.count - 6, 4);
    if (optional > 0) w.u16(f.angle);
    if (optional > 1) w.u8(f.base);
    if (optional > 2) w.u8(f.alpha);
    if (optional > 3) w.u8(f.inherit);
    w.align(4);
}

// A block: kind, size (the real one unless `size` is given), then the body.
inline std::vector<uint8_t> finish_block(BeWriter& w, int64_t size = -1) {
    w.patch_u32(4, size < 0 ? uint32_t(w.size()) : uint32_t(size));
    return w.data();
}

inline std::vector<uint8_t> write_pan1(const Pan1Fields& f, int64_t size = -1) {
    BeWriter w;
    w.tag(f.kind).u32(0);
    write_pan1_fields(w, f);
    return finish_block(w, size);
}

struct Pan2Fields {
    uint16_t anmIndex = 0xFFFF;
    uint8_t visible = 1, base = 0;
    std::string tag = "pane2";
    uint64_t userInfo = 0;
    float width = 0, height = 0, scaleX = 1, scaleY = 1, rotX = 0, rotY = 0, rotZ = 0, x = 0, y = 0;
};

inline std::vector<uint8_t> write_pan2(const Pan2Fields& f, int64_t size = -1) {
    BeWriter w;
    w.tag("PAN2").u32(0).u16(0).u16(f.anmIndex).u8(f.visible).u8(f.base).u16(0);
    std::string tag = f.tag;
    tag.resize(8, '\0');
    w.bytes(tag);
    w.u64(f.userInfo);
    for (float v : {f.width, f.height, f.scaleX, f.scaleY, f.rotX, f.rotY, f.rotZ, f.x, f.y}) w.f32(v);
    w.u32(0);
    return finish_block(w, size);
}

struct Pic1Fields {
    Pan1Fields pane;
    uint8_t count = 11;
    uint8_t imageKind = 0; // 0: no reference
    std::string image;
    uint8_t paletteKind = 0;
    std::string palette;
    uint8_t binding = 0x0F, mirror = 0;
    std::array<uint8_t, 4> black = {0, 0, 0, 0}, white = {255, 255, 255, 255};
    std::array<std::array<uint8_t, 4>, 4> corners = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}};
};

inline std::vector<uint8_t> write_pic1(Pic1Fields f, int64_t size = -1) {
    BeWriter w;
    f.pane.kind = "PIC1";
    w.tag("PIC1").u32(0);
    write_pan1_fields(w, f.pane);
    w.u8(f.count);
    w.u8(f.imageKind).u8(uint8_t(f.image.size())).bytes(f.image);
    w.u8(f.paletteKind).u8(uint8_t(f.palette.size())).bytes(f.palette);
    w.u8(f.binding);
    const int later = f.count < 3 ? 8 : f.count - 3;
    if (later > 0) w.u8(f.mirror);
    if (later > 1) w.u8(0);
    const auto colour = [&w](const std::array<uint8_t, 4>& c) { w.u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]); };
    if (later > 2) colour(f.black);
    if (later > 3) colour(f.white);
    for (int i = 0; i < 4; ++i)
        if (later > 4 + i) colour(f.corners[i]);
    w.align(4);
    return finish_block(w, size);
}

} // namespace zbtest
