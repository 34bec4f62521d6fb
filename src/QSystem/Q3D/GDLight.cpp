/*
 * Writes light parameters to XF registers and builds the words that describe texture coordinate
 * generators. The light setters turn a one-bit light mask into a register block and send a header
 * followed by its values. Generator words combine bits chosen by the source with bits chosen by
 * the function.
 */
#include "QSystem/Q3D/GDLight.h"

#include <initializer_list>

#include "QSystem/Q3D/GDBase.h"

namespace {

constexpr uint16_t kLightBase = 0x0600;

// Lights lie 16 registers apart: mask 4 is light 2, so its colour (part 3) is at 0x0623.
uint16_t lightRegister(uint32_t lightMask, uint16_t part) {
    return uint16_t(kLightBase + 16 * GDLightIndex(lightMask) + part);
}

void writeThreeFloats(uint16_t address, float x, float y, float z) {
    // The header announces how many values follow, so the count must match the writes after it.
    GDWriteXFCmdHdr(address, 3);
    GDWrite_f32(x);
    GDWrite_f32(y);
    GDWrite_f32(z);
}

// Bits of a generator word taken from its source.
uint32_t sourceBits(uint32_t source) {
    uint32_t form = source <= 3 ? 1 : 0;
    uint32_t row;
    uint32_t emboss = 5;
    if (source <= 3) {
        // Row 2 is left out because colours use it.
        constexpr uint32_t kRows[4] = {0, 1, 3, 4};
        row = kRows[source];
    } else if (source <= 11) {
        row = source + 1; // texture coordinates 0-7 read rows 5-12
    } else if (source <= 18) {
        row = 5;
        // Sources 12-18 name an earlier coordinate, 0-6, to emboss; the other sources carry the
        // filler 5.
        emboss = source - 12;
    } else {
        row = 2; // colours
    }
    return form << 2 | row << 7 | emboss << 12;
}

} // namespace

// The highest set bit decides: 0x80 gives 7, and 6 gives 2. Zero and masks above 255 give 0.
uint32_t GDLightIndex(uint32_t lightMask) {
    if (lightMask == 0 || lightMask > 255) return 0;
    uint32_t index = 0;
    while (lightMask >>= 1) index++;
    return index;
}

void GDSetLightAttenuation(uint32_t lightMask, float a0, float a1, float a2, float k0, float k1, float k2) {
    GDWriteXFCmdHdr(lightRegister(lightMask, 4), 6);
    for (float v : {a0, a1, a2, k0, k1, k2}) GDWrite_f32(v);
}

void GDSetLightColor(uint32_t lightMask, GXColor color) {
    GDWriteXFCmd(lightRegister(lightMask, 3),
                 uint32_t(color.r) << 24 | uint32_t(color.g) << 16 | uint32_t(color.b) << 8 | color.a);
}

void GDSetLightPosition(uint32_t lightMask, float x, float y, float z) {
    writeThreeFloats(lightRegister(lightMask, 10), x, y, z);
}

void GDSetLightDirection(uint32_t lightMask, float x, float y, float z) {
    writeThreeFloats(lightRegister(lightMask, 13), x, y, z);
}

uint32_t GDTexCoordGenWord(uint32_t func, uint32_t source) {
    // Sources above 20 get the same word as source 4: row 5 and emboss 5 make 0x280 | 0x5000.
    // Function 1 adds nothing to the source bits.
    uint32_t w = source > 20 ? 0x5280 : sourceBits(source);
    if (func == 0) {
        w |= 0x2; // three-component output
    } else if (func >= 2 && func <= 9) {
        w |= 0x10 | (func - 2) << 15; // emboss with light func - 2
    } else if (func == 10) {
        w |= (source == 19) ? 0x20 : 0x30; // colour strip
    }
    return w;
}

void GDWriteTexCoordGenWord(uint32_t func, uint32_t source) { GDWrite_u32(GDTexCoordGenWord(func, source)); }
