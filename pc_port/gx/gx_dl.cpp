/*
 * Walks a GX display list command by command, turning its vertices into open primitives for GXEnd
 * and passing register loads to the register code. A run first asks the mesh cache; if that has
 * drawn the list, no byte is decoded. Otherwise each vertex is transformed on the CPU, and while
 * the cache wants a mesh, an untransformed copy is recorded beside it and uploaded at the end.
 * Consecutive triangle strips are joined into one primitive, which must be closed before any
 * register changes. The scratch lists and counters in g_dl are shared by nested runs, while
 * position and flags belong to each Run.
 */
#include "pc_port/gx/gx_dl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_mesh_cache.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_vertex.h"
#include "pc_port/gx/gx_vertex_read.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/platform/bytes.h"

namespace {

const PcEnvSwitch kGxTrace("ZIBBET_GXTRACE", PcEnvRule::Present);
const PcEnvSwitch kWildVerts("ZIBBET_WILD_VERTS", PcEnvRule::ExactlyOne);
const PcEnvValue kTraceFrame("ZIBBET_Q3D_TRACE_FRAME");

// The cache used unless pc_gx_set_mesh_cache puts another in its place; both members are called
// through g_dl.cache.
constexpr PcGxMeshCache kResidentCache{pc_gx_mesh_cache_lookup, pc_gx_mesh_cache_upload};

// What lives across runs: the statistics, the once-per-run-of-the-program
// reports, and the mesh being recorded (its lists keep their capacity).
struct DlState {
    // Statistics count every event, while the flags and small counters below limit what is printed
    // about them.
    PcGxDlStats stats;
    const PcGxMeshCache* cache = &kResidentCache;
    // Lists being decoded at this moment, one inside the other; 0 means no list is running.
    int depth = 0;
    int calls = 0; // nested runs under the current outermost list
    int desync_dumps = 0;
    int traced_lists = 0;
    int wild_reported = 0;
    bool unsupported_logged = false;
    bool malformed_logged = false;
    bool invalid_pnmtx_logged = false;
    bool nesting_logged = false;
    bool calls_logged = false;
    ResidentMesh mesh;
    BatchVertexList mesh_primitive; // the open primitive's raw vertices
    // Triangles of all finished primitives of the list being recorded; emptied when the recording
    // starts, ends or is dropped.
    BatchVertexList mesh_triangles;
};

DlState g_dl;

// One run of one list.
struct Run {
    // Bytes 0 to size-1 may be read, and pos stays at or below size, so size - pos cannot wrap
    // around. strip_open means that a strip has been decoded but not yet handed to GXEnd.
    const uint8_t* list;
    uint32_t size;
    size_t pos = 0;
    bool strip_open = false;
    bool building = false;
    bool trace_frame = false;
};

// How a vertex's attribute is read: inline bytes or an index into an array.
struct AttrStep {
    // One attribute's reading recipe. For an indexed attribute, bytes is what the list holds (1 or
    // 2) and element is what is read from the array; for direct data other than matrix indices the
    // two are equal.
    uint8_t attr;     // 0..20 (10 also for a normal sent as attribute 25)
    int32_t mode;     // send mode
    uint32_t bytes;   // bytes in the list
    uint32_t element; // bytes read from an array element
    const uint8_t* base;
    uint32_t stride;
    size_t limit;
    GXAttrFormat fmt;
};

// The decoding plan of one primitive: its attributes in order and what the
// vertex completion does with the texture-coordinate generators.
struct VertexPlan {
    // Attributes 0 to 20 give at most one step each, so 21 places suffice.
    AttrStep steps[21];
    int count = 0;
    uint32_t vertex_bytes = 0;
    // An index mode on a matrix index, a zero-size attribute, or no attribute
    // at all (a vertex of no bytes would let a few header bytes announce
    // millions of vertices).
    bool malformed = false;
    uint32_t projected_texgens = 0;
    uint32_t normal_texgens = 0;
    bool wild_check = false;
};

// Where the wild-vertex report finds the position it came from.
struct PositionSource {
    // When data stays null, the position was not read and the vertex kept the default 0, 0, 0.
    bool indexed = false;
    uint32_t index = 0;
    const uint8_t* base = nullptr;
    uint32_t stride = 0;
    const uint8_t* data = nullptr;
};

enum class VertexResult { Ok, Malformed };

// Gates the direct CP, XF and BP loads. Their bytes are stepped over either way, so the walk stays
// in step with the list.
bool regs_allowed() { return !pc_gx_regs_off(); }

// Clears just the raw vertices; the triangles stay, since the mesh is uploaded as a whole when the
// list ends.
void expand_mesh_primitive(uint32_t primitive) {
    pc_gx_expand_primitive(g_dl.mesh_primitive.data(), g_dl.mesh_primitive.size(), primitive, g_dl.mesh_triangles);
    g_dl.mesh_primitive.clear();
}

// Submits the strip held back for joining. Calling it with no strip open does nothing, so it can
// stand before any command that needs the primitive closed.
void end_strip(Run& run) {
    if (!run.strip_open) return;
    run.strip_open = false;
    if (run.building) expand_mesh_primitive(GX_PRIM_TRIANGLE_STRIP);
    GXEnd();
}

// Gives up recording but not drawing: decoding goes on and the list still appears, it just is not
// uploaded to the cache.
void drop_mesh(Run& run) {
    run.building = false;
    g_dl.mesh_primitive.clear();
    g_dl.mesh_triangles.clear();
}

// Closes the open primitive without drawing it.
void abandon_primitive() {
    // Used instead of GXEnd after a damaged vertex, because GXEnd would submit the vertices read
    // so far.
    ImmediatePrimitive& p = g_gx_imm.prim;
    p.vertices.clear();
    p.pending = false;
    p.open = false;
}

// Notes the vertex description and arrays the list is decoded under. Pointers are kept, not the
// data behind them. Formats are added later, as primitives use them.
void start_mesh(const void* list, uint32_t size) {
    ResidentMesh& m = g_dl.mesh;
    m = ResidentMesh{};
    m.list = list;
    m.size = size;
    m.desc = g_gx_vtx_desc;
    m.palette = g_gx_vtx_desc.mode[GX_ATTR_POS_MTX_INDEX] != GX_SEND_NONE ? 1 : 0;
    for (uint32_t a = 0; a < GX_ATTR_COUNT; ++a) {
        m.arrays[a].base = g_gx_vtx_arrays.entry[a].base;
        m.arrays[a].stride = g_gx_vtx_arrays.entry[a].stride;
    }
    g_dl.mesh_primitive.clear();
    g_dl.mesh_triangles.clear();
}

// Copies a format table at its first use, with one bit per format: format 2 sets bit value 4. One
// copy is enough, because a register load inside the list ends the recording and so the table
// cannot change under it.
void note_format_used(uint32_t format) {
    ResidentMesh& m = g_dl.mesh;
    if (m.used_formats & (1u << format)) return;
    m.used_formats = static_cast<uint8_t>(m.used_formats | (1u << format));
    std::memcpy(m.formats[format], g_gx_vtx_fmt.fmt[format], sizeof m.formats[format]);
}

// ---- Diagnostics ----

const char* send_text(int32_t mode) {
    switch (mode) {
    case GX_SEND_DIRECT: return "direct";
    case GX_SEND_INDEX8: return "idx8";
    case GX_SEND_INDEX16: return "idx16";
    default: return "?";
    }
}

// An index takes 1 or 2 bytes whatever the format says; the format matters for direct data alone.
uint32_t send_size(uint32_t attr, int32_t mode, const GXAttrFormat* fmt) {
    if (mode == GX_SEND_DIRECT) return pc_gx_attr_direct_size(attr, fmt[attr]);
    return mode == GX_SEND_INDEX8 ? 1 : 2;
}

// " a%d=%s(%u)" for every sent attribute 0..20; answers the sum of sizes.
uint32_t print_vtxdesc(const GXAttrFormat* fmt) {
    uint32_t stride = 0;
    for (uint32_t a = 0; a <= 20; ++a) {
        const int32_t mode = g_gx_vtx_desc.mode[a];
        if (mode == GX_SEND_NONE) continue;
        const uint32_t size = send_size(a, mode, fmt);
        stride += size;
        std::fprintf(stderr, " a%u=%s(%u)", a, send_text(mode), size);
    }
    return stride;
}

// The commands from the list's start up to `offset`, as far as they can be
// told apart.
void print_walk(const uint8_t* p, size_t offset, uint32_t size) {
    size_t at = 0;
    for (int n = 0; n < 400 && at < offset && at < size; ++n) {
        const uint8_t op = p[at];
        const size_t left = size - at;
        if (op == 0x00) {
            at += 1;
        } else if (op == 0x61 && left >= 5) {
            std::fprintf(stderr, " BP%02X:%02X%02X%02X", p[at + 1], p[at + 2], p[at + 3], p[at + 4]);
            at += 5;
        } else if (op == 0x08 && left >= 6) {
            std::fprintf(stderr, " CP%02X", p[at + 1]);
            at += 6;
        } else if (op == 0x10 && left >= 5) {
            // The stored count is one less than the number of words: a field of 11 means 12 words,
            // so the step is 5 + 48 = 53 bytes.
            const uint32_t count = pcplat::read_be16(p + at + 1) + 1u;
            std::fprintf(stderr, " XF%02X%02X[%u]", p[at + 3], p[at + 4], count);
            at += 5 + 4 * static_cast<size_t>(count);
        } else {
            std::fprintf(stderr, " ?%02X@%zu", op, at);
            return;
        }
    }
}

// Like the other reports below, it counts each occurrence but prints its own message once per
// program run; the byte dump has its own limit.
void report_unsupported(Run& run, uint8_t op) {
    ++g_dl.stats.desyncs;
    pc_gx_dump_desync("unsupported opcode", run.list, run.pos, run.size);
    if (g_dl.unsupported_logged) return;
    g_dl.unsupported_logged = true;
    std::fprintf(stderr, "[PC GX] Unsupported display-list command 0x%02X at byte %zu/%u\n", op, run.pos, run.size);
}

// The offset given is the start of the bad vertex, since the run's position moves on after a
// complete vertex.
void report_malformed(const Run& run, size_t offset, uint32_t format) {
    ++g_dl.stats.desyncs;
    pc_gx_dump_desync("truncated vertex", run.list, offset, run.size);
    if (g_dl.malformed_logged) return;
    g_dl.malformed_logged = true;
    std::fprintf(stderr, "[PC GX] Malformed vertex stream at byte %zu/%u (format %u)\n", offset, run.size, format);
}

void report_nesting(const Run& run) {
    ++g_dl.stats.desyncs;
    ++g_dl.stats.nesting_refused;
    if (g_dl.nesting_logged) return;
    g_dl.nesting_logged = true;
    std::fprintf(stderr, "[PC GX] Display lists nested deeper than %d at byte %zu/%u; call skipped\n", kPcGxDlMaxDepth,
                 run.pos, run.size);
}

void report_too_many_calls(const Run& run) {
    ++g_dl.stats.desyncs;
    ++g_dl.stats.nesting_refused;
    if (g_dl.calls_logged) return;
    g_dl.calls_logged = true;
    std::fprintf(stderr, "[PC GX] Display list %p runs more than %d lists; the calls after byte %zu/%u skipped\n",
                 static_cast<const void*>(run.list), kPcGxDlMaxCalls, run.pos, run.size);
}

// Records which matrix indices lists use. Index 70 does not fit the 64-bit mask, so it is counted
// as invalid; the vertex is still drawn, with matrix 0.
void note_pnmtx(uint32_t index) {
    if (index > g_dl.stats.max_pnmtx) g_dl.stats.max_pnmtx = index;
    if (index <= 63) {
        g_dl.stats.pnmtx_mask |= uint64_t(1) << index;
        return;
    }
    ++g_dl.stats.invalid_pnmtx;
    if (g_dl.invalid_pnmtx_logged) return;
    g_dl.invalid_pnmtx_logged = true;
    std::fprintf(stderr, "[PC GX] Invalid PNMTXIDX %u in display list\n", index);
}

// The finite test is needed on its own: comparing NaN with the limit gives false, so NaN would
// pass as ordinary.
bool is_wild(const float p[3]) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(p[i]) || std::fabs(p[i]) > 1000000.0f) return true;
    return false;
}

