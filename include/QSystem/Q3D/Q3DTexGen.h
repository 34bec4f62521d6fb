// Texture-coordinate generator records and their display-list commands.
#pragma once

#include <cstdint>

// One generator: function (0 3x4 matrix, 1 2x4 matrix, 2-9 emboss, 10 colour
// strip), source (0 position, 1 normal, 2 binormal, 3 tangent, 4-11 texture
// coordinates 0-7, 12-18 generated coordinates, 19-20 colours), matrix id
// (30 + 3k for texture matrix k, 60 the identity) and the matrix register the
// per-frame calculation fills in.
struct Q3DTexCoordGen {
    uint8_t func;
    uint8_t source;
    uint8_t matrix;
    uint8_t pad;
    uint16_t matrixRegister;
};
static_assert(sizeof(Q3DTexCoordGen) == 6);

// The normal-binormal-tangent scale of a material: enable (1) and three
// factors, laid out like the 16-byte record of a material table.
struct Q3DNbtScale {
    uint8_t enable;
    float x, y, z;
};
static_assert(sizeof(Q3DNbtScale) == 16);

// Checks for 10 + 8n bytes, then an XF load of n generator words at 0x1040
// and one of n post-matrix selections at 0x1050: with post-transform texture
// matrices 61 for a generator on the identity matrix (60) and 3i otherwise,
// else 61 for every generator.
void Q3DWriteTexGens(uint32_t count, const Q3DTexCoordGen* gens);
