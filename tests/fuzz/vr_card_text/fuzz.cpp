// Fuzz harness for the card text: any bytes as a UTF-8 text, walked code
// point by code point, measured, wrapped, laid out as a note and drawn onto
// a small canvas, with the tree's TrueType card font or (the first byte's
// top bit) the built-in bitmap font. The first byte also picks the size and
// the width.
#include <cmath>
#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/card_text.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > 2048) return 0;
    static const bool trueType = bw_comfort_load_card_font(ZB_CARD_FONT_FILE);
    static const CardFont bitmapFont; // never loaded: the bitmap font
    const CardFontOverride font((data[0] & 0x80) || !trueType ? &bitmapFont : nullptr);
    const float textSize = float(data[0] % 60 + 1);
    const float width = float(data[0] * 3 % 700);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t points = 0;
    for (const char* p = text.c_str(); *p; ++points) {
        const char* before = p;
        bw_comfort_utf8_next(p);
        if (p <= before || p - before > 3) __builtin_trap();
    }
    const float measured = bw_comfort_measure_text(text.c_str(), textSize, 1.0f);
    if (!std::isfinite(measured) || measured < 0.0f) __builtin_trap();
    (void)bw_comfort_wrap_text(text, textSize, width);
    (void)bw_comfort_layout_note(text);
    CardCanvas canvas(64, 32);
    const float end = bw_comfort_draw_text(canvas, text.c_str(), float(data[0] % 40) - 20.0f, 24.0f, textSize,
                                           {1, 1, 1, 1}, 0.0f, 1.6f);
    if (!(end >= float(data[0] % 40) - 20.0f)) __builtin_trap();
    return 0;
}