void print_bytes(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) std::fprintf(stderr, " %02X", p[i]);
    std::fprintf(stderr, "\n");
}

// Its pointers refer to the vertex being decoded and hold just for the duration of the report.
struct WildVertex {
    uint32_t matrix;
    const float* raw;
    const float* out;
    const PositionSource* source;
    uint32_t format;
    uint32_t number;
    uint32_t count;
    size_t offset;
};

void report_wild(const Run& run, const WildVertex& w) {
    // The number printed is the running total of wild vertices, while details stop after six
    // reports.
    const int n = static_cast<int>(++g_dl.stats.wild_vertices);
    if (g_dl.wild_reported >= 6) return;
    ++g_dl.wild_reported;
    std::fprintf(stderr, "[PC GX] WILD #%d mtx=%u in=(%g,%g,%g) out=(%g,%g,%g)\n", n, w.matrix, w.raw[0], w.raw[1],
                 w.raw[2], w.out[0], w.out[1], w.out[2]);
    const GXAttrFormat& pf = g_gx_vtx_fmt.fmt[w.format][GX_ATTR_POS];
    const PositionSource& s = *w.source;
    const uint8_t* elem = s.base ? s.base + size_t(s.index) * s.stride : nullptr;
    std::fprintf(stderr,
                 "[PC GX] WILD #%d pos idx=%u base=%p stride=%u -> elem=%p (offset %zu)  fmt: count=%d type=%d "
                 "frac=%u\n",
                 n, s.index, static_cast<const void*>(s.base), s.stride, static_cast<const void*>(elem),
                 size_t(s.index) * s.stride, pf.count, pf.type, pf.frac);
    const GXVertexArrayEntry& e = g_gx_vtx_arrays.entry[GX_ATTR_POS];
    const uint64_t now = pc_gx_frame_number();
    std::fprintf(stderr,
                 "[PC GX] WILD #%d POS array last set on frame %llu (now %llu, %llu frames ago); set #%llu of %llu "
                 "total\n",
                 n, static_cast<unsigned long long>(e.frame_stamp), static_cast<unsigned long long>(now),
                 static_cast<unsigned long long>(now - e.frame_stamp), static_cast<unsigned long long>(e.sequence),
                 static_cast<unsigned long long>(g_gx_vtx_arrays.writes));
    std::fprintf(stderr, "[PC GX] WILD #%d vtxdesc:", n);
    const uint32_t stride = print_vtxdesc(g_gx_vtx_fmt.fmt[w.format]);
    std::fprintf(stderr, "  stride=%u  vat=%u  vert %u/%u at list byte %zu/%u\n", stride, w.format, w.number, w.count,
                 w.offset, run.size);
    // The offset is the vertex's start, already known to lie inside the list, so the subtraction
    // cannot wrap.
    const size_t left = run.size - w.offset;
    std::fprintf(stderr, "[PC GX] WILD #%d stream:", n);
    print_bytes(run.list + w.offset, left < 20 ? left : 20);
    if (n == 1) {
        pc_gx_dump_vertex_desc_history("first wild vertex");
        std::fprintf(stderr, "[PC GX] wild draw call path: unavailable on this platform\n");
    }
    std::fprintf(stderr, "[PC GX] WILD #%d raw:", n);
    // No source bytes exist when the array had no base or a stride of 0; the line is then closed
    // empty.
    if (!s.data) {
        std::fprintf(stderr, "\n");
        return;
    }
    const uint32_t have = pc_gx_attr_direct_size(GX_ATTR_POS, pf);
    print_bytes(s.data, have < 12 ? have : 12);
}

