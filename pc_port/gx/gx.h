// The console's graphics API as the game and its in-house library call it.
//
// Flat entry points with the console's argument conventions: enumerations keep
// the console's numbers (the constants below), narrow console types are narrow
// here too (8-bit stage counts, flags, references, strides and fraction bits;
// 16-bit texture sizes, copy rectangles and the GXBegin count; a signed 8-bit
// indirect scale exponent). The translator behind them draws through OpenGL.
//
// Colours are passed by value as four bytes red, green, blue, alpha in that
// order in memory. Matrices are the console's row-major 3x4 (three rows of
// four, translation in column 3) and 4x4 arrays.
//
// Every entry point runs on the game's main thread, the one that owns the GL
// context.
#pragma once

#include <cstdint>

// ---- Types ----

struct GXColor {
    uint8_t r, g, b, a;
};

// A TEV colour register value with signed components (scaled as bytes / 255).
struct GXColorS10 {
    int16_t r, g, b, a;
};

// Texture object: filled by GXInitTexObj; the texture side keys its records by
// the object's address, so the content is only the console's size.
struct GXTexObj {
    uint32_t opaque[8];
};

// Palette object: filled by GXInitTlutObj, keyed by address like GXTexObj.
struct GXTlutObj {
    uint32_t opaque[3];
};

// Texture cache region of GXInitTextureCacheRegion (accepted and ignored).
struct GXTexRegion {
    uint32_t opaque[4];
};

// Light object, filled by the GXInitLight* calls and loaded into light slots
// with GXLoadLightObjImm. Layout: bytes 0..11 reserved; 12 colour; 16..24 angle
// attenuation a0..a2; 28..36 distance attenuation k0..k2; 40..48 position;
// 52..60 direction.
struct GXLightObj {
    uint32_t reserved[3];
    GXColor color;
    float a0, a1, a2;
    float k0, k1, k2;
    float pos[3];
    float dir[3];
};
static_assert(sizeof(GXLightObj) == 64);

// Command FIFO object: the game reserves the console's 128 bytes for it.
struct GXFifoObj {
    uint8_t opaque[128];
};

using GXDrawSyncCallback = void (*)(uint16_t token);
using GXDrawDoneCallback = void (*)();

// ---- Constants (console values) ----

// Primitives of GXBegin.
constexpr uint32_t GX_PRIM_QUADS = 0x80;
constexpr uint32_t GX_PRIM_RESERVED_88 = 0x88; // accepted, draws nothing
constexpr uint32_t GX_PRIM_TRIANGLES = 0x90;
constexpr uint32_t GX_PRIM_TRIANGLE_STRIP = 0x98;
constexpr uint32_t GX_PRIM_TRIANGLE_FAN = 0xA0;
constexpr uint32_t GX_PRIM_LINES = 0xA8;
constexpr uint32_t GX_PRIM_LINE_STRIP = 0xB0;
constexpr uint32_t GX_PRIM_POINTS = 0xB8;

// Vertex formats.
constexpr uint32_t GX_VTXFMT0 = 0;
constexpr uint32_t GX_VTXFMT_COUNT = 8;

// Vertex attributes (index of the descriptor, the formats and the arrays).
constexpr uint32_t GX_ATTR_POS_MTX_INDEX = 0;
constexpr uint32_t GX_ATTR_TEX0_MTX_INDEX = 1; // .. 8 for texture coordinate 7
constexpr uint32_t GX_ATTR_POS = 9;
constexpr uint32_t GX_ATTR_NRM = 10;
constexpr uint32_t GX_ATTR_CLR0 = 11;
constexpr uint32_t GX_ATTR_CLR1 = 12;
constexpr uint32_t GX_ATTR_TEX0 = 13; // .. 20 for texture coordinate 7
constexpr uint32_t GX_ATTR_TEX1 = 14;
constexpr uint32_t GX_ATTR_POS_MTX_ARRAY = 21;
constexpr uint32_t GX_ATTR_NRM_MTX_ARRAY = 22;
constexpr uint32_t GX_ATTR_TEX_MTX_ARRAY = 23;
constexpr uint32_t GX_ATTR_LIGHT_ARRAY = 24;
constexpr uint32_t GX_ATTR_NBT = 25;
constexpr uint32_t GX_ATTR_COUNT = 26;

