// Display-list commands of the fog unit. They leave the room check to their
// caller (the pixel-engine blocks check 55 bytes for both).
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

// BP 0xEE-0xF2: fog type, range and colour (25 bytes).
void GDSetFog(uint32_t type, float start, float end, float nearZ, float farZ, GXColor color);
// BP 0xE9-0xED with the ten-entry table when enabled, then BP 0xE8 (30 or 5 bytes).
void GDSetFogRangeAdjust(uint8_t enable, uint16_t center, const uint16_t table[10]);
