// Small value records shared by the display-list writer and the material
// blocks.
#pragma once

#include <cstdint>

// An 8-bit RGBA colour, written into lists red first.
struct Q3DColor {
    uint8_t r, g, b, a;
};

// A TEV colour register value: four signed components.
struct Q3DColorS16 {
    int16_t r, g, b, a;
};

// The four characters of a kind code packed into a number, first character
// most significant.
constexpr uint32_t Q3DKindCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}
