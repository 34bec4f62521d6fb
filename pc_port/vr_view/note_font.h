// The note panel's built-in bitmap font (note_font.cpp).
#pragma once

#include <cstdint>

#include "pc_port/vr_view/cutscene.h"

// 192 x 96 coverage bytes: ASCII 32..127 in cells of 12 x 16, the glyph of
// character c at column (c mod 16)·12, row (c div 16 − 2)·16.
const uint8_t* bw_view_note_builtin_font();