void trace_list(const uint8_t* p, uint32_t size) {
    if (!kGxTrace.on() || g_dl.traced_lists >= 400) return;
    ++g_dl.traced_lists;
    std::fprintf(stderr, "[GXdl] %p %u bytes:", static_cast<const void*>(p), size);
    // Shows the first 48 bytes, or the whole of a list that is shorter or exactly 192 bytes long.
    const uint32_t shown = size == 192 ? 192 : (size < 48 ? size : 48);
    for (uint32_t i = 0; i < shown; ++i) std::fprintf(stderr, " %02X", p[i]);
    std::fprintf(stderr, "\n");
}

bool on_trace_frame() {
    // 0 is the value for an unset variable and means no tracing, so frame 0 cannot be chosen.
    const long frame = kTraceFrame.integer(0);
    return frame != 0 && pc_gx_frame_number() == static_cast<uint64_t>(frame);
}

void trace_bp(const Run& run, uint32_t word) {
    if (!run.trace_frame) return;
    // The top byte is the register and the low 24 bits its value: 0x28000123 prints as BP
    // 28=000123.
    const uint32_t reg = word >> 24;
    if (reg == 0x00 || (reg >= 0x28 && reg <= 0x2F) || (reg >= 0x94 && reg <= 0x97) || (reg >= 0xC0 && reg <= 0xCF))
        std::fprintf(stderr, "[Q3Dtrace]   dl=%p BP %02X=%06X\n", static_cast<const void*>(run.list), reg,
                     word & 0xFFFFFF);
}