// Send modes of the vertex descriptor.
constexpr int32_t GX_SEND_NONE = 0;
constexpr int32_t GX_SEND_DIRECT = 1;
constexpr int32_t GX_SEND_INDEX8 = 2;
constexpr int32_t GX_SEND_INDEX16 = 3;

// Count codes of a vertex format entry.
constexpr int32_t GX_POS_XY = 0;
constexpr int32_t GX_POS_XYZ = 1;
constexpr int32_t GX_NRM_XYZ = 0;
constexpr int32_t GX_NRM_NBT = 1;
constexpr int32_t GX_NRM_NBT3 = 2;
constexpr int32_t GX_CLR_RGB = 0;
constexpr int32_t GX_CLR_RGBA = 1;
constexpr int32_t GX_TEX_S = 0;
constexpr int32_t GX_TEX_ST = 1;

// Component types: positions, normals and texture coordinates ...
constexpr int32_t GX_COMP_U8 = 0;
constexpr int32_t GX_COMP_S8 = 1;
constexpr int32_t GX_COMP_U16 = 2;
constexpr int32_t GX_COMP_S16 = 3;
constexpr int32_t GX_COMP_F32 = 4;
// ... and colours.
constexpr int32_t GX_COLOR_RGB565 = 0;
constexpr int32_t GX_COLOR_RGB8 = 1;
constexpr int32_t GX_COLOR_RGBX8 = 2;
constexpr int32_t GX_COLOR_RGBA4 = 3;
constexpr int32_t GX_COLOR_RGBA6 = 4;
constexpr int32_t GX_COLOR_RGBA8 = 5;

// TEV stages, registers and inputs.
constexpr uint32_t GX_MAX_TEV_STAGES = 16;
constexpr uint32_t GX_TEVREG_PREV = 0;
constexpr uint32_t GX_TEVREG0 = 1;
constexpr uint32_t GX_TEVREG1 = 2;
constexpr uint32_t GX_TEVREG2 = 3;

constexpr uint32_t GX_CIN_PREV = 0;
constexpr uint32_t GX_CIN_PREV_ALPHA = 1;
constexpr uint32_t GX_CIN_REG0 = 2;
constexpr uint32_t GX_CIN_REG0_ALPHA = 3;
constexpr uint32_t GX_CIN_REG1 = 4;
constexpr uint32_t GX_CIN_REG1_ALPHA = 5;
constexpr uint32_t GX_CIN_REG2 = 6;
constexpr uint32_t GX_CIN_REG2_ALPHA = 7;
constexpr uint32_t GX_CIN_TEX = 8;
constexpr uint32_t GX_CIN_TEX_ALPHA = 9;
constexpr uint32_t GX_CIN_RAS = 10;
constexpr uint32_t GX_CIN_RAS_ALPHA = 11;
constexpr uint32_t GX_CIN_ONE = 12;
constexpr uint32_t GX_CIN_HALF = 13;
constexpr uint32_t GX_CIN_KONST = 14;
constexpr uint32_t GX_CIN_ZERO = 15;

constexpr uint32_t GX_AIN_PREV = 0;
constexpr uint32_t GX_AIN_REG0 = 1;
constexpr uint32_t GX_AIN_REG1 = 2;
constexpr uint32_t GX_AIN_REG2 = 3;
constexpr uint32_t GX_AIN_TEX = 4;
constexpr uint32_t GX_AIN_RAS = 5;
constexpr uint32_t GX_AIN_KONST = 6;
constexpr uint32_t GX_AIN_ZERO = 7;

