// Display-list commands of the TEV unit. Each checks its own room.
#pragma once

#include <cstdint>

#include "QSystem/Q3D/Q3DTypes.h"

// BP 0x28 + stage / 2: coordinate, map and colour channel of an even stage
// and the next. A map of 255 (or with bit 0x100) disables the texture. 5 bytes.
void GDSetTevOrder(uint32_t evenStage, uint32_t coord0, uint32_t map0, uint32_t channel0, uint32_t coord1,
                   uint32_t map1, uint32_t channel1);
// BP 0xE0 + 2 id and 0xE1 + 2 id with the konst bit. 10 bytes.
void GDSetTevKonstColor(uint32_t id, GXColor color);
// BP 0xE0 + 2 id once and 0xE1 + 2 id three times. 20 bytes.
void GDSetTevColorSigned(uint32_t id, GXColorS10 color);
