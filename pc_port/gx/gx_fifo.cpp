/*
 * Bytes arrive one at a time and are steered by whether an immediate primitive is open. While none
 * is, they extend the command held in g_fifo, which is dispatched and cleared once its computed
 * length is reached. While one is, they fill the current attribute in g_gx_imm.raw; a full
 * attribute is decoded, the descriptor walk moves to the next, and a finished walk appends the
 * vertex. Wider writers split values high byte first, matching the big-endian reads on the
 * decoding side.
 */
#include "pc_port/gx/gx_fifo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_vertex.h"
#include "pc_port/gx/gx_vertex_read.h"
#include "pc_port/platform/bytes.h"

namespace {

const PcEnvSwitch kGxTrace("ZIBBET_GXTRACE", PcEnvRule::Present);

// The command being gathered: byte 0 the opcode, the payload after it.
struct FifoState {
    // Holds an 0x10 load of up to 18 words (5 + 4 * 18 = 77 bytes); 19 words would need 81.
    uint8_t buffer[80] = {};
    uint32_t gathered = 0; // 0: idle, waiting for an opcode
    // Bytes the command needs, opcode included. For 0x10 it starts at 5 and grows once the word
    // count has been read.
    uint32_t length = 0;
    bool switch_read = false;
    bool regs_off = false;
    uint32_t traced = 0;
};

FifoState g_fifo;

// The command length of an opcode the FIFO accepts, 0 for any other byte.
uint32_t command_length(uint8_t op) {
    switch (op) {
    case 0x08: return 6;
    case 0x10: return 5; // the header; the words follow
    case 0x20:
    case 0x28:
    case 0x30:
    case 0x38:
    case 0x61: return 5;
    case 0x40: return 9;
    default: return 0;
    }
}

void reset_command() {
    g_fifo.gathered = 0;
    g_fifo.length = 0;
}

void trace_command() {
    if (!kGxTrace.on() || g_fifo.traced >= 3000) return;
    ++g_fifo.traced;
    std::fprintf(stderr, "[GXfifo]");
    // At most 24 bytes are printed, so a long load shows its header and the first 19 payload
    // bytes.
    const uint32_t shown = g_fifo.gathered < 24 ? g_fifo.gathered : 24;
    for (uint32_t i = 0; i < shown; ++i) std::fprintf(stderr, " %02X", g_fifo.buffer[i]);
    std::fprintf(stderr, "\n");
}

void call_list(const uint8_t* b) {
    size_t mapped = 0;
    const void* host = pc_vt_phys_to_host_span(pcplat::read_be32(b + 1), &mapped);
    if (!host) return;
    uint32_t size = pcplat::read_be32(b + 5);
    // The list is cut to the mapped span so that its reader stays inside host memory: a size of
    // 0x100 with 0x80 bytes mapped becomes 0x80.
    if (mapped < size) size = static_cast<uint32_t>(mapped);
    pc_gx_call_display_list(host, size);
}

void dispatch() {
    const uint8_t* b = g_fifo.buffer;
    switch (b[0]) {
    case 0x10: {
        // Recovered from the extended length: 13 bytes give (13 - 5) / 4 = 2 words. At most 16 are
        // passed on.
        const uint32_t count = (g_fifo.length - 5) / 4;
        uint32_t words[16];
        const uint32_t kept = count < 16 ? count : 16;
        for (uint32_t i = 0; i < kept; ++i) words[i] = pcplat::read_be32(b + 5 + 4 * i);
        pc_gx_load_xf(pcplat::read_be16(b + 3), kept, words);
        return;
    }
    case 0x08: pc_gx_load_cp_register(b[1], pcplat::read_be32(b + 2)); return;
    case 0x61: pc_gx_load_bp_register(pcplat::read_be32(b + 1)); return;
    case 0x40: call_list(b); return;
    // Only 0x20, 0x28, 0x30 and 0x38 get here, since command_length rejects every opcode without a
    // case. The opcode goes along to tell them apart.
    default: pc_gx_load_xf_indexed(b[0], pcplat::read_be32(b + 1)); return;
    }
}

void command_byte(uint8_t byte) {
    // The switch is read on the first command byte and kept until pc_gx_reset_fifo. When it is
    // set, command bytes are discarded, while vertex bytes take the other path and still count.
    if (!g_fifo.switch_read) {
        g_fifo.switch_read = true;
        g_fifo.regs_off = pc_gx_regs_off();
    }
    if (g_fifo.regs_off) return;
    if (g_fifo.gathered == 0) {
        g_fifo.length = command_length(byte);
        if (g_fifo.length == 0) return; // not an opcode: dropped on its own
        g_fifo.buffer[0] = byte;
        g_fifo.gathered = 1;
        return;
    }
    g_fifo.buffer[g_fifo.gathered++] = byte;
    if (g_fifo.gathered < g_fifo.length) return;
    // The header is complete but the load is not. The field stores the count minus one, so 2 means
    // 3 words and a length of 17; the new length is at least 9, so gathering continues past this
    // point.
    if (g_fifo.buffer[0] == 0x10 && g_fifo.gathered == 5) {
        // The header names the word count; a load longer than the buffer is
        // abandoned and its payload read as commands.
        g_fifo.length = 5 + 4 * (pcplat::read_be16(g_fifo.buffer + 1) + 1u);
        if (g_fifo.length <= sizeof g_fifo.buffer) return;
        reset_command();
        return;
    }
    trace_command();
    // Dispatch reads both the buffer and the length, so the reset has to follow it.
    dispatch();
    reset_command();
}

// ---- Raw vertex data ----

// The attribute's value: the bytes received, or its array element; null when
// the array has no data there (the vertex keeps its default).
const uint8_t* attribute_value(uint32_t attr, const GXAttrFormat& fmt) {
    RawVertexBuilder& r = g_gx_imm.raw;
    const int32_t mode = g_gx_vtx_desc.mode[attr];
    // This points into the builder's own bytes, which the next attribute overwrites, so the value
    // must be decoded at once.
    if (mode == GX_SEND_DIRECT) return r.held;
    const uint32_t index = mode == GX_SEND_INDEX8 ? r.held[0] : pcplat::read_be16(r.held);
    const GXVertexArrayEntry& e = g_gx_vtx_arrays.entry[attr];
    if (!e.base || e.stride == 0) return nullptr;
    const size_t offset = size_t(index) * e.stride;
    const size_t element = pc_gx_attr_direct_size(attr, fmt);
    // Subtracting from the limit avoids overflow in offset + element. With a limit of 100 and
    // stride and element of 12, index 7 (offset 84) fits, but index 8 (offset 96) leaves only 4
    // bytes and yields null. SIZE_MAX means no known limit.
    if (e.limit != SIZE_MAX && (offset > e.limit || e.limit - offset < element)) return nullptr;
    return static_cast<const uint8_t*>(e.base) + offset;
}

void store_position(const uint8_t* value, const GXAttrFormat& fmt) {
    RawVertexBuilder& r = g_gx_imm.raw;
    ImmediatePrimitive& p = g_gx_imm.prim;
    float raw[3];
    pc_gx_read_position(value, fmt, raw);
    // Matrix indices of 64 and above fall back to slot 0, keeping the lookup inside the range used
    // here.
    const uint32_t slot = r.matrix_index < 64 ? r.matrix_index : 0;
    pc_gx_transform_point(g_gx.pos_mtx[slot].m, raw, r.vertex.pos);
    p.pretransformed = true;
    p.palette = g_gx_backend.gpu_skinning && g_gx_vtx_desc.mode[GX_ATTR_POS_MTX_INDEX] != GX_SEND_NONE;
}

void complete_attribute(uint32_t attr) {
    RawVertexBuilder& r = g_gx_imm.raw;
    const GXAttrFormat& fmt = g_gx_vtx_fmt.fmt[g_gx_imm.prim.format & 7][attr];
    if (attr == GX_ATTR_POS_MTX_INDEX) {
        r.matrix_index = r.held[0];
        return;
    }
    const bool kept = attr == GX_ATTR_POS || attr == GX_ATTR_CLR0 || (attr >= GX_ATTR_TEX0 && attr <= GX_ATTR_TEX0 + 3);
    // Other attributes are consumed without being stored; their bytes were still counted, so the
    // stream stays in step.
    if (!kept) return;
    const uint8_t* value = attribute_value(attr, fmt);
    if (!value) return;
    if (attr == GX_ATTR_POS)
        store_position(value, fmt);
    else if (attr == GX_ATTR_CLR0)
        pc_gx_read_color(value, fmt, r.vertex.color);
    else
        pc_gx_read_texcoord(value, fmt, r.vertex.tex[attr - GX_ATTR_TEX0]);
}

// The next attribute the descriptor sends after `attr`; false when the vertex
// is complete.
bool next_attribute(uint32_t attr) {
    RawVertexBuilder& r = g_gx_imm.raw;
    const GXAttrFormat* fmt = g_gx_vtx_fmt.fmt[g_gx_imm.prim.format & 7];
    for (uint32_t a = attr + 1; a <= 20; ++a) {
        const int32_t mode = g_gx_vtx_desc.mode[a];
        if (mode == GX_SEND_NONE) continue;
        r.attribute = a;
        // An indexed attribute takes 1 or 2 bytes whatever its format; only direct data depends on
        // the format.
        r.attribute_size = mode == GX_SEND_INDEX8 ? 1 : mode == GX_SEND_INDEX16 ? 2 : pc_gx_attr_direct_size(a, fmt[a]);
        r.byte_count = 0;
        return true;
    }
    return false;
}

void complete_vertex() {
    ImmediatePrimitive& p = g_gx_imm.prim;
    p.vertices.push_back(g_gx_imm.raw.vertex);
    // The last expected vertex ends the primitive by itself, without waiting for a caller's GXEnd.
    if (p.vertices.size() >= p.expected_count) {
        GXEnd();
        return;
    }
    // Each further vertex starts from the current matrix, so one that sends no index does not
    // inherit its predecessor's.
    g_gx_imm.raw.matrix_index = static_cast<uint8_t>(g_gx.cur_mtx & 0xFF);
    pc_gx_reset_raw_vertex();
}

void vertex_byte(uint8_t byte) {
    RawVertexBuilder& r = g_gx_imm.raw;
    if (!g_gx_imm.prim.raw_data || r.attribute > 20 || r.attribute_size == 0) return;
    if (r.byte_count < sizeof r.held) r.held[r.byte_count] = byte;
    ++r.byte_count;
    // An attribute larger than what is held (a float normal-binormal-tangent
    // entry) never completes: the rest of the primitive's bytes are dropped.
    if (r.byte_count < r.attribute_size || r.attribute_size > sizeof r.held) return;
    const uint32_t attr = r.attribute;
    complete_attribute(attr);
    if (!next_attribute(attr)) complete_vertex();
}

} // namespace