// ---- Vertices ----

VertexPlan make_plan(uint32_t format) {
    VertexPlan plan;
    const GXAttrFormat* fmt = g_gx_vtx_fmt.fmt[format];
    for (uint32_t a = 0; a <= 20; ++a) {
        uint32_t source = a;
        // A normal sent under the NBT attribute is handled as attribute 10, but its mode, array
        // and format come from the NBT entry.
        if (a == GX_ATTR_NRM && g_gx_vtx_desc.mode[GX_ATTR_NRM] == GX_SEND_NONE) source = GX_ATTR_NBT;
        const int32_t mode = g_gx_vtx_desc.mode[source];
        if (mode == GX_SEND_NONE) continue;
        AttrStep& s = plan.steps[plan.count++];
        const GXVertexArrayEntry& e = g_gx_vtx_arrays.entry[source];
        s = AttrStep{static_cast<uint8_t>(a),
                     mode,
                     0,
                     pc_gx_attr_direct_size(source, fmt[source]),
                     static_cast<const uint8_t*>(e.base),
                     e.stride,
                     e.limit,
                     fmt[source]};
        // Attributes 0 to 8 are matrix indices: one byte in the list, with no array behind them.
        if (a <= 8) {
            s.bytes = 1;
            if (mode != GX_SEND_DIRECT) plan.malformed = true;
        } else if (mode == GX_SEND_DIRECT) {
            s.bytes = s.element;
            if (s.bytes == 0) plan.malformed = true;
        } else {
            s.bytes = mode == GX_SEND_INDEX8 ? 1 : 2;
        }
        plan.vertex_bytes += s.bytes;
    }
    if (plan.vertex_bytes == 0) plan.malformed = true;
    plan.wild_check = kWildVerts.on();
    // Four generators are checked, matching the four texture coordinates a batch vertex can hold.
    // The position and normal cases exclude each other, so no coordinate is baked twice.
    for (uint32_t k = 0; k < 4; ++k) {
        const GXTexGen& g = g_gx.texgens[k];
        if (!g.enabled) continue;
        if (g.src == GX_TG_SRC_POS && g.func == GX_TG_MTX3x4 && !g.normalize && g.post_mtx == GX_POSTMTX_IDENTITY)
            plan.projected_texgens |= 1u << k;
        if (g.src == GX_TG_SRC_NRM && (g.func == GX_TG_MTX3x4 || g.func == GX_TG_MTX2x4))
            plan.normal_texgens |= 1u << k;
    }
    return plan;
}

// The vertex being decoded, in its place at the end of the open primitive,
// with what the completion needs besides the batch vertex itself.
struct DecodedVertex {
    // Refers to the vertex inside the primitive's list. Appending to that list may move its
    // storage, so nothing is added until the vertex is complete.
    explicit DecodedVertex(BatchVertex& slot) : v(slot) {}
    BatchVertex& v;
    float raw_pos[3] = {0, 0, 0};
    float raw_nrm[3] = {0, 0, 1};
    uint32_t matrix = 0;
    // -1 means that the vertex sent no texture matrix index and the generator's own matrix
    // applies.
    int32_t tex_matrix[3] = {-1, -1, -1};
    float packed = 0.0f;
    PositionSource position;
};

// Attributes that are absent, or whose array is unset, keep these values. The matrix starts as the
// current one and is replaced if the vertex sends an index.
void default_vertex(DecodedVertex& d) {
    BatchVertex& v = d.v;
    v.normal[0] = v.normal[1] = 0.0f;
    v.normal[2] = 1.0f;
    for (float& c : v.color) c = 1.0f;
    for (auto& tc : v.tex) tc[0] = tc[1] = 0.0f;
    v.mtx_slot = 0.0f;
    d.matrix = g_gx.cur_mtx;
}

void read_matrix_index(DecodedVertex& d, uint32_t attr, uint8_t i) {
    if (attr == GX_ATTR_POS_MTX_INDEX) {
        d.matrix = i;
        // Matrices take three rows each, so index 27 becomes slot 9. The full index stays in
        // d.matrix for the CPU transform.
        d.v.mtx_slot = static_cast<float>(i / 3);
        note_pnmtx(i);
        return;
    }
    if (attr <= 3 && i <= 63) {
        // Packs three indices into one float. Adding 1 leaves 0 to mean "not sent", and each place
        // is 128 times the one before, while a stored value is at most 64. Index 30 for the first
        // and 33 for the second give 31 + 34 * 128 = 4383. The largest sum, 1056832, is still
        // exact in a float.
        static constexpr float kPlace[3] = {1.0f, 128.0f, 16384.0f};
        d.packed += static_cast<float>(i + 1) * kPlace[attr - 1];
        d.tex_matrix[attr - 1] = i;
    }
}

