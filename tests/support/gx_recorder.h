// A recording fake of the console graphics API (pc_port/gx/gx.h) for the tests
// of code that draws through it: every entry point appends one record with its
// arguments, and the queries answer as the translator does on this host. Link
// `gx_recorder` instead of `gx`.
//
// Arguments are recorded in order: integers (colours as four bytes r, g, b, a;
// flags and codes as given) in `i`, floats (matrices row by row) in `f`, and the
// first pointer argument in `p`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_port/gx/gx.h"

// Every entry point of gx.h, in the header's order.
#define GXREC_ENTRY_POINTS(X)      \
    X(GXInit)                      \
    X(GXInitFifoBase)              \
    X(GXInitFifoPointers)          \
    X(GXSetCpuFifo)                \
    X(GXSetGpuFifo)                \
    X(GXSaveCpuFifo)               \
    X(GXFlush)                     \
    X(GXWaitDrawDone)              \
    X(GXSetDrawDone)               \
    X(GXPixelModeSync)             \
    X(GXAbortFrame)                \
    X(GXSetDrawSync)               \
    X(GXSetDrawSyncCallback)       \
    X(GXSetDrawDoneCallback)       \
    X(GXGetGpuStatus)              \
    X(GXReadPipeCounters)          \
    X(GXWriteFifoU8)               \
    X(GXWriteFifoS8)               \
    X(GXWriteFifoU16)              \
    X(GXWriteFifoS16)              \
    X(GXWriteFifoU32)              \
    X(GXWriteFifoS32)              \
    X(GXCallDisplayList)           \
    X(pc_gx_mesh_cache_forget)     \
    X(pc_gx_mesh_cache_forget_all) \
    X(GXClearVertexDesc)           \
    X(GXSetVertexDesc)             \
    X(GXSetVertexAttrFormat)       \
    X(GXSetVertexArray)            \
    X(GXInvalidateVertexCache)     \
    X(GXBegin)                     \
    X(GXPosition3f)                \
    X(GXNormal3f)                  \
    X(GXColor4u8)                  \
    X(GXTexCoord2f)                \
    X(GXTexCoord2Int)              \
    X(GXEnd)                       \
    X(GXSetProjection)             \
    X(GXLoadPositionMatrix)        \
    X(GXLoadNormalMatrix)          \
    X(GXSetCurrentMatrix)          \
    X(GXLoadTexMatrix)             \
    X(GXSetViewport)               \
    X(GXSetScissor)                \
    X(GXGetScissor)                \
    X(GXSetTevStageCount)          \
    X(GXSetTevOrder)               \
    X(GXSetTevColorInputs)         \
    X(GXSetTevAlphaInputs)         \
    X(GXSetTevColorOp)             \
    X(GXSetTevAlphaOp)             \
    X(GXSetTevColor)               \
    X(GXSetTevColorSigned)         \
    X(GXSetTevKonstColor)          \
    X(GXSetTevKonstColorSel)       \
    X(GXSetTevKonstAlphaSel)       \
    X(GXSetTevSwapMode)            \
    X(GXSetTevSwapTable)           \
    X(GXSetTevDirect)              \
    X(GXSetTevPresetOp)            \
    X(GXSetAlphaCompare)           \
    X(GXSetTevIndirect)            \
    X(GXSetTevIndirectWarp)        \
    X(GXSetIndTexOrder)            \
    X(GXSetIndStageCount)          \
    X(GXSetIndTexCoordScale)       \
    X(GXSetIndTexMatrix)           \
    X(GXSetIndirectMask)           \
    X(GXInitTexObj)                \
    X(GXInitTexObjCI)              \
    X(GXInitTexObjFilter)          \
    X(GXLoadTexObj)                \
    X(GXInitTlutObj)               \
    X(GXLoadTlut)                  \
    X(GXInvalidateAllTextures)     \
    X(GXInitTextureCacheRegion)    \
    X(GXGetTextureBufferSize)      \
    X(GXSetTexCoordGen)            \
    X(GXSetTexCoordGenCount)       \
    X(GXSetTexCoordModes)          \
    X(GXSetColorChannelCount)      \
    X(GXSetChannelControl)         \
    X(GXSetChannelAmbientColor)    \
    X(GXSetChannelMaterialColor)   \
    X(GXInitLightPos)              \
    X(GXInitLightDir)              \
    X(GXInitLightColor)            \
    X(GXInitLightAttn)             \
    X(GXInitLightAttnA)            \
    X(GXInitLightAttnK)            \
    X(GXInitLightSpot)             \
    X(GXInitLightDistAttn)         \
    X(GXInitSpecularDir)           \
    X(GXLoadLightObjImm)           \
    X(GXSetBlendMode)              \
    X(GXSetColorUpdate)            \
    X(GXSetAlphaUpdate)            \
    X(GXSetZMode)                  \
    X(GXSetZCompareLocation)       \
    X(GXSetDstAlpha)               \
    X(GXSetPixelFormat)            \
    X(GXSetCullMode)               \
    X(GXSetClipMode)               \
    X(GXSetCoplanar)               \
    X(GXSetDither)                 \
    X(GXSetLineWidth)              \
    X(GXSetPointSize)              \
    X(GXSetDepthTexture)           \
    X(GXSetMiscellaneous)          \
    X(GXSetPixelOption)            \
    X(GXSetFog)                    \
    X(GXSetFogRangeAdjust)         \
    X(GXInitFogAdjTable)           \
    X(GXSetOutTint)                \
    X(GXResetOutTint)              \
    X(GXCopyDisplay)               \
    X(GXCopyTex)                   \
    X(GXSetCopyClear)              \
    X(GXSetTexCopySrc)             \
    X(GXSetTexCopyDst)             \
    X(GXSetCopyFilter)             \
    X(GXSetDisplayCopySource)      \
    X(GXSetDisplayCopyDestination) \
    X(GXSetDisplayCopyYScale)      \
    X(GXSetDisplayCopyFieldMode)   \
    X(GXSetDisplayCopyGamma)       \
    X(GXGetYScaleFactor)           \
    X(GXGetNumXfbLines)

namespace gxrec {

enum class Fn : uint16_t {
#define GXREC_ENUM(name) name,
    GXREC_ENTRY_POINTS(GXREC_ENUM)
#undef GXREC_ENUM
        Count
};

// The entry point's name, "GXBegin" for Fn::GXBegin.
const char* name(Fn fn);

struct Call {
    Fn fn;
    int64_t i[12] = {};
    uint8_t ni = 0;
    float f[16] = {};
    uint8_t nf = 0;
    const void* p = nullptr;
};

// Every call since the last clear() or reset(), in order. Read it while no
// other thread draws.
const std::vector<Call>& calls();
// Forgets the calls.
void clear();
// Forgets the calls and the answers' state (the scissor GXGetScissor returns,
// the trace switch and the keeping below).
void reset();
// Whether calls are kept. A benchmark that measures the drawing code itself,
// without the cost of a record per call, keeps nothing; the queries answer
// as ever.
enum class Keeping { Calls, Nothing };
void keep(Keeping what);
// The 3D library's one-frame developer trace (the presentation's probe
// `pc_gx_q3d_trace_frame`, which programs linking this fake cannot link):
// off unless a test switches it on.
void setQ3dTraceFrame(bool on);

size_t count(Fn fn);
// The nth call of `fn` (0 = the first), or null.
const Call* find(Fn fn, size_t nth = 0);
const Call* last(Fn fn);
// The entry points called, in order.
std::vector<Fn> sequence();

} // namespace gxrec
