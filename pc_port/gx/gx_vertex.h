// The three tables that describe a vertex: the descriptor (for each of the 26
// attributes, whether a vertex carries it and how), eight vertex formats (the
// component count, type and fraction bits of each attribute) and the attribute
// arrays of indexed data. The API calls, the command registers and the
// display lists all set them; everything that reads vertex data reads it
// through them. They live for the whole process: a format keeps its entries
// until set again.
#pragma once

#include <cstddef>
#include <cstdint>

struct GXVertexDesc {
    int32_t mode[26] = {}; // send modes: 0 none, 1 direct, 2 8-bit index, 3 16-bit index
};

struct GXAttrFormat {
    int32_t count = 0; // the console's count code
    int32_t type = 4;  // component type (float)
    uint8_t frac = 0;  // fraction bits of integer components
};

struct GXVertexFormatTable {
    GXAttrFormat fmt[8][26];
};

struct GXVertexArrayEntry {
    const void* base = nullptr;
    uint8_t stride = 0;
    // Bytes mapped from `base` on (SIZE_MAX: not known); no element is read
    // past them.
    size_t limit = SIZE_MAX;
    uint64_t frame_stamp = 0; // the frame number when last written
    uint64_t sequence = 0;    // from the global count of array writes
};

struct GXVertexArrays {
    GXVertexArrayEntry entry[26];
    uint64_t writes = 0; // the global count of array writes
};

extern GXVertexDesc g_gx_vtx_desc;
extern GXVertexFormatTable g_gx_vtx_fmt;
extern GXVertexArrays g_gx_vtx_arrays;

// The command processor's three attribute-format registers of each format,
// written by the command-register loads before they call pc_gx_decode_vat.
struct GXVatRegisters {
    uint32_t a[8] = {};
    uint32_t b[8] = {};
    uint32_t c[8] = {};
};
extern GXVatRegisters g_gx_vat_regs;

void pc_gx_set_vertex_desc(uint32_t attribute, int32_t mode);
void pc_gx_clear_vertex_desc();
// Sets array entry `attribute` and stamps it (frame number, sequence); the
// API's form finds the limit itself.
void pc_gx_set_vertex_array(uint32_t attribute, const void* base, uint8_t stride, size_t limit);
void pc_gx_set_vertex_attr_format(uint32_t format, uint32_t attribute, int32_t count, int32_t type, uint8_t frac);
// Rebuilds format 0..7 from its three attribute-format registers.
void pc_gx_decode_vat(uint32_t format);
// Bytes of the attribute when sent inline with this format entry.
uint32_t pc_gx_attr_direct_size(uint32_t attribute, const GXAttrFormat& format);
// Prints the descriptor trace (ZIBBET_WILD_VERTS=1) to standard error.
void pc_gx_dump_vertex_desc_history(const char* label);

// Back to program start (tests).
void pc_gx_reset_vertex_tables();