void read_attribute(DecodedVertex& d, const AttrStep& s, const uint8_t* src) {
    switch (s.attr) {
    case GX_ATTR_POS: pc_gx_read_position(src, s.fmt, d.raw_pos); return;
    case GX_ATTR_NRM: pc_gx_read_normal(src, s.fmt, d.raw_nrm); return;
    case GX_ATTR_CLR0: pc_gx_read_color(src, s.fmt, d.v.color); return;
    case GX_ATTR_TEX0:
    case GX_ATTR_TEX0 + 1:
    case GX_ATTR_TEX0 + 2:
    case GX_ATTR_TEX0 + 3: pc_gx_read_texcoord(src, s.fmt, d.v.tex[s.attr - GX_ATTR_TEX0]); return;
    default: return; // colour 1 and texture coordinates 4..7 have no place in the vertex
    }
}

// An index of 64 or more falls back to matrix 0, so a bad index in the list cannot read past the
// matrices.
const float* pos_matrix(uint32_t index) { return g_gx.pos_mtx[index < 64 ? index : 0].m; }

// Tests whether the texture matrix's third row is the negative of the position matrix's, within a
// relative tolerance. Then q is minus the view-space depth, as in a projection from the camera.
// With entries 500 and -499.999 the sum is 0.001 and the limit 0.005, so they cancel.
bool third_rows_cancel(const float* t, const float* p) {
    for (int e : {2, 6, 10, 14}) {
        const float limit = std::fmax(1.0f, std::fmax(std::fabs(t[e]), std::fabs(p[e]))) * 0.00001f;
        if (std::fabs(t[e] + p[e]) > limit) return false;
    }
    return true;
}

// Texture coordinates of screen-projecting generators, computed from the
// model-space position the GPU never sees.
void bake_projected(DecodedVertex& d, uint32_t mask) {
    const float* p = pos_matrix(d.matrix);
    const float x = d.raw_pos[0], y = d.raw_pos[1], z = d.raw_pos[2];
    for (uint32_t k = 0; k < 4; ++k) {
        if (!(mask & (1u << k))) continue;
        const float* t = g_gx.tex_mtx[g_gx.texgens[k].mtx & 63].m;
        // Generators that fail the test keep the coordinates read from the list and get no baked
        // bit.
        if (!third_rows_cancel(t, p)) continue;
        const float s = t[0] * x + t[4] * y + t[8] * z + t[12];
        const float tt = t[1] * x + t[5] * y + t[9] * z + t[13];
        const float q = t[2] * x + t[6] * y + t[10] * z + t[14];
        // Near q = 0 the coordinates stay undivided, which avoids infinities. Otherwise s = 2, t =
        // 1, q = 4 gives 0.5 and 0.25.
        const bool divide = std::fabs(q) > 0.000001f;
        d.v.tex[k][0] = divide ? s / q : s;
        d.v.tex[k][1] = divide ? tt / q : tt;
        g_gx_imm.prim.baked_texcoords |= 1u << k;
    }
}

// Runs the normal through the texture matrix, the optional normalisation and then the post matrix,
// in that order. It uses the raw normal from the list, not the transformed one.
void bake_from_normal(DecodedVertex& d, uint32_t mask) {
    const float nx = d.raw_nrm[0], ny = d.raw_nrm[1], nz = d.raw_nrm[2];
    for (uint32_t k = 0; k < 4; ++k) {
        if (!(mask & (1u << k))) continue;
        const GXTexGen& g = g_gx.texgens[k];
        uint32_t id = g.mtx < 64 ? g.mtx : 0;
        // An index sent with the vertex overrides the generator's matrix. This exists for the
        // first three coordinates; the fourth keeps the generator's.
        if (k < 3 && d.tex_matrix[k] >= 0) id = static_cast<uint32_t>(d.tex_matrix[k]);
        const float* t = g_gx.tex_mtx[id].m;
        float s = t[0] * nx + t[4] * ny + t[8] * nz + t[12];
        float tt = t[1] * nx + t[5] * ny + t[9] * nz + t[13];
        float q = g.func == GX_TG_MTX2x4 ? 1.0f : t[2] * nx + t[6] * ny + t[10] * nz + t[14];
        if (g.normalize) {
            const float len = std::sqrt(s * s + tt * tt + q * q);
            // A vector of almost no length is left as it is, because dividing by it would spoil
            // the result.
            if (len > 0.000001f) {
                s /= len;
                tt /= len;
                q /= len;
            }
        }
        // Post matrices are numbered from 64: 67 uses rows 3 and 4. A number below 64 wraps to a
        // huge unsigned value and is cut to row 61, as are numbers above 125, so r + 1 is at most
        // 62.
        const uint32_t post = g.post_mtx - 64;
        const uint32_t r = post <= 61 ? post : 61;
        const float* r0 = g_gx.post_mtx.rows[r];
        const float* r1 = g_gx.post_mtx.rows[r + 1];
        d.v.tex[k][0] = r0[0] * s + r0[1] * tt + r0[2] * q + r0[3];
        d.v.tex[k][1] = r1[0] * s + r1[1] * tt + r1[2] * q + r1[3];
        g_gx_imm.prim.baked_texcoords |= 1u << k;
    }
}

