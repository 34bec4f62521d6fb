// The console's graphics calls that have no work on this host: they accept
// their arguments and do nothing, or answer as the console would with an
// idle pipe, and the small arithmetic of the texture-buffer and display-copy
// queries.
#include <cmath>
#include <initializer_list>

#include "pc_port/gx/gx.h"

namespace {

// Texture buffer geometry by format: block width, height and bytes.
struct TexBlock {
    uint32_t w, h, bytes;
};

TexBlock texture_block(uint32_t format) {
    switch (format) {
    case 0:
    case 8:
    case 14:
    case 32:
    case 48: return {8, 8, 32};
    case 1:
    case 2:
    case 9:
    case 17:
    case 34:
    case 38:
    case 39:
    case 40:
    case 41:
    case 57:
    case 58: return {8, 4, 32};
    case 3:
    case 4:
    case 5:
    case 10:
    case 19:
    case 35:
    case 42:
    case 43:
    case 60: return {4, 4, 32};
    default: return {4, 4, 64};
    }
}

uint32_t texture_level_size(uint32_t w, uint32_t h, TexBlock b) {
    return ((w + b.w - 1) / b.w) * ((h + b.h - 1) / b.h) * b.bytes;
}
} // namespace

// ---- Start-up, FIFO, synchronisation ----

void GXInitFifoBase(GXFifoObj* /*fifo*/, void* /*base*/, uint32_t /*size*/) {}
void GXInitFifoPointers(GXFifoObj* /*fifo*/, void* /*read_ptr*/, void* /*write_ptr*/) {}
void GXSetCpuFifo(GXFifoObj* /*fifo*/) {}
void GXSetGpuFifo(GXFifoObj* /*fifo*/) {}
void GXSaveCpuFifo(GXFifoObj* /*fifo*/) {}
void GXFlush() {}
void GXWaitDrawDone() {}
void GXSetDrawDone() {}
void GXPixelModeSync() {}
void GXAbortFrame() {}
void GXSetDrawSync(uint16_t /*token*/) {}
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback /*callback*/) { return nullptr; }
GXDrawDoneCallback GXSetDrawDoneCallback(GXDrawDoneCallback /*callback*/) { return nullptr; }
void GXGetGpuStatus(uint8_t* over_high, uint8_t* under_low, uint8_t* read_idle, uint8_t* command_idle,
                    uint8_t* breakpoint) {
    if (over_high) *over_high = 0;
    if (under_low) *under_low = 0;
    if (read_idle) *read_idle = 1;
    if (command_idle) *command_idle = 1;
    if (breakpoint) *breakpoint = 0;
}
void GXReadPipeCounters(uint32_t* counter0, uint32_t* counter1, uint32_t* counter2, uint32_t* counter3) {
    for (uint32_t* c : {counter0, counter1, counter2, counter3})
        if (c) *c = 0;
}

// ---- Vertex layout and immediate primitives ----

// ---- Matrices, viewport, scissor ----

// ---- Texture environment ----

// ---- Indirect texturing ----

void GXSetIndirectMask(uint32_t /*mask*/) {}

// ---- Textures and palettes ----

void GXInvalidateAllTextures() {}
void GXInitTextureCacheRegion(GXTexRegion* /*region*/, uint8_t /*is_32bit_mip*/, uint32_t /*even_addr*/,
                              uint32_t /*even_size*/, uint32_t /*odd_addr*/, uint32_t /*odd_size*/) {}
uint32_t GXGetTextureBufferSize(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap, uint8_t levels) {
    TexBlock b = texture_block(format);
    uint32_t w = width, h = height;
    if (!mipmap) return texture_level_size(w, h, b);
    uint32_t total = 0;
    for (uint32_t level = 0; level < levels; ++level) {
        total += texture_level_size(w, h, b);
        if (w == 1 && h == 1) break;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return total;
}

// ---- Texture-coordinate generation ----

void GXSetTexCoordGenCount(uint8_t /*count*/) {}
void GXSetTexCoordModes(uint32_t /*coord*/, uint8_t /*s_flag*/, uint8_t /*t_flag*/) {}

// ---- Colour channels and lights ----

void GXSetColorChannelCount(uint8_t /*count*/) {}

// ---- Pixel pipeline ----

void GXSetZCompareLocation(uint8_t /*before_tex*/) {}
void GXSetClipMode(uint32_t /*mode*/) {}
void GXSetCoplanar(uint8_t /*enable*/) {}
void GXSetDither(uint8_t /*enable*/) {}
void GXSetLineWidth(uint8_t /*width*/, uint32_t /*tex_offsets*/) {}
void GXSetPointSize(uint8_t /*size*/, uint32_t /*tex_offsets*/) {}
void GXSetDepthTexture(uint32_t /*op*/, uint32_t /*format*/, uint32_t /*bias*/) {}
void GXSetMiscellaneous(uint32_t /*token*/, uint32_t /*value*/) {}
void GXSetPixelOption(uint8_t /*flag*/) {}
void GXSetFogRangeAdjust(uint8_t /*enable*/, uint16_t /*center*/, const void* /*table*/) {}
void GXInitFogAdjTable(void* /*table*/, uint16_t /*width*/, const float /*projection*/[4][4]) {}

// ---- Copies and display-copy queries ----

void GXSetCopyFilter(uint8_t /*antialias*/, const uint8_t /*sample_pattern*/[12][2], uint8_t /*vertical_filter_on*/,
                     const uint8_t /*vertical_filter*/[7]) {}
void GXSetDisplayCopySource(uint16_t /*x*/, uint16_t /*y*/, uint16_t /*width*/, uint16_t /*height*/) {}
void GXSetDisplayCopyDestination(uint16_t /*width*/, uint16_t /*lines*/) {}
uint32_t GXSetDisplayCopyYScale(float /*scale*/) { return 0; }
void GXSetDisplayCopyFieldMode(uint8_t /*mode*/) {}
void GXSetDisplayCopyGamma(uint32_t /*gamma*/) {}
float GXGetYScaleFactor(uint16_t frame_height, uint16_t display_height) {
    if (frame_height == 0) return 1.0f;
    return static_cast<float>(display_height) / static_cast<float>(frame_height);
}
uint32_t GXGetNumXfbLines(uint16_t frame_height, float scale) {
    float lines = std::ceil(static_cast<float>(frame_height) * scale);
    if (!(lines < 1024.0f)) return 1024;
    return lines > 0.0f ? static_cast<uint32_t>(lines) : 0;
}
