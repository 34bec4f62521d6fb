// Shared by the font fuzz harnesses and their seed programs: what a harness
// does with a font that loaded, and the seed fonts in both byte orders.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "QSystem/QUtility/QUTResFont.h"
#include "tests/support/font_writer.h"

namespace zbtest {

// Asks a loaded font every question and draws through every glyph path:
// codes around each map block's range, the widths, sheets and quads.
inline void exerciseFont(QUTResFont& font, const uint8_t* text, size_t textSize) {
    volatile int sink = 0;
    sink = sink + font.getAscent() + font.getDescent() + font.getLeading() + font.getWidth() + font.getHeight() +
           font.getCellWidth() + font.getCellHeight() + font.getEncoding();
    uint8_t pair[2];
    const int codes[] = {0, 1, 0x20, 0x41, 0x7E, 0x7F, 0xFF, 0x100, 0x8140, 0x8260, 0x889F, 0x9872, 0xFFFF};
    for (int code : codes) {
        sink = sink + font.getGlyphIndex(code);
        font.getGlyphWidth(code, pair);
        sink = sink + font.drawGlyph(1.0f, 2.0f, 12.0f, 12.0f, code, (code & 1) != 0);
    }
    for (int glyph = 0; glyph < 600; glyph += 7) font.loadGlyphSheet(glyph, glyph & 7);
    font.setDrawState();
    font.setDrawStateBlend(GXColor{1, 2, 3, 4}, GXColor{5, 6, 7, 8});
    char line[64] = {};
    std::memcpy(line, text, textSize < sizeof line - 1 ? textSize : sizeof line - 1);
    sink = sink + font.drawString(0.0f, 10.0f, 8.0f, 8.0f, line, -1, false);
    sink = sink + font.drawString(0.0f, 10.0f, 8.0f, 8.0f, line, int(sizeof line - 1), true);
    for (int b = 0; b < 256; b += 17) sink = sink + font.isLeadByte(b);
    (void)sink;
}

// Seed fonts: one-byte with two sheets, Shift_JIS with every map kind, and a
// cache-friendly one with 32-byte blocks.
inline std::vector<std::vector<uint8_t>> seedFonts(bool host_order) {
    std::vector<std::vector<uint8_t>> out;
    FontWriter::Sheets s;
    s.first = 0;
    s.last = 7;
    s.cell_width = 4;
    s.cell_height = 4;
    s.sheet_size = 32;
    s.columns = 2;
    s.rows = 2;
    s.images = {std::vector<uint8_t>(32, 0x11), std::vector<uint8_t>(32, 0x22)};
    out.push_back(FontWriter(host_order)
                      .inf1(0, 6, 2, 5, 9, 7)
                      .wid1(0, {{1, 4}, {2, 3}, {0, 5}})
                      .gly1(s)
                      .map1(0, 'A', 'H', {})
                      .build());
    out.push_back(FontWriter(host_order)
                      .inf1(2, 10, 2, 12, 12, 3)
                      .gly1(s)
                      .map1(1, 0x889F, 0x9872, {5})
                      .map1(2, 0x8140, 0x8143, {0, 1, 2, 3})
                      .map1_counted(3, 0x8150, 0x81FF, 3, {0x8150, 1, 0x8160, 2, 0x8170, 6})
                      .map1(0, 0x8260, 0x8279, {})
                      .build());
    FontWriter cache(host_order);
    cache.block_align(32).inf1(0, 4, 0, 8, 4, 0).wid1(0, {{0, 8}, {0, 8}});
    s.columns = 1;
    s.rows = 2;
    s.last = 5;
    s.images.push_back(std::vector<uint8_t>(32, 0x33));
    cache.gly1(s).map1(0, 'A', 'F', {});
    out.push_back(cache.build());
    return out;
}

} // namespace zbtest