// Stores position and normal as they came from the list, so the mesh does not depend on the
// matrices of this draw. It must run before baking, while the texture coordinates are still the
// list's own.
void record_mesh_vertex(Run& run, const DecodedVertex& d, int copies) {
    // A recorded vertex names a matrix by slot, which can express multiples of 3 alone. Index 31
    // would become slot 10, the same as 30, so such a list is drawn without being cached.
    if (d.matrix % 3 != 0 || d.matrix > 62) {
        drop_mesh(run);
        return;
    }
    BatchVertex m = d.v;
    std::memcpy(m.pos, d.raw_pos, sizeof m.pos);
    std::memcpy(m.normal, d.raw_nrm, sizeof m.normal);
    m.mtx_slot = static_cast<float>(d.matrix / 3);
    m.tex_mtx_packed = d.packed;
    for (int i = 0; i < copies; ++i) g_dl.mesh_primitive.push_back(m);
    // The palette must reach the highest slot used: index 27 is slot 9 and needs 10 entries.
    const int32_t slots = static_cast<int32_t>(d.matrix / 3) + 1;
    if (slots > g_dl.mesh.palette_size) g_dl.mesh.palette_size = slots;
}

// Reads one vertex at the run's position; the primitive gets it `copies`
// times (twice for the first vertex of a joined strip).
VertexResult decode_vertex(Run& run, const VertexPlan& plan, int copies, uint32_t number, uint32_t count,
                           uint32_t format) {
    // Kept for the wild-vertex report, because the position has moved past the vertex by then.
    const size_t start = run.pos;
    // Checking the whole vertex up front lets the attribute loop read the list without further
    // tests.
    if (plan.malformed || run.size - run.pos < plan.vertex_bytes) return VertexResult::Malformed;
    BatchVertexList& out = g_gx_imm.prim.vertices;
    DecodedVertex d{out.emplace_back()};
    default_vertex(d);
    const uint8_t* p = run.list + run.pos;
    for (int i = 0; i < plan.count; ++i) {
        const AttrStep& s = plan.steps[i];
        const uint8_t* src = p;
        p += s.bytes;
        if (s.attr <= 8) {
            read_matrix_index(d, s.attr, src[0]);
            continue;
        }
        if (s.mode != GX_SEND_DIRECT) {
            const uint32_t index = s.mode == GX_SEND_INDEX8 ? src[0] : pcplat::read_be16(src);
            if (s.attr == GX_ATTR_POS) d.position = PositionSource{true, index, s.base, s.stride, nullptr};
            if (!s.base || s.stride == 0) continue; // the vertex keeps the default
            const size_t offset = size_t(index) * s.stride;
            // An index past the array's mapped bytes is a damaged vertex.
            if (s.limit != SIZE_MAX && (offset > s.limit || s.limit - offset < s.element)) {
                out.pop_back();
                return VertexResult::Malformed;
            }
            src = s.base + offset;
        }
        if (s.attr == GX_ATTR_POS) d.position.data = src;
        read_attribute(d, s, src);
    }
    run.pos += plan.vertex_bytes;

    d.v.tex_mtx_packed = d.packed;
    // Recording comes before the transform and baking below, which overwrite parts of the vertex
    // with values for this draw.
    if (run.building) record_mesh_vertex(run, d, copies);
    pc_gx_transform_point(pos_matrix(d.matrix), d.raw_pos, d.v.pos);
    if (plan.wild_check && is_wild(d.v.pos))
        report_wild(run, WildVertex{d.matrix, d.raw_pos, d.v.pos, &d.position, format, number, count, start});
    if (plan.projected_texgens) bake_projected(d, plan.projected_texgens);
    if (plan.normal_texgens) bake_from_normal(d, plan.normal_texgens);
    pc_gx_transform_normal(g_gx.nrm_mtx[d.matrix < 64 ? d.matrix : 0].m, d.raw_nrm, d.v.normal);
    // Copied last, so both copies carry the same transformed and baked values and the triangles
    // between them have no area.
    if (copies == 2) out.push_back(d.v); // the first vertex of a joined strip
    return VertexResult::Ok;
}

// A triangle strip right after an open one continues it: the last vertex is
// repeated (twice after an odd count, keeping the winding) and the new
// strip's first vertex doubled, so the joins are degenerate triangles.
void join_strip(Run& run, uint32_t count) {
    auto repeat_last = [](BatchVertexList& list) {
        if (list.empty()) return;
        const bool odd = list.size() % 2 == 1;
        // Taken by value, because adding to the list may move its storage and leave a reference
        // dangling.
        const BatchVertex last = list.back();
        list.push_back(last);
        if (odd) list.push_back(last);
    };
    ImmediatePrimitive& p = g_gx_imm.prim;
    repeat_last(p.vertices);
    if (run.building) repeat_last(g_dl.mesh_primitive);
    // The extra 1 is the doubled first vertex. After 5 vertices the list grows to 7, and a new
    // strip of 4 gives 7 + 4 + 1 = 12. The new strip's real first vertex then has index 8, an even
    // place, which keeps its winding.
    p.expected_count = static_cast<uint32_t>(p.vertices.size()) + count + 1;
    p.pretransformed = true;
}

// EndOfList stops reading but still closes the strip and uploads the mesh in finish_run. Stop
// skips finish_run, so whoever returns it must leave no strip open and the recording dropped.
enum class Walk { Continue, EndOfList, Stop };

