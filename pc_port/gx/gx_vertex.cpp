/*
 * Keeps the tables that say how vertex data is laid out: how each attribute is sent, its component
 * count, type and fraction per format, and where its array lies. Formats arrive either field by
 * field through the setters or packed in register words that pc_gx_decode_vat unpacks, and both
 * routes end in g_gx_vtx_fmt. Descriptor and format changes call pc_gx_end_if_complete before
 * touching their table; array changes do not. A small ring of recent descriptor calls is kept on
 * the side for diagnosis.
 */
#include "pc_port/gx/gx_vertex.h"

#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"

// constinit demands compile-time initialisation, so these tables are usable even from static
// constructors in other units.
constinit GXVertexDesc g_gx_vtx_desc;
constinit GXVertexFormatTable g_gx_vtx_fmt;
constinit GXVertexArrays g_gx_vtx_arrays;
constinit GXVatRegisters g_gx_vat_regs;

namespace {

// The descriptor trace: the last 16 descriptor calls, for the report of the
// first corrupt vertex a display list meets.
struct VertexDescEvent {
    uint32_t sequence = 0;
    int32_t attribute = 0;
    int32_t mode = 0;
    uint8_t clear_all = 0;
};

// `total` counts the recorded calls and also picks the slot: the call with sequence 16 overwrites
// slot 0.
struct VertexDescTrace {
    VertexDescEvent ring[16];
    uint32_t total = 0;
};

constinit VertexDescTrace g_trace;
constinit PcEnvSwitch g_wild_verts("ZIBBET_WILD_VERTS", PcEnvRule::ExactlyOne);
constinit PcEnvSwitch g_gxtrace("ZIBBET_GXTRACE", PcEnvRule::Present);

void trace_desc_call(int32_t attribute, int32_t mode, bool clear_all) {
    // With the switch off, calls are neither stored nor counted, so the history starts at the
    // first call made with it on.
    if (!g_wild_verts.on()) return;
    VertexDescEvent& e = g_trace.ring[g_trace.total % 16];
    e.sequence = g_trace.total;
    e.attribute = attribute;
    e.mode = mode;
    e.clear_all = clear_all ? 1 : 0;
    ++g_trace.total;
}

const char* mode_text(int32_t mode) {
    switch (mode) {
    case GX_SEND_NONE: return "NONE";
    case GX_SEND_DIRECT: return "DIRECT";
    case GX_SEND_INDEX8: return "IDX8";
    // Any value outside the three above also prints as IDX16.
    default: return "IDX16";
    }
}

// `count` must stay below 32, as a shift by the full width is undefined. bits(a, 25, 5) yields
// bits 25 to 29.
uint32_t bits(uint32_t value, int first, int count) { return (value >> first) & ((1u << count) - 1u); }

// The hardware scales normals by a fixed amount whatever the format says.
uint8_t normal_frac(int32_t type) {
    // With 6 fraction bits a signed byte of 64 means 1.0; with 14, a short of 16384 does.
    if (type == GX_COMP_S8) return 6;
    if (type == GX_COMP_S16) return 14;
    return 0;
}

void set_format_entry(GXAttrFormat& f, uint32_t count, uint32_t type, uint32_t frac) {
    f.count = static_cast<int32_t>(count);
    f.type = static_cast<int32_t>(type);
    f.frac = static_cast<uint8_t>(frac);
}

// Component size of positions, normals and texture coordinates.
uint32_t component_size(int32_t type) {
    switch (type) {
    case GX_COMP_U16:
    case GX_COMP_S16: return 2;
    case GX_COMP_F32: return 4;
    default: return 1;
    }
}

} // namespace

void pc_gx_set_vertex_desc(uint32_t attribute, int32_t mode) {
    pc_gx_end_if_complete();
    if (attribute < GX_ATTR_COUNT) g_gx_vtx_desc.mode[attribute] = mode;
    // An attribute out of range leaves the table alone but is still traced, so the history can
    // show it.
    trace_desc_call(static_cast<int32_t>(attribute), mode, false);
}