// TEV operations, biases and scales.
constexpr uint32_t GX_TEV_ADD = 0;
constexpr uint32_t GX_TEV_SUB = 1;
constexpr uint32_t GX_TEV_COMP_R8_GT = 8;
constexpr uint32_t GX_TEV_COMP_R8_EQ = 9;
constexpr uint32_t GX_TEV_COMP_GR16_GT = 10;
constexpr uint32_t GX_TEV_COMP_GR16_EQ = 11;
constexpr uint32_t GX_TEV_COMP_BGR24_GT = 12;
constexpr uint32_t GX_TEV_COMP_BGR24_EQ = 13;
constexpr uint32_t GX_TEV_COMP_RGB8_GT = 14;
constexpr uint32_t GX_TEV_COMP_RGB8_EQ = 15;
constexpr uint32_t GX_TEV_BIAS_ZERO = 0;
constexpr uint32_t GX_TEV_BIAS_ADD_HALF = 1;
constexpr uint32_t GX_TEV_BIAS_SUB_HALF = 2;
constexpr uint32_t GX_TEV_SCALE_1 = 0;
constexpr uint32_t GX_TEV_SCALE_2 = 1;
constexpr uint32_t GX_TEV_SCALE_4 = 2;
constexpr uint32_t GX_TEV_SCALE_HALF = 3;

// GXSetTevPresetOp modes.
constexpr uint32_t GX_PRESET_MODULATE = 0;
constexpr uint32_t GX_PRESET_DECAL = 1;
constexpr uint32_t GX_PRESET_BLEND = 2;
constexpr uint32_t GX_PRESET_REPLACE = 3;
constexpr uint32_t GX_PRESET_PASS_COLOR = 4;

// Texture maps, texture coordinates and colour channels of a TEV order.
constexpr uint32_t GX_TEXMAP0 = 0; // .. 7
constexpr uint32_t GX_TEXMAP_COUNT = 8;
constexpr uint32_t GX_TEXMAP_NONE = 255;
constexpr uint32_t GX_TEXCOORD0 = 0; // .. 7
constexpr uint32_t GX_TEXCOORD_NONE = 255;
constexpr uint32_t GX_CHAN_COLOR0 = 0;
constexpr uint32_t GX_CHAN_COLOR1 = 1;
constexpr uint32_t GX_CHAN_ALPHA0 = 2;
constexpr uint32_t GX_CHAN_ALPHA1 = 3;
constexpr uint32_t GX_CHAN_COLOR0A0 = 4;
constexpr uint32_t GX_CHAN_COLOR1A1 = 5;
constexpr uint32_t GX_CHAN_ZERO = 6;
constexpr uint32_t GX_CHAN_NONE = 255;

// Compare functions (alpha test and depth test) and alpha combinations.
constexpr uint32_t GX_CMP_NEVER = 0;
constexpr uint32_t GX_CMP_LESS = 1;
constexpr uint32_t GX_CMP_EQUAL = 2;
constexpr uint32_t GX_CMP_LEQUAL = 3;
constexpr uint32_t GX_CMP_GREATER = 4;
constexpr uint32_t GX_CMP_NEQUAL = 5;
constexpr uint32_t GX_CMP_GEQUAL = 6;
constexpr uint32_t GX_CMP_ALWAYS = 7;
constexpr uint32_t GX_ALPHA_OP_AND = 0;
constexpr uint32_t GX_ALPHA_OP_OR = 1;
constexpr uint32_t GX_ALPHA_OP_XOR = 2;
constexpr uint32_t GX_ALPHA_OP_XNOR = 3;

// Indirect texturing.
constexpr uint32_t GX_MAX_IND_STAGES = 4;

