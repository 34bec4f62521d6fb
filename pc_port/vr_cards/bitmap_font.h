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
