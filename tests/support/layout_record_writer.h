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
#include <string_view>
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

struct Pic2Fields {
    Pan2Fields pane;
    uint16_t visibilityAnm = 0xFFFF, material = 0xFFFF;
    std::array<uint16_t, 4> vertexColorAnm = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::array<int16_t, 8> coords = {0, 0, 256, 0, 0, 256, 256, 256};
    std::array<std::array<uint8_t, 4>, 4> corners = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}};
};

// PIC2: kind, size, a whole PAN2 block, then 48 bytes: u16 unused, u16
// visibility animation, u16 material index, u16 unused, four u16 vertex
// colour animations, four (s16 s, s16 t) corners and four RGBA colours.
inline std::vector<uint8_t> write_pic2(const Pic2Fields& f, int64_t size = -1) {
    BeWriter w;
    w.tag("PIC2").u32(0);
    const std::vector<uint8_t> pane = write_pan2(f.pane);
    w.bytes(pane.data(), pane.size());
    w.u16(0).u16(f.visibilityAnm).u16(f.material).u16(0);
    for (uint16_t a : f.vertexColorAnm) w.u16(a);
    for (int16_t c : f.coords) w.s16(c);
    for (const auto& c : f.corners) w.u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]);
    return finish_block(w, size);
}

// A resource reference: kind byte (0 none), length byte, name.
inline void write_reference(BeWriter& w, uint8_t kind, const std::string& name) {
    w.u8(kind).u8(uint8_t(name.size())).bytes(name);
}

using Rgba = std::array<uint8_t, 4>;
inline void write_rgba(BeWriter& w, const Rgba& c) { w.u8(c[0]).u8(c[1]).u8(c[2]).u8(c[3]); }

// TBX1: kind, size, a PAN1 form, field count (10 to 13), 'FONT' reference,
// character and gradient colours, binding, s16 character and line spacing,
// u16 font width and height, s16 text length and the text bytes, then
// connect byte, black and white as the count asks, padded to 4.
struct Tbx1Fields {
    Pan1Fields pane;
    uint8_t count = 13;
    uint8_t fontKind = 0;
    std::string font;
    Rgba charColor = {255, 255, 255, 255}, gradColor = {255, 255, 255, 255};
    uint8_t binding = 0x0A;
    int16_t charSpacing = 0, lineSpacing = 0;
    uint16_t fontWidth = 16, fontHeight = 16;
    std::string text = "text";
    int16_t length = -32768; // the text's length unless given
    uint8_t connect = 0;
    Rgba black = {0, 0, 0, 0}, white = {255, 255, 255, 255};
};

inline std::vector<uint8_t> write_tbx1(Tbx1Fields f, int64_t size = -1) {
    BeWriter w;
    f.pane.kind = "TBX1";
    w.tag("TBX1").u32(0);
    write_pan1_fields(w, f.pane);
    w.u8(f.count);
    write_reference(w, f.fontKind, f.font);
    write_rgba(w, f.charColor);
    write_rgba(w, f.gradColor);
    w.u8(f.binding).s16(f.charSpacing).s16(f.lineSpacing).u16(f.fontWidth).u16(f.fontHeight);
    w.s16(f.length == -32768 ? int16_t(f.text.size()) : f.length).bytes(f.text);
    if (f.count != 10) w.u8(f.connect);
    if (f.count != 10 && f.count != 11) write_rgba(w, f.black);
    if (f.count != 10 && f.count != 11 && f.count != 12) write_rgba(w, f.white);
    w.align(4);
    return finish_block(w, size);
}

// TBX2: kind, size, a whole PAN2 block, then u16 unused, u16 visibility
// animation, u16 material index, s16 character and line spacing, u16 font
// width and height, u8 horizontal and vertical binding, character and
// gradient colours, connect byte, 3 padding bytes, u16 buffer size, u16 text
// length and the text bytes.
struct Tbx2Fields {
    Pan2Fields pane;
    uint16_t visibilityAnm = 0xFFFF, material = 0xFFFF;
    int16_t charSpacing = 0, lineSpacing = 0;
    uint16_t fontWidth = 16, fontHeight = 16;
    uint8_t horizontal = 2, vertical = 2;
    Rgba charColor = {255, 255, 255, 255}, gradColor = {255, 255, 255, 255};
    uint8_t connect = 0;
    uint16_t bufferSize = 0xFFFF;
    std::string text = "text";
    int32_t length = -1; // the text's length unless given
};