// The op byte carries both parts: 0x99 is primitive 0x98, a triangle strip, with format 1. A
// big-endian vertex count follows. A strip is left open at the end in case another follows; other
// primitives are submitted at once.
Walk run_primitive(Run& run, uint8_t op) {
    if (run.size - run.pos < 3) return Walk::EndOfList;
    const uint32_t code = op & 0xF8u, format = op & 7u;
    const uint32_t count = pcplat::read_be16(run.list + run.pos + 1);
    run.pos += 3;
    ++g_dl.stats.primitives;
    // The mesh holds triangles, so a list with lines or points is not recorded.
    if (code == GX_PRIM_LINES || code == GX_PRIM_LINE_STRIP || code == GX_PRIM_POINTS) drop_mesh(run);
    if (run.building) note_format_used(format);

    const bool join = code == GX_PRIM_TRIANGLE_STRIP && run.strip_open;
    if (join) {
        join_strip(run, count);
        if (count == 0) return Walk::Continue;
    } else {
        // The earlier strip has to be submitted before a new primitive takes over the shared
        // vertex list.
        end_strip(run);
        pc_gx_begin_primitive(code, format, count);
        g_dl.mesh_primitive.clear();
        // The vertices added below are already transformed on the CPU.
        g_gx_imm.prim.pretransformed = true;
    }

    const VertexPlan plan = make_plan(format);
    for (uint32_t n = 0; n < count; ++n) {
        const int copies = join && n == 0 ? 2 : 1;
        if (decode_vertex(run, plan, copies, n, count, format) == VertexResult::Ok) continue;
        report_malformed(run, run.pos, format);
        // Joined strips share one primitive, so a damaged vertex also discards the strips joined
        // before it. Clearing strip_open keeps a later end_strip from submitting the emptied
        // primitive.
        abandon_primitive();
        run.strip_open = false;
        drop_mesh(run);
        return Walk::Stop;
    }
    if (code == GX_PRIM_TRIANGLE_STRIP) {
        run.strip_open = true;
        return Walk::Continue;
    }
    if (run.building) expand_mesh_primitive(code);
    GXEnd();
    return Walk::Continue;
}

// A register load or call whose fields do not fit in the rest of the list.
bool fits(Run& run, size_t length) {
    if (run.size - run.pos >= length) return true;
    // The caller answers Stop, which skips finish_run, so the scratch lists are emptied here.
    drop_mesh(run);
    return false;
}

// Runs another list from inside this one. A refused call, or an address that maps to nothing,
// skips just that call; the outer list goes on after it.
void call_nested(Run& run) {
    const uint32_t address = pcplat::read_be32(run.list + run.pos + 1);
    uint32_t size = pcplat::read_be32(run.list + run.pos + 5);
    size_t mapped = 0;
    const void* host = pc_vt_phys_to_host_span(address, &mapped);
    if (!host) return;
    if (g_dl.depth >= kPcGxDlMaxDepth) {
        report_nesting(run);
        return;
    }
    // The depth limit alone does not bound the work: if each list calls two others, the number of
    // runs doubles with each level. This limit caps the total under one outermost list.
    if (g_dl.calls >= kPcGxDlMaxCalls) {
        report_too_many_calls(run);
        return;
    }
    ++g_dl.calls;
    if (mapped < size) size = static_cast<uint32_t>(mapped);
    pc_gx_call_display_list(host, size);
}

Walk run_command(Run& run) {
    const uint8_t* p = run.list + run.pos;
    const uint8_t op = p[0];
    if (op >= 0x80 && op <= 0xBF) return run_primitive(run, op);
    // These one-byte commands change no state used here, so an open strip stays open and strips
    // separated by padding are still joined.
    if (op == 0x00 || op == 0x48) {
        run.pos += 1;
        return Walk::Continue;
    }
    const bool known = op == 0x08 || op == 0x10 || (op >= 0x20 && op <= 0x3F) || op == 0x40 || op == 0x61;
    if (!known) {
        end_strip(run);
        report_unsupported(run, op);
        return Walk::EndOfList;
    }
    // The strip must be submitted before the command acts, otherwise its vertices would be drawn
    // with the new register values.
    end_strip(run);
    run.building = false; // a list that loads registers or calls another is never cached
    switch (op) {
    case 0x08:
        if (!fits(run, 6)) return Walk::Stop;
        if (regs_allowed()) pc_gx_load_cp_register(p[1], pcplat::read_be32(p + 2));
        run.pos += 6;
        return Walk::Continue;
    case 0x10: {
        if (!fits(run, 5)) return Walk::Stop;
        const uint32_t count = pcplat::read_be16(p + 1) + 1u;
        const size_t length = 5 + 4 * static_cast<size_t>(count);
        // A second check, since the length is known just now: the 16-bit count allows up to 65536
        // words, or 262149 bytes in all.
        if (!fits(run, length)) return Walk::Stop;
        if (regs_allowed()) {
            uint32_t words[64];
            // At most 64 words are passed on, the size of the buffer. The position still moves
            // over all of them, so the next command is found.
            const uint32_t kept = count < 64 ? count : 64;
            for (uint32_t i = 0; i < kept; ++i) words[i] = pcplat::read_be32(p + 5 + 4 * i);
            pc_gx_load_xf(pcplat::read_be16(p + 3), kept, words);
        }
        run.pos += length;
        return Walk::Continue;
    }
    case 0x40:
        if (!fits(run, 9)) return Walk::Stop;
        call_nested(run);
        // Moved after the call, so reports made inside it give the position of the call command
        // itself.
        run.pos += 9;
        return Walk::Continue;
    case 0x61: {
        if (!fits(run, 5)) return Walk::Stop;
        const uint32_t word = pcplat::read_be32(p + 1);
        if (regs_allowed()) pc_gx_load_bp_register(word);
        trace_bp(run, word);
        run.pos += 5;
        return Walk::Continue;
    }
    default: // the indexed XF loads
        if (!fits(run, 5)) return Walk::Stop;
        pc_gx_load_xf_indexed(static_cast<uint8_t>(op & 0xF8), pcplat::read_be32(p + 1));
        run.pos += 5;
        return Walk::Continue;
    }
}