// Texture-coordinate generators: functions, sources and matrices.
constexpr uint32_t GX_TG_MTX3x4 = 0;
constexpr uint32_t GX_TG_MTX2x4 = 1;
constexpr uint32_t GX_TG_BUMP0 = 2; // .. 9 for bump 7
constexpr uint32_t GX_TG_SRTG = 10;
constexpr uint32_t GX_TG_SRC_POS = 0;
constexpr uint32_t GX_TG_SRC_NRM = 1;
constexpr uint32_t GX_TG_SRC_BINRM = 2;
constexpr uint32_t GX_TG_SRC_TANGENT = 3;
constexpr uint32_t GX_TG_SRC_TEX0 = 4;       // .. 11 for vertex texture coordinate 7
constexpr uint32_t GX_TG_SRC_TEXCOORD0 = 12; // .. 18 for generated coordinate 6
constexpr uint32_t GX_TG_SRC_COLOR0 = 19;
constexpr uint32_t GX_TG_SRC_COLOR1 = 20;
constexpr uint32_t GX_MAX_TEXGENS = 8;

// Matrix ids: position and normal matrices 0, 3, .., 27 (palette up to 60),
// texture matrices 30, 33, .., 57, the identity 60; post-transform matrices
// 64, 67, .., 122 and the post-transform identity 125.
constexpr uint32_t GX_PNMTX0 = 0;
constexpr uint32_t GX_TEXMTX0 = 30;
constexpr uint32_t GX_IDENTITY_MTX = 60;
constexpr uint32_t GX_POSTMTX0 = 64;
constexpr uint32_t GX_POSTMTX_IDENTITY = 125;
constexpr uint32_t GX_MTX_3x4 = 0; // GXLoadTexMatrix type
constexpr uint32_t GX_MTX_2x4 = 1;
constexpr uint32_t GX_PROJ_PERSPECTIVE = 0;
constexpr uint32_t GX_PROJ_ORTHOGRAPHIC = 1;

// Colour channels: sources, diffuse and attenuation functions, lights.
constexpr uint32_t GX_SRC_REG = 0;
constexpr uint32_t GX_SRC_VTX = 1;
constexpr uint32_t GX_DF_NONE = 0;
constexpr uint32_t GX_DF_SIGN = 1;
constexpr uint32_t GX_DF_CLAMP = 2;
constexpr uint32_t GX_AF_SPEC = 0;
constexpr uint32_t GX_AF_SPOT = 1;
constexpr uint32_t GX_AF_NONE = 2;
constexpr uint32_t GX_LIGHT0 = 0x01; // light masks: bit n = light slot n
constexpr uint32_t GX_LIGHT_NONE = 0;
constexpr uint32_t GX_MAX_LIGHTS = 8;
// GXInitLightSpot functions.
constexpr uint32_t GX_SP_OFF = 0;
constexpr uint32_t GX_SP_FLAT = 1;
constexpr uint32_t GX_SP_COS = 2;
constexpr uint32_t GX_SP_COS2 = 3;
constexpr uint32_t GX_SP_SHARP = 4;
constexpr uint32_t GX_SP_RING1 = 5;
constexpr uint32_t GX_SP_RING2 = 6;
// GXInitLightDistAttn functions.
constexpr uint32_t GX_DA_OFF = 0;
constexpr uint32_t GX_DA_GENTLE = 1;
constexpr uint32_t GX_DA_MEDIUM = 2;
constexpr uint32_t GX_DA_STEEP = 3;

