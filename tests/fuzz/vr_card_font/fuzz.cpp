// Fuzz harness for the card font's checked opener: every input is a font
// file; one the opener takes must then give its metrics, the glyph look-ups
// and the glyph boxes the card text reads without a read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pc_port/vr_cards/card_font.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    // A copy of exactly the input's size, so a read past it is seen.
    const std::vector<uint8_t> bytes(data, data + size);
    stbtt_fontinfo info{};
    if (!bw_comfort_open_font_checked(bytes.data(), bytes.size(), info)) return 0;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    for (int code : {int('H'), int('a'), int('?'), int('-'), 0xB7, 0xE9, 0x2014}) {
        const int glyph = stbtt_FindGlyphIndex(&info, code);
        if (glyph >= info.numGlyphs) continue; // the text painters treat it as missing
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
        stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1);
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    }
    return 0;
}
