/*
 * Packs TEV stage orders and colour registers into BP words. Stages are written in pairs, two to a
 * register, and each colour takes two registers; constant and signed colours share register
 * numbers and differ by a flag bit.
 */
#include "QSystem/Q3D/GDTev.h"

#include "QSystem/Q3D/GDBase.h"

namespace {

// Colour channel ids by their low four bits to the order register's codes.
constexpr uint32_t kChannelCode[16] = {0, 1, 0, 1, 0, 1, 7, 5, 6, 0, 0, 0, 0, 0, 0, 7};

// Twelve bits for one stage. A coordinate of 8 or more leaves its field 0; map 0xFF or the 0x100
// flag leaves the texture off. Coordinate 1, map 2, channel 4 give 2 | 8 | 0x40 = 0x4A.
uint32_t stageOrder(uint32_t coord, uint32_t map, uint32_t channel) {
    uint32_t v = map & 7;
    if (coord < 8) v |= coord << 3;
    if (map != 0xFF && (map & 0x100) == 0) v |= 1u << 6;
    v |= kChannelCode[channel & 15] << 7;
    return v;
}

uint8_t colorRegister(uint32_t id, uint32_t half) { return uint8_t(0xE0 + 2 * id + half); }

} // namespace

void GDSetTevOrder(uint32_t evenStage, uint32_t coord0, uint32_t map0, uint32_t channel0, uint32_t coord1,
                   uint32_t map1, uint32_t channel1) {
    GDCheckRoom(5);
    uint32_t v = stageOrder(coord0, map0, channel0) | stageOrder(coord1, map1, channel1) << 12;
    GDWriteBPReg(uint8_t(0x28 + evenStage / 2), v);
}

void GDSetTevKonstColor(uint32_t id, GXColor color) {
    GDCheckRoom(10);
    // Bit 23 sends the value to the constant colour; GDSetTevColorSigned leaves it clear.
    constexpr uint32_t kKonst = 1u << 23;
    GDWriteBPReg(colorRegister(id, 0), uint32_t(color.r) | uint32_t(color.a) << 12 | kKonst);
    GDWriteBPReg(colorRegister(id, 1), uint32_t(color.b) | uint32_t(color.g) << 12 | kKonst);
}

void GDSetTevColorSigned(uint32_t id, GXColorS10 color) {
    GDCheckRoom(20);
    // The masks keep eleven-bit two's complement, so -1 becomes 0x7FF without spilling into the
    // neighbouring field.
    uint32_t first = (uint32_t(color.r) & 0x7FF) | (uint32_t(color.a) & 0x7FF) << 12;
    uint32_t second = (uint32_t(color.b) & 0x7FF) | (uint32_t(color.g) & 0x7FF) << 12;
    GDWriteBPReg(colorRegister(id, 0), first);
    // The second register goes in three times in a row.
    for (int i = 0; i < 3; i++) GDWriteBPReg(colorRegister(id, 1), second);
}
