#include "pc_port/gx/gx_draw_stats.h"

#include "pc_port/gx/gx.h"
#include "pc_port/gx/hooks/present.h"

namespace {

PcGxDrawStats g_stats;

uint64_t bits(int64_t value, int width, int shift) {
    return (static_cast<uint64_t>(value) & ((uint64_t{1} << width) - 1)) << shift;
}

uint64_t slot_of(uint64_t key, bool multi, uint32_t stages) {
    uint64_t h = key ^ (key >> 33) ^ (key >> 17);
    if (multi) h ^= stages;
    return h;
}

} // namespace

uint64_t pc_gx_tev_signature(const GXTevStage& s) {
    uint64_t sig = 0;
    for (int i = 0; i < 4; ++i) sig |= bits(s.color_in[i], 4, 4 * i) | bits(s.alpha_in[i], 3, 16 + 3 * i);
    sig |= bits(s.tex_map + 1, 4, 28) | bits(s.tex_coord + 1, 4, 32) | bits(s.ras_chan + 1, 2, 36);
    sig |= bits(s.color_op, 4, 38) | bits(s.alpha_op, 4, 42);
    sig |=
        bits(s.color_bias, 2, 46) | bits(s.alpha_bias, 2, 48) | bits(s.color_scale, 2, 50) | bits(s.alpha_scale, 2, 52);
    sig |=
        bits(s.color_clamp, 1, 54) | bits(s.alpha_clamp, 1, 55) | bits(s.color_out, 2, 56) | bits(s.alpha_out, 2, 58);
    return sig;
}

bool pc_gx_tev_table_add(PcGxTevCount* table, bool multi, uint64_t key, uint32_t stages, uint64_t count) {
    const uint64_t start = slot_of(key, multi, stages);
    for (uint64_t probe = 0; probe < kPcGxTevTableSlots; ++probe) {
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
    return false;
}

void pc_gx_count_draw_stats() {
    if (!pc_gx_perf_report_on()) return;
    const uint32_t stages = g_gx.tev_stage_count < 16 ? g_gx.tev_stage_count : 16;
    ++g_stats.draws_by_stages[stages];
    if (stages == 0) return;
    if (stages == 1)
        pc_gx_tev_table_add(g_stats.single, false, pc_gx_tev_signature(g_gx.tev_stages[0]), 1, 1);
    else
        pc_gx_tev_table_add(g_stats.multi, true, pc_gx_tev_signature(g_gx.tev_stages[stages - 1]), stages, 1);
}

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

PcGxDrawStats& pc_gx_draw_stats() { return g_stats; }
void pc_gx_clear_draw_stats() { g_stats = PcGxDrawStats{}; }
