/*
 * Sends matrices and texture cache regions straight to the GX FIFO as XF and BP commands. Each
 * matrix load announces its number of floats in the header and must then send exactly that many,
 * or the commands after it are misread.
 */
#include "QSystem/Q3D/Q3DFifo.h"

#include <cstring>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/GDTexture.h"
#include "pc_port/gx/gx.h"

namespace {

void fifoFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    GXWriteFifoU32(bits);
}

void fifoXFHeader(uint16_t address, uint16_t count) {
    GXWriteFifoU8(GD_XF_LOAD);
    // The command stores the count minus one, so 12 floats are announced as 11.
    GXWriteFifoU16(uint16_t(count - 1));
    GXWriteFifoU16(address);
}

void fifoBP(uint8_t reg, uint32_t value) {
    GXWriteFifoU8(GD_BP_LOAD);
    // The register number fills the top byte; the mask stops a large value from changing it.
    GXWriteFifoU32(uint32_t(reg) << 24 | (value & 0xFFFFFFu));
}

// Rows of three from a 3x4 or a 3x3 matrix, each followed by `pad` zeros.
template <int Cols>
void fifoRows3(const float (*m)[Cols], int pad) {
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) fifoFloat(m[r][c]);
        // A pad of 1 turns three rows of three into the 12 floats of a position matrix with zero
        // translation.
        for (int k = 0; k < pad; k++) fifoFloat(0.0f);
    }
}

uint32_t cacheRegionWord(uint32_t address, uint32_t sizeCode) {
    // Codes 0, 1 and 2 become 3, 4 and 5, used for both width and height. Address 0x80000 with
    // code 0 gives 0x4000 | 0x18000 | 0xC0000 = 0xDC000.
    uint32_t size = (sizeCode + 3) & 7;
    return ((address >> 5) & 0x7FFF) | size << 15 | size << 18;
}

} // namespace

void Q3DFifoLoadPositionMatrix(const pc_mtx34 m, uint32_t slot) {
    // A slot is one row of four floats, so a matrix covers three slots.
    fifoXFHeader(uint16_t(4 * slot), 12);
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 4; c++) fifoFloat(m[r][c]);
    }
}

void Q3DFifoLoadNormalMatrix(const pc_mtx34 m, uint32_t slot) {
    fifoXFHeader(uint16_t(0x400 + 3 * slot), 9);
    fifoRows3<4>(m, 0);
}

void Q3DFifoLoadNormalMatrix3x3(const float m[3][3], uint32_t slot) {
    fifoXFHeader(uint16_t(0x400 + 3 * slot), 9);
    fifoRows3<3>(m, 0);
}

void Q3DFifoLoadRotationAsPositionMatrix(const pc_mtx34 m, uint32_t slot) {
    fifoXFHeader(uint16_t(4 * slot), 12);
    fifoRows3<4>(m, 1);
}

void Q3DFifoLoadRotation3x3AsPositionMatrix(const float m[3][3], uint32_t slot) {
    fifoXFHeader(uint16_t(4 * slot), 12);
    fifoRows3<3>(m, 1);
}

void Q3DFifoSetTexCacheRegion(uint32_t map, uint32_t evenAddress, uint32_t evenSize, uint32_t oddAddress,
                              uint32_t oddSize) {
    fifoBP(GDTexMapRegister(GD_TEX_CACHE_EVEN, map), cacheRegionWord(evenAddress, evenSize));
    // In these cases the odd register keeps its previous setting.
    if (oddSize == 3 || oddAddress > 0xFFFFF) return;
    fifoBP(GDTexMapRegister(GD_TEX_CACHE_ODD, map), cacheRegionWord(oddAddress, oddSize));
}
