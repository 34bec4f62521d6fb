// Small value helpers shared by the display-list writer and the material
// blocks. Colours are the graphics API's: GXColor (8-bit RGBA, written into
// lists red first) and GXColorS10 (a TEV colour register's signed
// components).
#pragma once

#include <cstdint>
#include <cstring>

#include "pc_port/gx/gx.h"

// The four characters of a kind code packed into a number, first character
// most significant.
constexpr uint32_t Q3DKindCode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint32_t(uint8_t(code[3]));
}

// Host-order values of a converted file buffer, at any alignment.
inline uint16_t Q3DRead16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline uint32_t Q3DRead32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float Q3DReadF32(const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