// Blending, logic operations, culling.
constexpr uint32_t GX_BM_NONE = 0;
constexpr uint32_t GX_BM_BLEND = 1;
constexpr uint32_t GX_BM_LOGIC = 2;
constexpr uint32_t GX_BM_SUBTRACT = 3;
constexpr uint32_t GX_BL_ZERO = 0;
constexpr uint32_t GX_BL_ONE = 1;
constexpr uint32_t GX_BL_DST_COLOR = 2; // as a destination factor: the source colour
constexpr uint32_t GX_BL_INV_DST_COLOR = 3;
constexpr uint32_t GX_BL_SRC_ALPHA = 4;
constexpr uint32_t GX_BL_INV_SRC_ALPHA = 5;
constexpr uint32_t GX_BL_DST_ALPHA = 6;
constexpr uint32_t GX_BL_INV_DST_ALPHA = 7;
constexpr uint32_t GX_LO_CLEAR = 0; // logic operations 0..15, in order:
constexpr uint32_t GX_LO_AND = 1;   // clear, and, and-reverse, copy, and-inverted,
constexpr uint32_t GX_LO_COPY = 3;  // no-op, xor, or, nor, equiv, invert,
constexpr uint32_t GX_LO_NOOP = 5;  // or-reverse, copy-inverted, or-inverted,
constexpr uint32_t GX_LO_SET = 15;  // nand, set
constexpr uint32_t GX_CULL_NONE = 0;
constexpr uint32_t GX_CULL_FRONT = 1;
constexpr uint32_t GX_CULL_BACK = 2;
constexpr uint32_t GX_CULL_ALL = 3;

// Frame-buffer pixel formats of GXSetPixelFormat.
constexpr uint32_t GX_PF_RGB8_Z24 = 0;
constexpr uint32_t GX_PF_RGBA6_Z24 = 1;  // keeps destination alpha
constexpr uint32_t GX_PF_RGB565_Z16 = 2; // anti-aliased
constexpr uint32_t GX_ZC_LINEAR = 0;

// Fog: type 0 is off; any other type requests fog.
constexpr uint32_t GX_FOG_NONE = 0;
constexpr uint32_t GX_FOG_LINEAR = 2;

// Texture formats, wrap modes and filters.
constexpr uint32_t GX_TF_INT4 = 0;
constexpr uint32_t GX_TF_INT8 = 1;
constexpr uint32_t GX_TF_INT4A4 = 2;
constexpr uint32_t GX_TF_INT8A8 = 3;
constexpr uint32_t GX_TF_RGB565 = 4;
constexpr uint32_t GX_TF_RGB555_ARGB3444 = 5;
constexpr uint32_t GX_TF_RGBA8 = 6;
constexpr uint32_t GX_TF_INDEX4 = 8;
constexpr uint32_t GX_TF_INDEX8 = 9;
constexpr uint32_t GX_TF_INDEX14 = 10;
constexpr uint32_t GX_TF_BC1_TILED = 14;
constexpr uint32_t GX_TF_DEPTH8 = 17;
constexpr uint32_t GX_TF_DEPTH16 = 19;
constexpr uint32_t GX_TF_DEPTH24 = 22;
constexpr uint32_t GX_TLUT_INT8A8 = 0;
constexpr uint32_t GX_TLUT_RGB565 = 1;
constexpr uint32_t GX_TLUT_RGB555_ARGB3444 = 2;
constexpr uint32_t GX_WRAP_CLAMP = 0;
constexpr uint32_t GX_WRAP_REPEAT = 1;
constexpr uint32_t GX_WRAP_MIRROR = 2;
constexpr uint32_t GX_FILTER_NEAREST = 0;
constexpr uint32_t GX_FILTER_LINEAR = 1;
constexpr uint32_t GX_FILTER_NEAREST_MIP_NEAREST = 2;
constexpr uint32_t GX_FILTER_LINEAR_MIP_NEAREST = 3;
constexpr uint32_t GX_FILTER_NEAREST_MIP_LINEAR = 4;
constexpr uint32_t GX_FILTER_LINEAR_MIP_LINEAR = 5;

// ---- Start-up, command FIFO and synchronisation ----

