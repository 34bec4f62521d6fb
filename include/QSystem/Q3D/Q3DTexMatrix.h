// Texture matrices of materials: the texture-matrix record of a model's
// material table (projection, mapping mode, centre, scale-rotate-translate
// values, effect matrix), the matrix computed from it each frame, and the
// load of that matrix into a display list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

// Texture scale, rotation (a full turn is 65536) and translation.
struct Q3DTextureSRTInfo {
    float scaleU, scaleV;
    int16_t rotation;
    uint16_t pad;
    float translateU, translateV;
};
static_assert(sizeof(Q3DTextureSRTInfo) == 20);

// The 100-byte texture-matrix record of a material table.
struct Q3DTexMtxInfo {
    uint8_t projection; // 1: a 2x4 matrix, else 3x4
    uint8_t mode;       // bits 0-5 the mapping mode, bit 7 the centred convention
    uint16_t pad;
    float centre[3];
    Q3DTextureSRTInfo srt;
    float effect[4][4];
};
static_assert(sizeof(Q3DTexMtxInfo) == 100);

// Whole 8-byte units, so that what the material factory counts for it is what
// a heap gives out.
class alignas(8) Q3DTexMatrix {
public:
    // The library's default record: projection 1, mode 0, centre 0, unit
    // scale, no rotation or translation, identity effect matrix.
    Q3DTexMatrix();
    // A record copied from a material table's 100-byte entry: bytes 0-1 and
    // 4-99 (its padding is not copied).
    explicit Q3DTexMatrix(const void* record);

    // The result from the record and the input matrix by mapping mode.
    void calc(const pc_mtx34 input);
    // The same for post-transform texture matrices, where the hardware
    // supplies the view-dependent part.
    void calcPost(const pc_mtx34 input);
    // Appends the result into the current display list for matrix slot `slot`
    // (53 bytes of room are asked for, also before an 8-word load): with
    // post-transform matrices 12 words at XF 0x500 + 12 slot, else 12 words
    // (projection 0) or 8 (projection 1) at 120 + 12 slot.
    void write(uint32_t slot) const;

    bool isCentred() const { return info.mode >= 0x80 && info.mode <= 0xBB; }
    // The 16 bits from byte 1 on: the mode byte above the first padding byte.
    uint16_t infoWord() const;

    uint8_t mappingMode() const { return info.mode & 0x3F; }

    Q3DTexMtxInfo info;
    pc_mtx34 result;
};
// The first 148 bytes (record and result) may be copied between matrices.
static_assert(offsetof(Q3DTexMatrix, result) == 100 && sizeof(Q3DTexMatrix) >= 148);

// The texture scale-rotate-translate matrices, from the library's sine table.
// The plain forms turn about the record's centre; the centred forms use the
// other convention (bit 7 of the mode byte). The translation lies in column 3,
// or in column 2 for the projection forms; the column without it is zero.
void Q3DMakeTexSrt(const Q3DTextureSRTInfo& srt, const float centre[3], pc_mtx34 out);
void Q3DMakeTexSrtProjection(const Q3DTextureSRTInfo& srt, const float centre[3], pc_mtx34 out);
void Q3DMakeTexSrtCentred(const Q3DTextureSRTInfo& srt, pc_mtx34 out);
void Q3DMakeTexSrtProjectionCentred(const Q3DTextureSRTInfo& srt, pc_mtx34 out);
// out = a (3x4) x b (4x4), the three rows of the full product; out may be a.
void Q3DMultiply3x4By4x4(const pc_mtx34 a, const float b[4][4], pc_mtx34 out);