void pc_gx_fifo_write_byte(uint8_t byte) {
    if (g_gx_imm.prim.open)
        vertex_byte(byte);
    else
        command_byte(byte);
}

void GXWriteFifoU8(uint8_t value) { pc_gx_fifo_write_byte(value); }
void GXWriteFifoS8(int8_t value) { pc_gx_fifo_write_byte(static_cast<uint8_t>(value)); }
// High byte first: 0x1234 is sent as 0x12, then 0x34.
void GXWriteFifoU16(uint16_t value) {
    pc_gx_fifo_write_byte(static_cast<uint8_t>(value >> 8));
    pc_gx_fifo_write_byte(static_cast<uint8_t>(value));
}
void GXWriteFifoS16(int16_t value) { GXWriteFifoU16(static_cast<uint16_t>(value)); }
void GXWriteFifoU32(uint32_t value) {
    GXWriteFifoU16(static_cast<uint16_t>(value >> 16));
    GXWriteFifoU16(static_cast<uint16_t>(value));
}
void GXWriteFifoS32(int32_t value) { GXWriteFifoU32(static_cast<uint32_t>(value)); }

// Drops a half-gathered command, restarts the trace count and makes the next command byte read the
// switch again.
void pc_gx_reset_fifo() { g_fifo = FifoState{}; }