// Starts the OpenGL back end (the host's context must be current) and answers
// the FIFO object over the given buffer.
GXFifoObj* GXInit(void* base, uint32_t size);
void GXInitFifoBase(GXFifoObj* fifo, void* base, uint32_t size);
void GXInitFifoPointers(GXFifoObj* fifo, void* read_ptr, void* write_ptr);
void GXSetCpuFifo(GXFifoObj* fifo);
void GXSetGpuFifo(GXFifoObj* fifo);
void GXSaveCpuFifo(GXFifoObj* fifo);
void GXFlush();
void GXWaitDrawDone();
void GXSetDrawDone();
void GXPixelModeSync();
void GXAbortFrame();
void GXSetDrawSync(uint16_t token);
// Both answer the previous callback, which is always none.
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback callback);
// Each output is written only when given: never over the high mark or under the
// low mark, read and command side idle, no breakpoint.
void GXGetGpuStatus(uint8_t* over_high, uint8_t* under_low, uint8_t* read_idle, uint8_t* command_idle,
                    uint8_t* breakpoint);
// Writes 0 into every given counter.
void GXReadPipeCounters(uint32_t* counter0, uint32_t* counter1, uint32_t* counter2, uint32_t* counter3);
inline void GXGetFifoCounters(uint32_t* counter0, uint32_t* counter1, uint32_t* counter2, uint32_t* counter3) {
    GXReadPipeCounters(counter0, counter1, counter2, counter3);
}

// Raw command bytes; multi-byte values go most significant byte first. The
// signed and unsigned forms of one width are the same operation; floats are
// written as their bit patterns through GXWriteFifoU32.
void GXWriteFifoU8(uint8_t value);
void GXWriteFifoS8(int8_t value);
void GXWriteFifoU16(uint16_t value);
void GXWriteFifoS16(int16_t value);
void GXWriteFifoU32(uint32_t value);
void GXWriteFifoS32(int32_t value);
// Runs a display list of `size` bytes.
void GXCallDisplayList(const void* list, uint32_t size);

// ---- Vertex layout ----

void GXClearVertexDesc();
void GXSetVertexDesc(uint32_t attribute, int32_t mode);
void GXSetVertexAttrFormat(uint32_t format, uint32_t attribute, int32_t count, int32_t type, uint8_t frac);
void GXSetVertexArray(uint32_t attribute, const void* base, uint8_t stride);
// The start of a drawing pass: per-pass flags, statistics and the vertex ring.
void GXInvalidateVertexCache();

// ---- Immediate primitives ----

void GXBegin(uint32_t primitive, uint32_t format, uint16_t count);
void GXPosition3f(float x, float y, float z);
void GXNormal3f(float x, float y, float z);
void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
void GXTexCoord2f(float s, float t);
// Texture coordinate 0 from integers, scaled by the fraction bits of the open
// primitive's format.
void GXTexCoord2Int(int32_t s, int32_t t);
void GXEnd();

// ---- Matrices, viewport, scissor ----

