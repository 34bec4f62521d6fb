// Display-list commands of the texture units: coordinate scales, lookup
// modes, image attributes and addresses, palettes.
//
// Per texture map the BP registers are a base plus the map for maps 0-3 and
// the base + 0x20 + (map - 4) for maps 4-7:
//   lookup mode 0 0x80, lookup mode 1 0x84, image attributes 0x88,
//   even cache region 0x8C, odd cache region 0x90, image address 0x94,
//   palette 0x98.
//
// GDSetTexCoordScale and GDSetTexImagePointerRaw check their room; the image,
// lookup and palette commands leave it to their caller's group check
// (20 bytes for a texture, 35 more for its palette).
#pragma once

#include <cstdint>

inline constexpr uint8_t GD_TEX_LOOKUP0 = 0x80;
inline constexpr uint8_t GD_TEX_LOOKUP1 = 0x84;
inline constexpr uint8_t GD_TEX_IMAGE_ATTR = 0x88;
inline constexpr uint8_t GD_TEX_CACHE_EVEN = 0x8C;
inline constexpr uint8_t GD_TEX_CACHE_ODD = 0x90;
inline constexpr uint8_t GD_TEX_IMAGE_ADDR = 0x94;
inline constexpr uint8_t GD_TEX_PALETTE = 0x98;

// The register of `map` (0-7) in the bank that starts at `base`.
constexpr uint8_t GDTexMapRegister(uint8_t base, uint32_t map) {
    map &= 7;
    return uint8_t(map < 4 ? base + map : base + 0x20 + (map - 4));
}

// BP mask, then BP 0x30 + 2c and 0x31 + 2c (the register number wraps at
// 256, so a coordinate of 255 lands on 0x2E and 0x2F). 15 bytes.
void GDSetTexCoordScale(uint32_t coord, uint16_t sScale, uint8_t sRangeBias, uint8_t sCylWrap, uint16_t tScale,
                        uint8_t tRangeBias, uint8_t tCylWrap);
// Lookup mode 0 and lookup mode 1 of the map. 10 bytes.
void GDSetTexLookupMode(uint32_t map, uint32_t wrapS, uint32_t wrapT, uint32_t minFilter, uint32_t magFilter,
                        float minLod, float maxLod, float lodBias, uint8_t biasClamp, uint8_t edgeLod,
                        uint32_t maxAniso);
void GDSetTexImageAttr(uint32_t map, uint16_t width, uint16_t height, uint32_t format);
// The image address register from the pointer's console physical address.
void GDSetTexImagePointer(uint32_t map, const void* image);
// The image address register word of the map OR `value` (5 bytes, checked).
void GDSetTexImagePointerRaw(uint32_t map, uint32_t value);
void GDSetTexTlut(uint32_t map, uint32_t tmemAddress, uint32_t format);
// Six BP loads (30 bytes) that load `size` palette blocks from `palette`
// into texture memory at `tmemAddress`.
void GDLoadTlut(const void* palette, uint32_t tmemAddress, uint32_t size);
