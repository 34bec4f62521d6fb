// Fuzz harness for the card font's checked opener: every input is a font
// file; one the opener takes must then give its metrics, the glyph look-ups,
// the glyph boxes, the kerning and the glyph pictures the card text reads
// without a read out of bounds.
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
    const float scale = ascent - descent > 0 ? 24.0f / float(ascent - descent) : 0.01f;
    std::vector<unsigned char> picture;
    int previous = 0;
    for (int code : {int('H'), int('a'), int('V'), int('?'), int('-'), 0xB7, 0xE9, 0x2014}) {
        int glyph = stbtt_FindGlyphIndex(&info, code);
        if (glyph >= info.numGlyphs) glyph = 0; // the text painters treat it as missing
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
        stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1);
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        if (previous) (void)stbtt_GetGlyphKernAdvance(&info, previous, glyph);
        previous = glyph;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.25f, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w <= 0 || h <= 0 || w > 256 || h > 256) continue; // a card line's glyphs are far smaller
        picture.assign(size_t(w) * h, 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, picture.data(), w, h, w, scale, scale, 0.25f, 0.0f, glyph);
    }
    return 0;
}
