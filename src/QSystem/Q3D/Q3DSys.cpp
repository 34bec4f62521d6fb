/*
 * Sets up the global 3D system state and expands packed ids into lookup tables once, at
 * construction, so that later code can index a table instead of unpacking bits. Pointers start
 * null and texture sizes start at 1 by 1.
 */
#include "QSystem/Q3D/Q3DSys.h"

#include "QSystem/Q3D/Q3DTexGen.h"

Q3DSys q3dSys;

namespace {

void buildTexGenTable(uint8_t table[11][21][11][3]) {
    for (int type = 0; type < 11; type++) {
        for (int source = 0; source < 21; source++) {
            for (int k = 0; k < 11; k++) {
                table[type][source][k][0] = uint8_t(type);
                table[type][source][k][1] = uint8_t(source);
                // Ids run from 30 to 60 in steps of three, one step per three-row matrix.
                table[type][source][k][2] = uint8_t(30 + 3 * k);
            }
        }
    }
}

// Bits 5-7, 3-4 and 0-2 of the id: 231 gives 7, 0, 7.
void buildAlphaCompareTable(uint8_t table[256][3]) {
    for (int id = 0; id < 256; id++) {
        table[id][0] = uint8_t(id >> 5);
        table[id][1] = uint8_t(id >> 3 & 3);
        table[id][2] = uint8_t(id & 7);
    }
}

// Bit 4, bits 1-3 and bit 0 of the id: 23 gives 1, 3, 1.
void buildDepthModeTable(uint8_t table[32][3]) {
    for (int id = 0; id < 32; id++) {
        table[id][0] = uint8_t(id >> 4);
        table[id][1] = uint8_t(id >> 1 & 7);
        table[id][2] = uint8_t(id & 1);
    }
}

// Two bits per channel, highest pair first: 0x1B gives 0, 1, 2, 3.
void buildSwapTable(uint8_t table[256][4]) {
    for (int v = 0; v < 256; v++) {
        table[v][0] = uint8_t(v >> 6 & 3);
        table[v][1] = uint8_t(v >> 4 & 3);
        table[v][2] = uint8_t(v >> 2 & 3);
        table[v][3] = uint8_t(v & 3);
    }
}

} // namespace

Q3DSys::Q3DSys()
    : flags(0),
      currentModel(nullptr),
      currentMatPacket(nullptr),
      currentShapePacket(nullptr),
      drawBuffers{nullptr, nullptr},
      drawMode(1),
      materialMode(0),
      textureTable(nullptr),
      texCacheRegionCount(0),
      texCacheRegions{},
      positionMatrixArray(nullptr),
      normalMatrixArray(nullptr),
      positionArray(nullptr),
      normalArray(nullptr),
      colorArray(nullptr),
      nbtScale(nullptr) {
    pc_mtx_identity(viewMatrix);
    for (Q3DTexSizeRecord& t : texSize) t = {1, 1, 0, 0};
    buildTexGenTable(texGenTable);
    buildAlphaCompareTable(alphaCompareTable);
    buildDepthModeTable(depthModeTable);
    buildSwapTable(swapTable);
}

// Keeps a pointer into info, which must therefore outlive its use here; enable is looked at only
// in this call.
void Q3DSys::setNbtScale(Q3DNbtScale* info) { nbtScale = (info && info->enable == 1) ? &info->x : nullptr; }
