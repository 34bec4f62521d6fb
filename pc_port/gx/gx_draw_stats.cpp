/*
 * Tallies draws by TEV stage count, stage signature, fast path and primitive kind, and prints the
 * first few draws under a chosen target to stderr. A draw enters through pc_gx_count_draw_stats,
 * which reads the current g_gx state, packs one stage into a 64-bit key and adds that key to an
 * open-addressed table. The logging reads the batch's vertices as well, so it has to run while
 * they are still those of the draw being counted. Counts, target and log counters share one static
 * object, and clearing replaces the counts alone.
 */
#include "pc_port/gx/gx_draw_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/hooks/present.h"

namespace {

// The report follows one target (its actor slots, 0..7) at a time.
constexpr int kPipeTargets = 8;
constexpr uint32_t kPipeDrawsLogged = 4;

struct DrawStatsState {
    PcGxDrawStats stats;
    int32_t pipe_target = -1;
    const char* pipe_name = "";
    uint32_t pipe_logged[kPipeTargets][2] = {}; // 5 stages, 7 stages
};

DrawStatsState g_state;
// An alias into g_state. Clearing and resetting assign over the object in place, so the reference
// stays valid.
PcGxDrawStats& g_stats = g_state.stats;

// Masking before the shift keeps a negative or oversized value inside its own field: -1 at width 4
// becomes 15 and can't spill into the neighbouring bits.
uint64_t bits(int64_t value, int width, int shift) {
    return (static_cast<uint64_t>(value) & ((uint64_t{1} << width) - 1)) << shift;
}

// The slot is the remainder by 128, so the lowest seven bits alone choose it. The shifts fold
// higher fields of the key into them, and the stage count parts draws that end in the same stage
// but differ in length.
uint64_t slot_of(uint64_t key, bool multi, uint32_t stages) {
    uint64_t h = key ^ (key >> 33) ^ (key >> 17);
    if (multi) h ^= stages;
    return h;
}

} // namespace

// Packs the fields side by side from bit 0 to bit 59, colour inputs lowest and output registers
// highest. Widths and shifts must be changed together, or two fields overlap and different stages
// share a key.
uint64_t pc_gx_tev_signature(const GXTevStage& s) {
    uint64_t sig = 0;
    for (int i = 0; i < 4; ++i) sig |= bits(s.color_in[i], 4, 4 * i) | bits(s.alpha_in[i], 3, 16 + 3 * i);
    // Adding one turns -1 into 0, so it has a code apart from map 0, which packs as 1.
    sig |= bits(s.tex_map + 1, 4, 28) | bits(s.tex_coord + 1, 4, 32) | bits(s.ras_chan + 1, 2, 36);
    sig |= bits(s.color_op, 4, 38) | bits(s.alpha_op, 4, 42);
    sig |=
        bits(s.color_bias, 2, 46) | bits(s.alpha_bias, 2, 48) | bits(s.color_scale, 2, 50) | bits(s.alpha_scale, 2, 52);
    sig |=
        bits(s.color_clamp, 1, 54) | bits(s.alpha_clamp, 1, 55) | bits(s.color_out, 2, 56) | bits(s.alpha_out, 2, 58);
    return sig;
}

// Linear probing: entries are never removed singly, so the first free slot proves the key absent
// and is where it goes. `count` must not be zero, as an entry stored with zero would still read as
// free.
bool pc_gx_tev_table_add(PcGxTevCount* table, bool multi, uint64_t key, uint32_t stages, uint64_t count) {
    const uint64_t start = slot_of(key, multi, stages);
    for (uint64_t probe = 0; probe < kPcGxTevTableSlots; ++probe) {
        // The remainder wraps the search round the end: from slot 127 the next probe looks at slot
        // 0.
        PcGxTevCount& e = table[(start + probe) % kPcGxTevTableSlots];
        if (e.count == 0) {
            e = {key, count, multi ? stages : 0};
            return true;
        }
        if (e.key == key && (!multi || e.stages == stages)) {
            e.count += count;
            return true;
        }
    }
    // All 128 slots hold other keys. The counting below ignores this result, so such a draw shows
    // up in draws_by_stages but in no signature table.
    return false;
}