void GXSetProjection(const float matrix[4][4], uint32_t type);
void GXLoadPositionMatrix(const float matrix[3][4], uint32_t id);
void GXLoadNormalMatrix(const float matrix[3][4], uint32_t id);
void GXSetCurrentMatrix(uint32_t id);
// Ids below 64 are texture matrices, 64 and up post-transform matrices.
void GXLoadTexMatrix(const float matrix[3][4], uint32_t id, uint32_t type);
void GXSetViewport(float x, float y, float width, float height, float near_z, float far_z);
void GXSetScissor(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
// The last scissor rectangle set (0, 0, 640, 480 at start).
void GXGetScissor(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height);

// ---- Texture environment ----

void GXSetTevStageCount(uint8_t count);
void GXSetTevOrder(uint32_t stage, uint32_t coord, uint32_t map, uint32_t channel);
void GXSetTevColorInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevAlphaInputs(uint32_t stage, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void GXSetTevColorOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg);
void GXSetTevAlphaOp(uint32_t stage, uint32_t op, uint32_t bias, uint32_t scale, uint8_t clamp, uint32_t out_reg);
void GXSetTevColor(uint32_t reg, GXColor color);
void GXSetTevColorSigned(uint32_t reg, GXColorS10 color);
void GXSetTevKonstColor(uint32_t id, GXColor color);
void GXSetTevKonstColorSel(uint32_t stage, uint32_t selector);
void GXSetTevKonstAlphaSel(uint32_t stage, uint32_t selector);
void GXSetTevSwapMode(uint32_t stage, uint32_t ras_table, uint32_t tex_table);
void GXSetTevSwapTable(uint32_t table, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
void GXSetTevDirect(uint32_t stage);
void GXSetTevPresetOp(uint32_t stage, uint32_t mode);
void GXSetAlphaCompare(uint32_t comp0, uint8_t ref0, uint32_t op, uint32_t comp1, uint8_t ref1);

// ---- Indirect texturing ----

// The level-of-detail source and the alpha selection are accepted and dropped.
void GXSetTevIndirect(uint32_t stage, uint32_t ind_stage, uint32_t format, uint32_t bias, uint32_t matrix,
                      uint32_t wrap_s, uint32_t wrap_t, uint8_t add_prev, uint8_t lod_source = 0,
                      uint32_t alpha_select = 0);
void GXSetTevIndirectWarp(uint32_t stage, uint32_t ind_stage, uint8_t signed_offsets, uint8_t replace, uint32_t matrix);
void GXSetIndTexOrder(uint32_t ind_stage, uint32_t coord, uint32_t map);
void GXSetIndStageCount(uint8_t count);
void GXSetIndTexCoordScale(uint32_t ind_stage, uint32_t scale_s, uint32_t scale_t);
// Matrix ids 1..3; a 2x3 matrix and its power-of-two scale exponent.
void GXSetIndTexMatrix(uint32_t id, const float matrix[2][3], int8_t scale_exp);
void GXSetIndirectMask(uint32_t mask);

// ---- Textures and palettes ----

void GXInitTexObj(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                  uint32_t wrap_t, uint8_t mipmap);
void GXInitTexObjCI(GXTexObj* obj, void* image, uint16_t width, uint16_t height, uint32_t format, uint32_t wrap_s,
                    uint32_t wrap_t, uint8_t mipmap, uint32_t palette);
// Only the two filters count; the level-of-detail values are accepted and dropped.
void GXInitTexObjFilter(GXTexObj* obj, uint32_t min_filter, uint32_t mag_filter, float min_lod = 0.0f,
                        float max_lod = 0.0f, float lod_bias = 0.0f, uint8_t bias_clamp = 0, uint8_t edge_lod = 0,
                        uint32_t max_aniso = 0);
void GXLoadTexObj(GXTexObj* obj, uint32_t map);
void GXInitTlutObj(GXTlutObj* obj, void* data, uint32_t format, uint16_t count);
void GXLoadTlut(GXTlutObj* obj, uint32_t palette);
void GXInvalidateAllTextures();
void GXInitTextureCacheRegion(GXTexRegion* region, uint8_t is_32bit_mip, uint32_t even_addr, uint32_t even_size,
                              uint32_t odd_addr, uint32_t odd_size);
// Bytes of a texture image in the console's tiling; with mipmap the sum over
// `levels` levels (0 levels: 0).
uint32_t GXGetTextureBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap, uint8_t levels);

// ---- Texture-coordinate generation ----

void GXSetTexCoordGen(uint32_t texgen, uint32_t func, uint32_t src, uint32_t matrix, uint8_t normalize,
                      uint32_t post_matrix);
void GXSetTexCoordGenCount(uint8_t count);
void GXSetTexCoordModes(uint32_t coord, uint8_t s_flag, uint8_t t_flag);

// ---- Colour channels and lights ----

void GXSetColorChannelCount(uint8_t count);
void GXSetChannelControl(uint32_t channel, uint8_t enable, uint32_t amb_src, uint32_t mat_src, uint32_t light_mask,
                         uint32_t diff_fn, uint32_t attn_fn);
void GXSetChannelAmbientColor(uint32_t channel, GXColor color);
void GXSetChannelMaterialColor(uint32_t channel, GXColor color);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float x, float y, float z);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightAttn(GXLightObj* light, float a0, float a1, float a2, float k0, float k1, float k2);
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2);
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2);
void GXInitLightSpot(GXLightObj* light, float cutoff_deg, uint32_t spot_fn);
void GXInitLightDistAttn(GXLightObj* light, float ref_distance, float ref_brightness, uint32_t dist_fn);
void GXInitSpecularDir(GXLightObj* light, float x, float y, float z);
void GXLoadLightObjImm(const GXLightObj* light, uint32_t light_bit);

