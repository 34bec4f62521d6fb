// Small value helpers shared by the display-list writer and the material
// blocks. Colours are the graphics API's: GXColor (8-bit RGBA, written into
// lists red first) and GXColorS10 (a TEV colour register's signed
// components).
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

// The four characters of a kind code packed into a number, first character
// most significant.
constexpr uint32_t Q3DKindCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}