namespace {

void log_pipe_stages(uint32_t target, const char* name, uint32_t stages) {
    std::fprintf(stderr, "[PERF TEVPIPE%u %s] regs", target, name);
    for (int r = 0; r < 4; ++r) {
        const float* v = g_gx.tev_regs[r];
        std::fprintf(stderr, " r%d=(%.3f,%.3f,%.3f,%.3f)", r, static_cast<double>(v[0]), static_cast<double>(v[1]),
                     static_cast<double>(v[2]), static_cast<double>(v[3]));
    }
    std::fprintf(stderr, "\n");
    for (uint32_t i = 0; i < stages; ++i) {
        const GXTevStage& t = g_gx.tev_stages[i];
        std::fprintf(stderr,
                     "[PERF TEVPIPE%u %s] s%u C=%d,%d,%d,%d->%d A=%d,%d,%d,%d->%d tex=%d/%d/%d ras=%d op=%d/%d "
                     "bias=%d/%d scale=%d/%d clamp=%d/%d\n",
                     target, name, i, t.color_in[0], t.color_in[1], t.color_in[2], t.color_in[3], t.color_out,
                     t.alpha_in[0], t.alpha_in[1], t.alpha_in[2], t.alpha_in[3], t.alpha_out, t.tex_map, t.tex_coord,
                     t.tex_enabled, t.ras_chan, t.color_op, t.alpha_op, t.color_bias, t.alpha_bias, t.color_scale,
                     t.alpha_scale, t.color_clamp, t.alpha_clamp);
    }
}

// Starts inside out, so the first point sets both corners. With no point added it stays at 1e30
// and -1e30, and the log prints those.
struct Bounds {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    void add(float x, float y) {
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
    }
};

// The vertices' normalised-device bounds (position matrix, or none when
// pretransformed, then the projection; vertices at w near 0 skipped).
Bounds ndc_bounds(const BatchVertexList& vertices) {
    static const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A matrix index of 64 or more falls back to matrix 0, the same rule the uniform upload
    // follows, so the bounds match what is drawn.
    const float* pos = g_gx_imm.prim.pretransformed ? kIdentity : g_gx.pos_mtx[g_gx.cur_mtx < 64 ? g_gx.cur_mtx : 0].m;
    const float* proj = pc_gx_projection().m;
    Bounds b;
    for (const BatchVertex& v : vertices) {
        const float p[4] = {v.pos[0], v.pos[1], v.pos[2], 1.0f};
        float view[4], clip[4];
        pc_gx_transform4(pos, p, view);
        pc_gx_transform4(proj, view, clip);
        // Written as a negated comparison so that a NaN w is skipped too.
        if (!(std::fabs(clip[3]) > 1e-8f)) continue;
        b.add(clip[0] / clip[3], clip[1] / clip[3]);
    }
    return b;
}

void log_pipe_geometry(uint32_t target, const char* name, uint32_t number, uint32_t stages) {
    const BatchVertexList& vertices = g_gx_imm.prim.vertices;
    const Bounds ndc = ndc_bounds(vertices);
    std::fprintf(stderr, "[PERF TEVGEOM%u %s #%u] verts=%zu ndc=(%.3f,%.3f)-(%.3f,%.3f)", target, name, number,
                 vertices.size(), static_cast<double>(ndc.lo[0]), static_cast<double>(ndc.lo[1]),
                 static_cast<double>(ndc.hi[0]), static_cast<double>(ndc.hi[1]));
    // A bit per coordinate set, so one that several stages sample is printed once: stages using
    // sets 0, 2 and 0 give mask 5, hence uv0 and uv2.
    uint32_t coords = 0;
    for (uint32_t i = 0; i < stages; ++i) {
        const GXTevStage& t = g_gx.tev_stages[i];
        if (t.tex_enabled && t.tex_coord >= 0 && t.tex_coord < 4) coords |= 1u << t.tex_coord;
    }
    for (int c = 0; c < 4; ++c) {
        if (!(coords & (1u << c))) continue;
        Bounds uv;
        for (const BatchVertex& v : vertices) uv.add(v.tex[c][0], v.tex[c][1]);
        std::fprintf(stderr, " uv%d=(%.3f,%.3f)-(%.3f,%.3f)", c, static_cast<double>(uv.lo[0]),
                     static_cast<double>(uv.lo[1]), static_cast<double>(uv.hi[0]), static_cast<double>(uv.hi[1]));
    }
    std::fprintf(stderr, "\n");
}

// The first draws of 5 and of 7 stages under the report's target, stage by
// stage and with where they land.
void log_pipe_target(uint32_t stages) {
    const int32_t target = g_state.pipe_target;
    if (target < 0 || target >= kPipeTargets || (stages != 5 && stages != 7)) return;
    // A reference into the per-target counters, so the increment below is kept: draws are numbered
    // 0 to 3, and later ones return early.
    uint32_t& logged = g_state.pipe_logged[target][stages == 5 ? 0 : 1];
    if (logged >= kPipeDrawsLogged) return;
    const uint32_t number = logged++;
    const uint32_t t = static_cast<uint32_t>(target);
    log_pipe_stages(t, g_state.pipe_name, stages);
    log_pipe_geometry(t, g_state.pipe_name, number, stages);
    std::fflush(stderr);
}

} // namespace