// ---- Pixel pipeline ----

void GXSetBlendMode(uint32_t type, uint32_t src_factor, uint32_t dst_factor, uint32_t logic_op);
void GXSetColorUpdate(uint8_t enable);
void GXSetAlphaUpdate(uint8_t enable);
void GXSetZMode(uint8_t enable, uint32_t func, uint8_t update);
void GXSetZCompareLocation(uint8_t before_tex);
void GXSetDstAlpha(uint8_t enable, uint8_t alpha);
void GXSetPixelFormat(uint32_t pixel_format, uint32_t z_format);
void GXSetCullMode(uint32_t mode);
void GXSetClipMode(uint32_t mode);
void GXSetCoplanar(uint8_t enable);
void GXSetDither(uint8_t enable);
void GXSetLineWidth(uint8_t width, uint32_t tex_offsets);
void GXSetPointSize(uint8_t size, uint32_t tex_offsets);
void GXSetDepthTexture(uint32_t op, uint32_t format, uint32_t bias);
inline void GXSetZTexture(uint32_t op, uint32_t format, uint32_t bias) { GXSetDepthTexture(op, format, bias); }
void GXSetMiscellaneous(uint32_t token, uint32_t value);
// Accepted and without effect on this host (the 3D library passes 1).
void GXSetPixelOption(uint8_t flag);

// Fog: requested when the type is not 0, start differs from end and far is
// beyond near.
void GXSetFog(uint32_t type, float start, float end, float near_z, float far_z, GXColor color);
void GXSetFogRangeAdjust(uint8_t enable, uint16_t center, const void* table);
void GXInitFogAdjTable(void* table, uint16_t width, const float projection[4][4]);

// Multiplies the colour of the following draws; (1, 1, 1) is none. A negative
// red gives the grey luminance times the negated tint.
void GXSetOutTint(float r, float g, float b);
void GXResetOutTint();

// ---- Copies ----

// Clears colour, depth and stencil with the copy-clear values when `clear` is set.
void GXCopyDisplay(void* dest, uint8_t clear);
void GXCopyTex(void* dest, uint8_t clear);
void GXSetCopyClear(GXColor color, uint32_t depth);
void GXSetTexCopySrc(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap);
void GXSetCopyFilter(uint8_t antialias, const uint8_t sample_pattern[12][2], uint8_t vertical_filter_on,
                     const uint8_t vertical_filter[7]);
void GXSetDisplayCopySource(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
void GXSetDisplayCopyDestination(uint16_t width, uint16_t lines);
// Answers the line count, always 0 on this host.
uint32_t GXSetDisplayCopyYScale(float scale);
void GXSetDisplayCopyFieldMode(uint8_t mode);
void GXSetDisplayCopyGamma(uint32_t gamma);
inline void GXSetCopyGamma(uint32_t gamma) { GXSetDisplayCopyGamma(gamma); }

// Display height / frame height; 1 when the frame height is 0.
float GXGetYScaleFactor(uint16_t frame_height, uint16_t display_height);
// Frame height times scale, rounded up, at most 1024.
uint32_t GXGetNumXfbLines(uint16_t frame_height, float scale);
inline uint32_t GXGetXfbLineCount(uint16_t frame_height, float scale) { return GXGetNumXfbLines(frame_height, scale); }
