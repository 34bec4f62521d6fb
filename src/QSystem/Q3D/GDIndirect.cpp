/*
 * Packs the indirect texture matrices, coordinate scales and stage orders into BP register words.
 * Each setter reserves room in the display list, then writes complete registers.
 */
#include "QSystem/Q3D/GDIndirect.h"

#include "QSystem/Q3D/GDBase.h"

namespace {

constexpr uint8_t kIndOrderReg = 0x27;
constexpr uint8_t kIndMaskReg = 0x0F;

// Three groups of ids share the same three slots: 2, 6 and 10 all give slot 1. Other ids fall back
// to slot 0.
uint32_t matrixSlot(uint32_t id) {
    bool valid = (id >= 1 && id <= 3) || (id >= 5 && id <= 7) || (id >= 9 && id <= 11);
    return valid ? (id - 1) % 4 : 0;
}

uint32_t element(float v) { return uint32_t(GDTruncToS32(v * 1024.0f)) & 0x7FF; }

} // namespace

void GDSetIndTexMatrix(uint32_t matrixId, const float matrix[2][3], int8_t scaleExp) {
    GDCheckRoom(15);
    uint32_t m = matrixSlot(matrixId);
    // The biased exponent is split over the three column registers, two bits each, lowest first:
    // exponent 0 gives 17, sent as 1, 0, 1.
    uint32_t scale = uint32_t(scaleExp + 17);
    for (uint32_t c = 0; c < 3; c++) {
        uint32_t v = element(matrix[0][c]) | element(matrix[1][c]) << 11 | ((scale >> (2 * c)) & 3) << 22;
        GDWriteBPReg(uint8_t(6 + 3 * m + c), v);
    }
}

void GDSetIndTexCoordScale(uint32_t evenStage, uint8_t sScale0, uint8_t tScale0, uint8_t sScale1, uint8_t tScale1) {
    GDCheckRoom(5);
    uint32_t v = uint32_t(sScale0 & 15) | uint32_t(tScale0 & 15) << 4 | uint32_t(sScale1 & 15) << 8 |
                 uint32_t(tScale1 & 15) << 12;
    GDWriteBPReg(uint8_t(0x25 + evenStage / 2), v);
}

void GDSetIndTexOrder(uint32_t stageCount, uint32_t coord0, uint32_t map0, uint32_t coord1, uint32_t map1,
                      uint32_t coord2, uint32_t map2, uint32_t coord3, uint32_t map3) {
    GDCheckRoom(10);
    const uint32_t coords[4] = {coord0, coord1, coord2, coord3};
    const uint32_t maps[4] = {map0, map1, map2, map3};
    uint32_t order = 0;
    uint32_t mask = 0;
    for (uint32_t k = 0; k < 4; k++) {
        order |= (maps[k] & 7) << (6 * k) | (coords[k] & 7) << (6 * k + 3);
        // All four orders are written, but only maps of stages in use enter the mask: two stages
        // with maps 0 and 3 give 0x09.
        if (k < stageCount) mask |= 1u << (maps[k] & 7);
    }
    GDWriteBPReg(kIndOrderReg, order);
    GDWriteBPReg(kIndMaskReg, mask);
}
