// The graphics API's default state for 3D drawing, and the per-draw reset.
#include <cstdint>

#include "QSystem/Q3D/Q3DFifo.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"

namespace {

constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kBlack = {0, 0, 0, 0};
constexpr uint32_t kTevStages = 16;
constexpr uint32_t kTexMaps = 8;

// The texture every map shows until a material binds its own: a 4x4 image of
// zero texels that the library owns.
struct DefaultTexture {
    // GX wants texture data on a 32-byte boundary. At two bytes a texel, the 4x4 image fills
    // exactly 32 bytes.
    alignas(32) uint8_t image[32] = {};
    GXTexObj object = {};
};
// Static storage keeps the image alive for as long as a texture map may refer to it.
DefaultTexture gDefaultTexture;

void loadDefaultTexture() {
    GXInitTexObj(&gDefaultTexture.object, gDefaultTexture.image, 4, 4, GX_TF_INT8A8, GX_WRAP_CLAMP, GX_WRAP_CLAMP, 0);
    for (uint32_t map = 0; map < kTexMaps; map++) GXLoadTexObj(&gDefaultTexture.object, map);
}

// Coordinate i is taken from texture input i and passes through unchanged, since both the first
// and the post matrix are the identity.
void setIdentityTexGens() {
    for (uint32_t i = 0; i < 8; i++) {
        GXSetTexCoordGen(i, GX_TG_MTX2x4, GX_TG_SRC_TEX0 + i, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    }
}

void setNullTevOrders() {
    for (uint32_t stage = 0; stage < kTevStages; stage++) {
        GXSetTevOrder(stage, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_NONE);
    }
}

// Every stage passes the rasterised colour and alpha through.
void setPassThroughStages() {
    for (uint32_t stage = 0; stage < kTevStages; stage++) {
        GXSetTevColorInputs(stage, GX_CIN_RAS, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO);
        GXSetTevColorOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
        GXSetTevAlphaInputs(stage, GX_AIN_RAS, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO);
        GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    }
}

// Table 0 keeps the channels in order. Tables 1, 2 and 3 spread red, green or blue over all three
// colour channels and leave alpha alone.
void setSwapTables() {
    GXSetTevSwapTable(0, 0, 1, 2, 3);
    GXSetTevSwapTable(1, 0, 0, 0, 3);
    GXSetTevSwapTable(2, 1, 1, 1, 3);
    GXSetTevSwapTable(3, 2, 2, 2, 3);
}

// The exponent 1 doubles the matrix, so 0.5 acts as 1.0, a value that the matrix elements cannot
// hold themselves.
void setHalfIndMatrices() {
    const float half[2][3] = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}};
    for (uint32_t id = 1; id <= 3; id++) GXSetIndTexMatrix(id, half, 1);
}

void setIndTexScalesOff() {
    for (uint32_t i = 0; i < 4; i++) GXSetIndTexCoordScale(i, 0, 0);
}

void setVertexFormat0() {
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_NRM, GX_NRM_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR1, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    // Texture coordinates are 16-bit with 7 fraction bits, so a stored 128 means 1.0.
    for (uint32_t attr = GX_ATTR_TEX0; attr <= GX_ATTR_TEX0 + 7; attr++) {
        GXSetVertexAttrFormat(GX_VTXFMT0, attr, GX_TEX_ST, GX_COMP_S16, 7);
    }
}

// Step i of region layout `mode`: the cache address of its even half and of
// its odd half, which lies 0x80000 above.
struct CacheLayout {
    uint32_t step;
    uint32_t count;
};
// Mode 0 places its last even half at 0x38000 and mode 1 at 0x60000. Even halves therefore end at
// or below 0x80000, where the odd halves begin.
constexpr CacheLayout kCacheLayouts[3] = {{0x8000, 8}, {0x20000, 4}, {0x80000, 1}};
constexpr uint32_t kOddHalf = 0x80000;

} // namespace

// Sets the full starting state. Unlike reinitDrawState, it also covers vertex format 0, the
// texture matrices, the clip mode and the texture cache regions, so those keep their values
// through the per-draw reset.
void Q3DSys::initDrawState() {
    GXInvalidateVertexCache();
    GXSetCurrentMatrix(GX_PNMTX0);
    GXSetCullMode(GX_CULL_BACK);
    GXSetCoplanar(0);
    GXSetClipMode(0);
    GXSetColorUpdate(1);
    GXSetPixelOption(1);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
    // Depth testing and writing are on, and a fragment at equal depth passes, so a surface drawn
    // again at the same depth still shows.
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetZCompareLocation(1);

    setVertexFormat0();

    GXSetIndStageCount(0);
    loadDefaultTexture();
    setNullTevOrders();

    pc_mtx34 identity;
    pc_mtx_identity(identity);
    // A 3x4 matrix takes three rows of matrix memory, hence the step of three. The loop stops
    // before the identity id, which is not a loadable slot of this range.
    for (uint32_t id = GX_TEXMTX0; id < GX_IDENTITY_MTX; id += 3) GXLoadTexMatrix(identity, id, GX_MTX_3x4);
    setHalfIndMatrices();

    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, kWhite);
    GXSetChannelMaterialColor(GX_CHAN_COLOR1A1, kWhite);
    GXSetColorChannelCount(1);
    GXSetTexCoordGenCount(1);
    GXSetTevStageCount(1);
    // With lighting off and the material taken from the register, the channel gives the white set
    // above whatever the vertex colour is.
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NONE, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChannelControl(GX_CHAN_COLOR1A1, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NONE, GX_DF_CLAMP, GX_AF_NONE);

    setIdentityTexGens();

    setIndTexScalesOff();
    for (uint32_t i = 0; i < 4; i++) {
        GXSetTevKonstColor(i, kWhite);
        // This loop includes register 0, the previous stage's result, which reinitTev leaves
        // alone.
        GXSetTevColorSigned(i, GXColorS10{255, 255, 255, 255});
    }

    setPassThroughStages();
    for (uint32_t stage = 0; stage < kTevStages; stage++) GXSetTevSwapMode(stage, 0, 0);
    setSwapTables();
    for (uint32_t stage = 0; stage < kTevStages; stage++) GXSetTevIndirect(stage, 0, 0, 0, 0, 0, 0, 0, 0, 0);

    q3dSys.setTexCacheRegions(0);
}