void pc_gx_count_draw_stats() {
    if (!pc_gx_perf_report_on()) return;
    // The cap keeps the index inside draws_by_stages, whose 17 entries cover 0 to 16.
    const uint32_t stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    ++g_stats.draws_by_stages[stages];
    log_pipe_target(stages);
    if (stages == 0) return;
    // A draw of several stages is keyed by its last stage and the stage count. Two three-stage
    // draws that differ only in their first stage therefore share an entry.
    if (stages == 1)
        pc_gx_tev_table_add(g_stats.single, false, pc_gx_tev_signature(g_gx.tev_stages[0]), 1, 1);
    else
        pc_gx_tev_table_add(g_stats.multi, true, pc_gx_tev_signature(g_gx.tev_stages[stages - 1]), stages, 1);
}

// Unlike pc_gx_count_draw_stats, this and the primitive count don't ask whether the report is on;
// that is left to the caller.
void pc_gx_count_fast_path(int code, uint64_t vertices) {
    if (code < 1 || code > 3) return;
    ++g_stats.fast_path_draws[code - 1];
    g_stats.fast_path_vertices[code - 1] += vertices;
}

void pc_gx_count_primitive(uint32_t primitive) {
    switch (primitive) {
    case GX_PRIM_TRIANGLES: ++g_stats.prims[kPcGxPrimTriangles]; break;
    case GX_PRIM_TRIANGLE_STRIP: ++g_stats.prims[kPcGxPrimStrips]; break;
    case GX_PRIM_TRIANGLE_FAN: ++g_stats.prims[kPcGxPrimFans]; break;
    case GX_PRIM_LINES: ++g_stats.prims[kPcGxPrimLines]; break;
    case GX_PRIM_LINE_STRIP: ++g_stats.prims[kPcGxPrimLineStrips]; break;
    case GX_PRIM_POINTS: ++g_stats.prims[kPcGxPrimPoints]; break;
    case GX_PRIM_QUADS: ++g_stats.prims[kPcGxPrimQuads]; break;
    default: break;
    }
}

// Keeps the pointer, not a copy, so the text must live until another name is set or the state is
// reset.
void pc_gx_set_perf_tev_target(int32_t target, const char* name) {
    g_state.pipe_target = target;
    g_state.pipe_name = name ? name : "";
}

PcGxDrawStats& pc_gx_draw_stats() { return g_stats; }
// The report's fold clears the counts; the target and what was logged for it
// stay.
void pc_gx_clear_draw_stats() { g_stats = PcGxDrawStats{}; }

void pc_gx_reset_draw_stats() { g_state = DrawStatsState{}; }
