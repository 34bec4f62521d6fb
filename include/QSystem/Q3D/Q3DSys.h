// The 3D library's draw state: the view matrix, the model, packets and
// texture table being drawn, the arrays handed to the transform unit, the
// mode words, the texture sizes the material blocks read, and the decode
// tables built at start-up. One global instance, q3dSys; main thread only.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

class Q3DModel;
class Q3DMatPacket;
class Q3DShapePacket;
class Q3DDrawBuffer;
class Q3DTexture;
struct Q3DNbtScale;

// Width and height of the texture last loaded on a map, and two flags that
// set the range bias of the coordinate scales written for it.
struct Q3DTexSizeRecord {
    uint16_t width;
    uint16_t height;
    uint16_t sFlag;
    uint16_t tFlag;
};

class Q3DSys {
public:
    // flags: bits 2 and 3 follow the current model's flags while it calculates.
    static constexpr uint32_t kModelFlag4 = 0x4;
    static constexpr uint32_t kModelFlag8 = 0x8;
    // Post-transform texture matrices (set from the model data).
    static constexpr uint32_t kPostTexMtx = 0x40000000;
    // The interleaved texture-cache layout.
    static constexpr uint32_t kInterleavedTexCache = 0x80000000;

    Q3DSys();

    // Puts the graphics API into the library's default state.
    static void initDrawState();
    // Resets the per-draw state between draws; made of the parts below.
    static void reinitDrawState();
    static void reinitGeneral();
    static void reinitChannels();
    static void reinitTexGens();
    static void reinitTextures();
    static void reinitTev();
    static void reinitIndirect();
    static void reinitPixel();
    static void reinitNothing() {}

    // Mode 0, 1 or 2: eight regions of 0x8000 bytes, four of 0x20000 or one
    // of 0x80000, set in the graphics API and written to the command FIFO.
    void setTexCacheRegions(uint32_t mode);
    // Indexed matrix loads into the command FIFO: twelve words of entry
    // `index` of array 21 into position slot `slot`, nine of array 22 into
    // its normal slot.
    static void loadPositionMatrixIndexed(uint32_t slot, uint16_t index);
    static void loadNormalMatrixIndexed(uint32_t slot, uint16_t index);
    // The record's three scale factors when its enable byte is 1, else none.
    void setNbtScale(Q3DNbtScale* info);

    pc_mtx34 viewMatrix;
    uint32_t flags;
    Q3DModel* currentModel;
    Q3DMatPacket* currentMatPacket;
    Q3DShapePacket* currentShapePacket;
    Q3DDrawBuffer* drawBuffers[2]; // opaque, translucent
    uint32_t drawMode;
    uint32_t materialMode;
    Q3DTexture* textureTable;
    uint32_t texCacheRegionCount;
    GXTexRegion texCacheRegions[8];
    // The transform unit's indexed matrix arrays and the vertex arrays of the
    // model being drawn.
    const void* positionMatrixArray;
    const void* normalMatrixArray;
    const void* positionArray;
    const void* normalArray;
    const void* colorArray;
    const float* nbtScale;

    Q3DTexSizeRecord texSize[8];

    // Decode tables of the material blocks.
    // Per texture-generator type 0-10 and source 0-20, the records (type,
    // source, matrix) with matrix 30, 33, ..., 60.
    uint8_t texGenTable[11][21][11][3];
    // Alpha-compare ids (comparison 0 << 5 | operation << 3 | comparison 1)
    // to (comparison 0, operation, comparison 1).
    uint8_t alphaCompareTable[256][3];
    // Depth-mode ids (enable << 4 | function << 1 | write) to (enable,
    // function, write).
    uint8_t depthModeTable[32][3];
    // Packed swap tables (red << 6 | green << 4 | blue << 2 | alpha) to their
    // four selectors.
    uint8_t swapTable[256][4];
};

extern Q3DSys q3dSys;