void pc_gx_clear_vertex_desc() {
    pc_gx_end_if_complete();
    for (int32_t& m : g_gx_vtx_desc.mode) m = GX_SEND_NONE;
    trace_desc_call(0, 0, true);
}

void pc_gx_set_vertex_attr_format(uint32_t format, uint32_t attribute, int32_t count, int32_t type, uint8_t frac) {
    pc_gx_end_if_complete();
    if (format >= GX_VTXFMT_COUNT || attribute >= GX_ATTR_COUNT) return;
    // The caller's fraction is dropped for normals, which keeps this route in agreement with
    // pc_gx_decode_vat.
    if (attribute == GX_ATTR_NRM || attribute == GX_ATTR_NBT) frac = normal_frac(type);
    GXAttrFormat& f = g_gx_vtx_fmt.fmt[format][attribute];
    f.count = count;
    f.type = type;
    f.frac = frac;
}

void GXSetVertexDesc(uint32_t attribute, int32_t mode) { pc_gx_set_vertex_desc(attribute, mode); }
void GXClearVertexDesc() { pc_gx_clear_vertex_desc(); }
void GXSetVertexAttrFormat(uint32_t format, uint32_t attribute, int32_t count, int32_t type, uint8_t frac) {
    pc_gx_set_vertex_attr_format(format, attribute, count, type, frac);
}

void pc_gx_set_vertex_array(uint32_t attribute, const void* base, uint8_t stride, size_t limit) {
    if (attribute >= GX_ATTR_COUNT) return;
    GXVertexArrayEntry& e = g_gx_vtx_arrays.entry[attribute];
    e.base = base;
    e.stride = stride;
    e.limit = base ? limit : 0;
    e.frame_stamp = pc_gx_frame_number();
    // Every accepted write takes a new number, even one that repeats the same base and stride.
    e.sequence = ++g_gx_vtx_arrays.writes;
}

void GXSetVertexArray(uint32_t attribute, const void* base, uint8_t stride) {
    pc_gx_set_vertex_array(attribute, base, stride, pc_vt_host_mapped_bytes(base));
}

// Reads the three words from g_gx_vat_regs, so they must be stored there before the call.
void pc_gx_decode_vat(uint32_t format) {
    if (format >= GX_VTXFMT_COUNT) return;
    const uint32_t a = g_gx_vat_regs.a[format], b = g_gx_vat_regs.b[format], c = g_gx_vat_regs.c[format];
    if (g_gxtrace.on())
        std::fprintf(stderr, "[GXvat] fmt=%u A=%08X B=%08X C=%08X pos(t%u s%u) nrm(t%u) tex0(t%u s%u)\n", format, a, b,
                     c, bits(a, 1, 3), bits(a, 4, 5), bits(a, 10, 3), bits(a, 22, 3), bits(a, 25, 5));
    pc_gx_end_if_complete();

    GXAttrFormat* f = g_gx_vtx_fmt.fmt[format];
    // Low bits 0x87 give count 1, type 3 and fraction 8.
    set_format_entry(f[GX_ATTR_POS], bits(a, 0, 1), bits(a, 1, 3), bits(a, 4, 5));
    const uint32_t nrm_type = bits(a, 10, 3);
    // Bit 31 matters only when bit 9 is set: the count is 0 without bit 9, 1 with it alone, 2 with
    // both.
    const uint32_t nrm_count = bits(a, 9, 1) ? (bits(a, 31, 1) ? 2 : 1) : 0;
    const uint8_t nrm_frac = normal_frac(static_cast<int32_t>(nrm_type));
    set_format_entry(f[GX_ATTR_NRM], nrm_count, nrm_type, nrm_frac);
    set_format_entry(f[GX_ATTR_NBT], nrm_count, nrm_type, nrm_frac);
    set_format_entry(f[GX_ATTR_CLR0], bits(a, 13, 1), bits(a, 14, 3), 0);
    set_format_entry(f[GX_ATTR_CLR1], bits(a, 17, 1), bits(a, 18, 3), 0);
    set_format_entry(f[GX_ATTR_TEX0 + 0], bits(a, 21, 1), bits(a, 22, 3), bits(a, 25, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 1], bits(b, 0, 1), bits(b, 1, 3), bits(b, 4, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 2], bits(b, 9, 1), bits(b, 10, 3), bits(b, 13, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 3], bits(b, 18, 1), bits(b, 19, 3), bits(b, 22, 5));
    // This coordinate straddles two registers: count and type sit at the top of B, the fraction at
    // the bottom of C, so a write to either one changes it.
    set_format_entry(f[GX_ATTR_TEX0 + 4], bits(b, 27, 1), bits(b, 28, 3), bits(c, 0, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 5], bits(c, 5, 1), bits(c, 6, 3), bits(c, 9, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 6], bits(c, 14, 1), bits(c, 15, 3), bits(c, 18, 5));
    set_format_entry(f[GX_ATTR_TEX0 + 7], bits(c, 23, 1), bits(c, 24, 3), bits(c, 27, 5));
}

