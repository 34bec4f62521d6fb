/*
 * Packs texture state into BP words: coordinate scales, filtering, image size and address, and
 * palettes. Most setters pick the register for a texture map through GDTexMapRegister and fill it
 * with a word from a helper. Image and palette addresses are converted from host pointers and
 * stored in units of 32 bytes, except in the raw form, which takes the finished value.
 */
#include "QSystem/Q3D/GDTexture.h"

#include "QSystem/Q3D/GDBase.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace {

constexpr uint32_t kPaletteMemoryBase = 0x80000;
// BP 0x0F after a palette load.
constexpr uint8_t kTlutSyncReg = 0x0F;
constexpr uint8_t kTlutSourceReg = 0x64;
constexpr uint8_t kTlutLoadReg = 0x65;

// The scale is stored less one: 64 becomes 63, and 0 wraps to 0xFFFF.
uint32_t coordScaleValue(uint16_t scale, uint8_t rangeBias, uint8_t cylWrap) {
    return uint32_t(uint16_t(scale - 1)) | uint32_t(rangeBias & 1) << 16 | uint32_t(cylWrap & 1) << 17;
}

// Minification filters 0-5 as the lookup register codes them; anything else
// reads as filter 0.
uint32_t minFilterCode(uint32_t filter) {
    constexpr uint32_t kCodes[6] = {0, 4, 1, 5, 2, 6};
    return filter < 6 ? kCodes[filter] : 0;
}

uint32_t lookupWord0(uint32_t wrapS, uint32_t wrapT, uint32_t minFilter, uint32_t magFilter, float lodBias,
                     uint8_t biasClamp, uint8_t edgeLod, uint32_t maxAniso) {
    uint32_t w = (wrapS & 3) | (wrapT & 3) << 2;
    if (magFilter == 1) w |= 1u << 4;
    w |= minFilterCode(minFilter) << 5;
    // The bit is inverted: it is set when edgeLod is 0.
    if (edgeLod == 0) w |= 1u << 8;
    // Signed eight-bit bias in steps of 1/32: -0.5 becomes -16, stored as 0xF0.
    w |= (uint32_t(GDTruncToS32(lodBias * 32.0f)) & 0xFF) << 9;
    w |= (maxAniso & 3) << 19;
    w |= uint32_t(biasClamp & 1) << 21;
    return w;
}

// Both limits are in steps of 1/16: 0 and 1.5 give 24 << 8 = 0x1800.
uint32_t lookupWord1(float minLod, float maxLod) {
    return (uint32_t(GDTruncToS32(minLod * 16.0f)) & 0xFF) | (uint32_t(GDTruncToS32(maxLod * 16.0f)) & 0xFF) << 8;
}

// Palette memory is addressed in 512-byte steps from its base: 0x80200 is slot 1. Lower bits of
// the address are lost.
uint32_t paletteSlot(uint32_t tmemAddress) { return ((tmemAddress - kPaletteMemoryBase) >> 9) & 0x3FF; }

} // namespace

void GDSetTexCoordScale(uint32_t coord, uint16_t sScale, uint8_t sRangeBias, uint8_t sCylWrap, uint16_t tScale,
                        uint8_t tRangeBias, uint8_t tCylWrap) {
    GDCheckRoom(15);
    // Each coordinate owns two registers, S then T: coordinate 3 uses 0x36 and 0x37.
    uint8_t reg = uint8_t(0x30 + 2 * coord);
    GDWriteBPMask(0x03FFFF);
    GDWriteBPReg(reg, coordScaleValue(sScale, sRangeBias, sCylWrap));
    GDWriteBPReg(uint8_t(reg + 1), coordScaleValue(tScale, tRangeBias, tCylWrap));
}

void GDSetTexLookupMode(uint32_t map, uint32_t wrapS, uint32_t wrapT, uint32_t minFilter, uint32_t magFilter,
                        float minLod, float maxLod, float lodBias, uint8_t biasClamp, uint8_t edgeLod,
                        uint32_t maxAniso) {
    GDWriteBPReg(GDTexMapRegister(GD_TEX_LOOKUP0, map),
                 lookupWord0(wrapS, wrapT, minFilter, magFilter, lodBias, biasClamp, edgeLod, maxAniso));
    GDWriteBPReg(GDTexMapRegister(GD_TEX_LOOKUP1, map), lookupWord1(minLod, maxLod));
}

void GDSetTexImageAttr(uint32_t map, uint16_t width, uint16_t height, uint32_t format) {
    // Sizes are stored less one, so 1024 still fits the ten bits as 0x3FF.
    uint32_t v = uint32_t(width - 1) & 0x3FF;
    v |= (uint32_t(height - 1) & 0x3FF) << 10;
    v |= (format & 15) << 20;
    GDWriteBPReg(GDTexMapRegister(GD_TEX_IMAGE_ATTR, map), v);
}

void GDSetTexImagePointer(uint32_t map, const void* image) {
    // The shift drops the low five bits, so the image must start on a 32-byte boundary.
    GDWriteBPReg(GDTexMapRegister(GD_TEX_IMAGE_ADDR, map), pc_host_to_vt_phys(image) >> 5);
}

void GDSetTexImagePointerRaw(uint32_t map, uint32_t value) {
    GDCheckRoom(5);
    // The register number takes the top byte, so the value has to fit in 24 bits.
    GDWriteBPCmd((uint32_t(GDTexMapRegister(GD_TEX_IMAGE_ADDR, map)) << 24) | value);
}

void GDSetTexTlut(uint32_t map, uint32_t tmemAddress, uint32_t format) {
    GDWriteBPReg(GDTexMapRegister(GD_TEX_PALETTE, map), paletteSlot(tmemAddress) | (format & 3) << 10);
}

void GDLoadTlut(const void* palette, uint32_t tmemAddress, uint32_t size) {
    GDWriteBPMask(0xFFFF00);
    GDWriteBPReg(kTlutSyncReg, 0);
    // The source address must be in place first, because the write to the load register starts the
    // copy. Palette data needs 32-byte alignment, as the shift drops the low bits.
    GDWriteBPReg(kTlutSourceReg, pc_host_to_vt_phys(palette) >> 5);
    GDWriteBPReg(kTlutLoadReg, paletteSlot(tmemAddress) | size << 10);
    GDWriteBPMask(0xFFFF00);
    GDWriteBPReg(kTlutSyncReg, 0);
}
