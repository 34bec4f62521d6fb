#include "QSystem/Q3D/GDPixel.h"

#include <cmath>
#include <cstring>

#include "QSystem/Q3D/GDBase.h"

namespace {

struct FogParams {
    float a = 0.0f;
    float b = 0.5f;
    int shift = 1;
    float c = 0.0f;
};

// The fog curve's parameters, b normalised into [0.5, 1] by the shift.
FogParams fogParams(float start, float end, float nearZ, float farZ) {
    FogParams p;
    if (farZ == nearZ || end == start) return p;
    p.a = nearZ * farZ / ((farZ - nearZ) * (end - start));
    p.b = farZ / (farZ - nearZ);
    p.c = start / (end - start);
    // Ranges with an infinite or not-a-number end give a b that no shift
    // normalises: such a fog takes the flat form.
    if (!std::isfinite(p.b)) return FogParams{};
    while (p.b > 1.0f) {
        p.b *= 0.5f;
        p.shift++;
    }
    while (p.b > 0.0f && p.b < 0.5f) {
        p.b *= 2.0f;
        p.shift--;
    }
    return p;
}

uint32_t floatBits(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

} // namespace

void GDSetFog(uint32_t type, float start, float end, float nearZ, float farZ, GXColor color) {
    FogParams p = fogParams(start, end, nearZ, farZ);
    float a = p.a / std::ldexp(1.0f, p.shift); // divided by the float value of 1 << shift
    GDWriteBPReg(0xEE, floatBits(a) >> 12);
    GDWriteBPReg(0xEF, uint32_t(GDTruncToS32(p.b * 8388638.0f)));
    GDWriteBPReg(0xF0, uint32_t(p.shift));
    GDWriteBPReg(0xF1, (floatBits(p.c) >> 12 & 0xFFFFF) | (type & 7) << 21);
    GDWriteBPReg(0xF2, uint32_t(color.r) << 16 | uint32_t(color.g) << 8 | color.b);
}

void GDSetFogRangeAdjust(uint8_t enable, uint16_t center, const uint16_t table[10]) {
    if (enable) {
        for (int k = 0; k < 5; k++) {
            uint32_t v = (table[2 * k] & 0xFFFu) | (table[2 * k + 1] & 0xFFFu) << 12;
            GDWriteBPReg(uint8_t(0xE9 + k), v);
        }
    }
    GDWriteBPReg(0xE8, ((uint32_t(center) + 342) & 0x3FF) | uint32_t(enable ? 1 : 0) << 10);
}