uint32_t pc_gx_attr_direct_size(uint32_t attribute, const GXAttrFormat& format) {
    // Not used for colours, whose type numbers mean packed pixel formats instead of component
    // types.
    const uint32_t c = component_size(format.type);
    if (attribute <= 8) return 1; // matrix indices
    // Three 16-bit components take 6 bytes, two take 4.
    if (attribute == GX_ATTR_POS) return format.count == GX_POS_XYZ ? c * 3 : c * 2;
    if (attribute == GX_ATTR_NRM || attribute == GX_ATTR_NBT) return format.count == GX_NRM_NBT ? c * 9 : c * 3;
    if (attribute == GX_ATTR_CLR0 || attribute == GX_ATTR_CLR1) {
        switch (format.type) {
        case GX_COLOR_RGB565:
        case GX_COLOR_RGBA4: return 2;
        case GX_COLOR_RGB8:
        case GX_COLOR_RGBA6: return 3;
        default: return 4;
        }
    }
    if (attribute >= GX_ATTR_TEX0 && attribute <= GX_ATTR_TEX0 + 7) return format.count == GX_TEX_ST ? c * 2 : c;
    return 0; // the matrix and light arrays are never inline
}

void pc_gx_dump_vertex_desc_history(const char* label) {
    std::fprintf(stderr, "[PC GX] vtxdesc history (%s), most recent last, %u calls total:\n", label ? label : "",
                 g_trace.total);
    const uint32_t shown = g_trace.total < 16 ? g_trace.total : 16;
    // Walks from oldest to newest: after 20 calls n runs from 4 to 19, reading slots 4 to 15 and
    // then 0 to 3.
    for (uint32_t n = g_trace.total - shown; n < g_trace.total; ++n) {
        const VertexDescEvent& e = g_trace.ring[n % 16];
        // Tested first because a clear is stored with attribute 0 and mode 0, which would
        // otherwise print as an ordinary call.
        if (e.clear_all)
            std::fprintf(stderr, "    #%u  CLEAR ALL\n", e.sequence);
        else
            std::fprintf(stderr, "    #%u  attr a%d = %s\n", e.sequence, e.attribute, mode_text(e.mode));
    }
}

// The array write counter restarts too, so sequence numbers handed out before a reset can come up
// again.
void pc_gx_reset_vertex_tables() {
    g_gx_vtx_desc = GXVertexDesc{};
    g_gx_vtx_fmt = GXVertexFormatTable{};
    g_gx_vtx_arrays = GXVertexArrays{};
    g_gx_vat_regs = GXVatRegisters{};
    g_trace = VertexDescTrace{};
}