inline std::vector<uint8_t> write_tbx2(const Tbx2Fields& f, int64_t size = -1) {
    BeWriter w;
    w.tag("TBX2").u32(0);
    const std::vector<uint8_t> pane = write_pan2(f.pane);
    w.bytes(pane.data(), pane.size());
    w.u16(0).u16(f.visibilityAnm).u16(f.material).s16(f.charSpacing).s16(f.lineSpacing);
    w.u16(f.fontWidth).u16(f.fontHeight).u8(f.horizontal).u8(f.vertical);
    write_rgba(w, f.charColor);
    write_rgba(w, f.gradColor);
    w.u8(f.connect).u8(0).u8(0).u8(0).u16(f.bufferSize);
    w.u16(uint16_t(f.length < 0 ? f.text.size() : size_t(f.length))).bytes(f.text);
    return finish_block(w, size);
}

// WIN1: kind, size, a PAN1 form, field count (14 to 17), u16 contents x, y,
// width, height, four 'TIMG' references (corners), a 'TLUT' reference, mirror
// flags, four contents colours, then the contents 'TIMG' reference, black and
// white as the count asks, padded to 4.
struct Win1Fields {
    Pan1Fields pane;
    uint8_t count = 17;
    uint16_t contents[4] = {0, 0, 0, 0};
    std::array<std::string, 4> corners; // empty: no reference
    std::string palette, contentsImage;
    uint8_t mirror = 0;
    std::array<Rgba, 4> colors = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}};
    Rgba black = {0, 0, 0, 0}, white = {255, 255, 255, 255};
};

inline std::vector<uint8_t> write_win1(Win1Fields f, int64_t size = -1) {
    BeWriter w;
    f.pane.kind = "WIN1";
    w.tag("WIN1").u32(0);
    write_pan1_fields(w, f.pane);
    w.u8(f.count);
    for (uint16_t v : f.contents) w.u16(v);
    const auto ref = [&w](const std::string& name) { write_reference(w, name.empty() ? 0 : 2, name); };
    for (const std::string& c : f.corners) ref(c);
    ref(f.palette);
    w.u8(f.mirror);
    for (const Rgba& c : f.colors) write_rgba(w, c);
    if (f.count != 14) ref(f.contentsImage);
    if (f.count != 14 && f.count != 15) write_rgba(w, f.black);
    if (f.count != 14 && f.count != 15 && f.count != 16) write_rgba(w, f.white);
    w.align(4);
    return finish_block(w, size);
}

// WIN2: kind, size, a whole PAN2 block, then 64 bytes: 16 unused, four u16
// frame materials, mirror flags, an unused byte, u16 contents x, y, width,
// height, u16 visibility animation, u16 contents material, u16 unused, four
// u16 contents vertex colour animations and four contents colours.
struct Win2Fields {
    Pan2Fields pane;
    std::array<uint16_t, 4> frame = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    uint8_t mirror = 0;
    uint16_t contents[4] = {0, 0, 0, 0};
    uint16_t visibilityAnm = 0xFFFF, contentsMaterial = 0xFFFF;
    std::array<uint16_t, 4> vertexColorAnm = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::array<Rgba, 4> colors = {
        {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}};
};

inline std::vector<uint8_t> write_win2(const Win2Fields& f, int64_t size = -1) {
    BeWriter w;
    w.tag("WIN2").u32(0);
    const std::vector<uint8_t> pane = write_pan2(f.pane);
    w.bytes(pane.data(), pane.size());
    for (int i = 0; i < 16; ++i) w.u8(0);
    for (uint16_t m : f.frame) w.u16(m);
    w.u8(f.mirror).u8(0);
    for (uint16_t v : f.contents) w.u16(v);
    w.u16(f.visibilityAnm).u16(f.contentsMaterial).u16(0);
    for (uint16_t a : f.vertexColorAnm) w.u16(a);
    for (const Rgba& c : f.colors) write_rgba(w, c);
    return finish_block(w, size);
}

// A plain PAN2 pane at (x, y) of the given size, and a text box of 240 x 24
// in light grey with no text: the shapes most sample screens are made of.
inline std::vector<uint8_t> plain_pane(const std::string& tag, float x, float y, float w = 8, float h = 8) {
    Pan2Fields f;
    f.tag = tag;
    f.x = x, f.y = y, f.width = w, f.height = h;
    return write_pan2(f);
}

inline std::vector<uint8_t> plain_text(const std::string& tag, float x, float y, uint64_t userInfo = 0) {
    Tbx2Fields f;
    f.pane.tag = tag;
    f.pane.userInfo = userInfo;
    f.pane.x = x, f.pane.y = y, f.pane.width = 240, f.pane.height = 24;
    f.charColor = f.gradColor = {240, 240, 240, 255};
    f.text = "";
    return write_tbx2(f);
}

// A pane's user info holding a word, its first letter in the highest byte:
// how a layout names the message a text box shows ("4800_00").
inline uint64_t user_info_word(std::string_view word) {
    uint64_t info = 0;
    for (char c : word) info = (info << 8) | uint8_t(c);
    return info;
}

} // namespace zbtest
