// The built-in 12 x 16 bitmap font of the VR layer's text (bitmap_font.cpp):
// 192 x 96 coverage bytes, 0 empty to 255 full, ASCII 32..127 in six rows of
// sixteen cells; the glyph of character c starts at column (c mod 16)·12 and
// row (c div 16 − 2)·16. Rows 0 to 11 of a cell lie above the baseline
// (capitals over rows 2 to 11), rows 12 to 15 below it. Only 33..126 have ink.
#pragma once

#include <cstdint>

inline constexpr int kBitmapFontBytes = 192 * 96;

// Built once, thread-safe, read-only for the program's life.
const uint8_t* bw_comfort_bitmap_font_atlas();

// Character c's coverage (0..1) at point (u, v) of its 12 x 16 cell in an
// atlas of this layout: the bilinear blend of the four font pixels around
// the point, pixels outside the cell counting as 0.
float bw_bitmap_font_coverage(const uint8_t* atlas, int c, float u, float v);

// Paints colour (r, g, b) at opacity a over one RGBA float pixel of a card
// canvas: the colour blended in, the alpha gathering the opacity.
inline void bw_card_blend(float* px, float r, float g, float b, float a) {
    px[0] = px[0] * (1.0f - a) + r * a;
    px[1] = px[1] * (1.0f - a) + g * a;
    px[2] = px[2] * (1.0f - a) + b * a;
    px[3] = px[3] * (1.0f - a) + a;
}

// A canvas value (held to 0..1) as a byte, halves rounded up: what
// lroundf(v * 255) gives, without the library call a value (a card is a
// million of them). The sum is made in double, where it is exact, so no
// value just under a half rounds up; NaN comes out 0.
inline uint8_t bw_card_byte(float v) {
    const float held = v >= 1.0f ? 1.0f : v > 0.0f ? v : 0.0f;
    return uint8_t(int32_t(double(held * 255.0f) + 0.5));
}