// Puts back what a material may have changed before the next one is drawn. Blending differs from
// the starting state: it is switched off here and on in initDrawState.
void Q3DSys::reinitDrawState() {
    reinitGeneral();
    reinitChannels();
    reinitTexGens();
    reinitTextures();
    reinitTev();
    reinitIndirect();
    reinitPixel();
}

// No colour channel is active after this, whereas initDrawState leaves one active. A draw that
// needs rasterised colour has to raise the count.
void Q3DSys::reinitGeneral() {
    GXSetColorChannelCount(0);
    GXSetTexCoordGenCount(1);
    GXSetTevStageCount(1);
    GXSetIndStageCount(0);
    GXSetCullMode(GX_CULL_BACK);
    GXSetCoplanar(0);
}

// Lighting is off and the material source is the vertex, so the vertex colour passes straight
// through. The white material registers matter only once a channel is switched to the register
// source.
void Q3DSys::reinitChannels() {
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelControl(GX_CHAN_COLOR1A1, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelAmbientColor(GX_CHAN_COLOR0A0, kBlack);
    GXSetChannelAmbientColor(GX_CHAN_COLOR1A1, kBlack);
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, kWhite);
    GXSetChannelMaterialColor(GX_CHAN_COLOR1A1, kWhite);
}

void Q3DSys::reinitTexGens() {
    GXSetCurrentMatrix(GX_PNMTX0);
    setIdentityTexGens();
}

// Binding all eight maps again stops a draw from sampling a texture that an earlier material left
// behind.
void Q3DSys::reinitTextures() { loadDefaultTexture(); }

// Register 0 (the previous stage's result) is left as it is.
void Q3DSys::reinitTev() {
    setNullTevOrders();
    // Registers are set through the last one inclusive, so the loop needs <= here.
    for (uint32_t reg = GX_TEVREG0; reg <= GX_TEVREG2; reg++) GXSetTevColor(reg, kWhite);
    for (uint32_t i = 0; i < 4; i++) GXSetTevKonstColor(i, kWhite);
    for (uint32_t stage = 0; stage < kTevStages; stage++) {
        GXSetTevColorInputs(stage, GX_CIN_RAS, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO);
        GXSetTevColorOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
        GXSetTevAlphaInputs(stage, GX_AIN_RAS, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO);
        GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
        GXSetTevKonstColorSel(stage, 6);
        GXSetTevKonstAlphaSel(stage, 0);
        GXSetTevSwapMode(stage, 0, 0);
    }
    setSwapTables();
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
}

void Q3DSys::reinitIndirect() {
    // Each stage is made direct, so the orders, scales and matrices set below have no effect until
    // a material turns an indirect stage on.
    for (uint32_t stage = 0; stage < kTevStages; stage++) GXSetTevDirect(stage);
    for (uint32_t i = 0; i < 4; i++) GXSetIndTexOrder(i, i, i);
    setIndTexScalesOff();
    setHalfIndMatrices();
}

void Q3DSys::reinitPixel() {
    // The blend factors are passed but not used while the mode is GX_BM_NONE.
    GXSetBlendMode(GX_BM_NONE, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_CLEAR);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    GXSetPixelOption(1);
    // Fog is off, so the distances only fill the arguments.
    GXSetFog(GX_FOG_NONE, 0.0f, 1.0f, 0.1f, 1.0f, kBlack);
    GXSetFogRangeAdjust(0, 0, nullptr);
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetZCompareLocation(1);
}

// Mode 0, 1 or 2; other modes change nothing. With the interleaved layout
// (flag bit 31) the odd-numbered regions swap their halves.
void Q3DSys::setTexCacheRegions(uint32_t mode) {
    if (mode > 2) return;
    const CacheLayout& layout = kCacheLayouts[mode];
    // Entries at or above the count are not touched and may still describe an earlier mode, so
    // readers must stop at the count.
    texCacheRegionCount = layout.count;
    for (uint32_t i = 0; i < layout.count; i++) {
        uint32_t even = i * layout.step;
        uint32_t odd = even + kOddHalf;
        // In mode 0, region 1 has halves at 0x8000 and 0x88000. With the flag set they become
        // 0x88000 and 0x8000, while regions 0 and 2 stay as they are.
        if ((flags & kInterleavedTexCache) && (i & 1)) {
            uint32_t t = even;
            even = odd;
            odd = t;
        }
        GXInitTextureCacheRegion(&texCacheRegions[i], 0, even, mode, odd, mode);
        // The fifo gets the same addresses as the region object, so the two descriptions must be
        // changed together.
        Q3DFifoSetTexCacheRegion(i, even, mode, odd, mode);
    }
}