// The strip goes first, because closing it is what turns its recorded vertices into triangles;
// uploading earlier would lose the last strip.
void finish_run(Run& run) {
    end_strip(run);
    if (run.building && !g_dl.mesh_triangles.empty()) g_dl.cache->upload(g_dl.mesh, g_dl.mesh_triangles);
    g_dl.mesh_primitive.clear();
    g_dl.mesh_triangles.clear();
}

} // namespace

// Decodes without preparing the immediate state; pc_gx_call_display_list does that and limits the
// size to mapped memory. A list drawn by the cache returns early and does not enter the
// statistics.
void pc_gx_run_display_list(const void* list, uint32_t size) {
    if (!list || size == 0) return;
    Run run{static_cast<const uint8_t*>(list), size};
    run.trace_frame = on_trace_frame();
    if (run.trace_frame) std::fprintf(stderr, "[Q3Dtrace] callDL %p %u bytes first=%02X\n", list, size, run.list[0]);

    const PcGxMeshQuery q = g_dl.cache->lookup(list, size);
    if (q.drawn) return;
    run.building = q.build;
    if (run.building) start_mesh(list, size);

    ++g_dl.stats.lists;
    g_dl.stats.list_bytes += size;
    trace_list(run.list, size);

    // Reset at the outermost list alone, so all nested lists below it share one allowance.
    if (g_dl.depth == 0) g_dl.calls = 0;
    ++g_dl.depth;
    Walk w = Walk::Continue;
    while (w == Walk::Continue && run.pos < run.size) w = run_command(run);
    --g_dl.depth;
    if (w != Walk::Stop) finish_run(run);
}

// Entry for both the game's calls and nested ones. Nested lists therefore get their own cache
// lookup and can be cached even though the list calling them cannot.
void pc_gx_call_display_list(const void* list, uint32_t size) {
    const PcGxStepTimer timed(PcGxStep::DisplayList);
    // A primitive left open would otherwise share its vertex list with those of the display list.
    if (g_gx_imm.prim.open) GXEnd();
    g_gx_imm.frame_drew = true;
    g_gx_imm.prim.baked_texcoords = 0;
    // A list is never read past the block it lies in.
    const size_t mapped = pc_vt_host_mapped_bytes(list);
    if (mapped < size) size = static_cast<uint32_t>(mapped);
    pc_gx_run_display_list(list, size);
}

void GXCallDisplayList(const void* list, uint32_t size) { pc_gx_call_display_list(list, size); }

// Prints the first 12 bytes, 12 bytes around the offset and the commands before it, for the first
// 8 problems. The sizes in the attribute line are those of format 0.
void pc_gx_dump_desync(const char* label, const void* list, size_t offset, uint32_t size) {
    if (!list || g_dl.desync_dumps >= 8) return;
    const int n = ++g_dl.desync_dumps;
    const uint8_t* p = static_cast<const uint8_t*>(list);
    std::fprintf(stderr, "[PC GX] DESYNC #%d %s at byte %zu/%u  head:", n, label, offset, size);
    for (uint32_t i = 0; i < 12 && i < size; ++i) std::fprintf(stderr, " %02X", p[i]);
    std::fprintf(stderr, "  near:");
    // Starts six bytes early, or at 0 near the beginning: offset 20 shows bytes 14 to 25, with the
    // mark before byte 20.
    const size_t from = offset < 6 ? 0 : offset - 6;
    for (size_t i = from; i < from + 12 && i < size; ++i)
        std::fprintf(stderr, "%s%02X", i == offset ? " >" : " ", p[i]);
    std::fprintf(stderr, "\n[PC GX] DESYNC #%d walk:", n);
    print_walk(p, offset, size);
    std::fprintf(stderr, "\n[PC GX] DESYNC #%d vtxdesc:", n);
    const uint32_t stride = print_vtxdesc(g_gx_vtx_fmt.fmt[0]);
    std::fprintf(stderr, "  stride=%u bytes\n", stride);
}

// Gives the live counters, so writes through the reference change them and a reset shows through
// it as well.
PcGxDlStats& pc_gx_dl_stats() { return g_dl.stats; }

// Keeps the pointer, so the caller's table must outlive its use. Null brings back the resident
// cache.
void pc_gx_set_mesh_cache(const PcGxMeshCache* cache) { g_dl.cache = cache ? cache : &kResidentCache; }

void pc_gx_reset_dl() {
    // The lists are moved out before the state is replaced and put back empty, so that their
    // capacity survives. Everything else returns to its start value, including the choice of
    // cache.
    BatchVertexList primitive, triangles;
    primitive.swap(g_dl.mesh_primitive);
    triangles.swap(g_dl.mesh_triangles);
    g_dl = DlState{};
    primitive.clear();
    triangles.clear();
    g_dl.mesh_primitive.swap(primitive);
    g_dl.mesh_triangles.swap(triangles);
}
