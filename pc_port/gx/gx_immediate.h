// Immediate primitives and the batch vertex. Whatever way a primitive reaches
// the translator (vertex by vertex between GXBegin and GXEnd, raw command
// bytes or a display list), it becomes a list of batch vertices, which the
// expansion turns into plain triangle, line and point lists for the draw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_port/gx/gx_host_alloc.h"

// The one vertex record of the translator, also the layout of the batch's GL
// array buffer: twenty floats, stride 80.
struct BatchVertex {
    float pos[3];         // location 0
    float normal[3];      // location 2
    float color[4];       // location 1, each 0..1
    float tex[4][2];      // locations 3..6: texture coordinates 0..3
    float mtx_slot;       // location 7
    float tex_mtx_packed; // location 8: packed texture-matrix indices
};
static_assert(sizeof(BatchVertex) == 80);
static_assert(offsetof(BatchVertex, pos) == 0);
static_assert(offsetof(BatchVertex, normal) == 12);
static_assert(offsetof(BatchVertex, color) == 24);
static_assert(offsetof(BatchVertex, tex) == 40);
static_assert(offsetof(BatchVertex, tex[1]) == 48);
static_assert(offsetof(BatchVertex, tex[2]) == 56);
static_assert(offsetof(BatchVertex, tex[3]) == 64);
static_assert(offsetof(BatchVertex, mtx_slot) == 72);
static_assert(offsetof(BatchVertex, tex_mtx_packed) == 76);

using BatchVertexList = std::vector<BatchVertex, PcHostAllocator<BatchVertex>>;

struct ImmediatePrimitive {
    bool open = false;
    uint32_t primitive = 0;
    uint32_t format = 0;
    // The count announced at GXBegin. Joined strips add to it, so it is kept
    // wider than GXBegin's 16-bit argument.
    uint32_t expected_count = 0;
    BatchVertexList vertices;
    BatchVertex current{};
    bool pending = false;
    bool texcoord_given = false;
    bool raw_data = false;
    bool pretransformed = false;
    bool palette = false;
    uint32_t baked_texcoords = 0;
};

// The vertex the command-stream decoder assembles from raw bytes.
struct RawVertexBuilder {
    BatchVertex vertex{};
    uint32_t byte_count = 0;
    uint32_t component_count = 0;
    uint8_t matrix_index = 0;
    uint32_t first_attribute = 21; // 21: the descriptor sends nothing
    uint32_t first_attribute_size = 0;
    // The attribute being received (21: none left), its byte size and its
    // first 32 bytes.
    uint32_t attribute = 21;
    uint32_t attribute_size = 0;
    uint8_t held[32] = {};
};

struct GXImmediateState {
    ImmediatePrimitive prim;
    RawVertexBuilder raw;
    bool frame_drew = false; // anything was drawn in the frame; the present clears it
};

extern GXImmediateState g_gx_imm;

// GXBegin's work; the display-list interpreter opens its primitives here too.
void pc_gx_begin_primitive(uint32_t primitive, uint32_t format, uint32_t count);
// Resets the raw-vertex builder for the open primitive's descriptor.
void pc_gx_reset_raw_vertex();
// Appends `list` (n vertices) to `out` as a triangle, line or point list.
void pc_gx_expand_primitive(const BatchVertex* list, size_t n, uint32_t primitive, BatchVertexList& out);
// Whether the open primitive covers the whole viewport. With the pillarbox
// condition, only while the 4:3 pillarbox is in force.
bool pc_gx_is_fullscreen_primitive(bool pillarbox_condition);
// Texture coordinates (bit n, n up to 3) that sample a frame-buffer copy in
// screen space.
uint32_t pc_gx_screen_texgen_mask();
// Whether a GL texture is the current frame-buffer copy or one of the
// frame's copies (0 never is).
struct PcGxCopyTextures;
bool pc_gx_is_copy_texture(uint32_t gl_name, const PcGxCopyTextures& copies);
// out = m (4x4 column-major) times (x, y, z, w).
void pc_gx_transform4(const float* m, const float in[4], float out[4]);
// Enables and points GL attributes 0..8 into the bound array buffer.
void pc_gx_bind_batch_vertex_layout();

// Back to program start (tests).
void pc_gx_reset_immediate();
