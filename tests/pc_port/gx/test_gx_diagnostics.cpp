// The draw path's statistics for the performance report (stage counts and
// the stage signature tables), and its two switched logs, each read once: a
// fresh child of this program per configuration.
#include <cstdlib>
#include <string>

#include "pc_port/gx/gx_debug_logs.h"
#include "pc_port/gx/gx_draw_stats.h"
#include "tests/pc_port/gx/gx_test.h"
#include "tests/support/child_process.h"

namespace {

class GxDrawStats : public gxtest::GxTest {};

// A hand-made signature: the default stage (colour inputs 15, 15, 15, 10;
// alpha inputs 7, 7, 7, 5; no map or coordinate; channel 0; both clamps).
TEST_F(GxDrawStats, SignatureOfTheDefaultStage) {
    EXPECT_EQ(pc_gx_tev_signature(GXTevStage{}), 0xc000100bffafffull);
    GXTevStage s;
    s.tex_map = 2;
    s.tex_coord = 1;
    s.ras_chan = -1;
    s.color_out = 3;
    s.alpha_scale = 1;
    // Each term moves one field from its default: channel -1 takes the stored 1 at bit 36 down to
    // 0, map 2 becomes 3 at bit 28, coordinate 1 becomes 2 at bit 32, the output register 3 goes
    // in at bit 56 unshifted and the alpha scale 1 at bit 52, below the clamp bits.
    const uint64_t want = 0xc000100bffafffull - (uint64_t{1} << 36) + (uint64_t{3} << 28) + (uint64_t{2} << 32) +
                          (uint64_t{3} << 56) + (uint64_t{1} << 52);
    EXPECT_EQ(pc_gx_tev_signature(s), want);
}

TEST_F(GxDrawStats, CountedOnlyWhileTheReportIsOn) {
    g_gx.tev_stage_count = 1;
    pc_gx_count_draw_stats();
    EXPECT_EQ(pc_gx_draw_stats().draws_by_stages[1], 0u) << "report off";
    zbtest::fake::gx::present().perf_report = true;
    pc_gx_count_draw_stats();
    pc_gx_count_draw_stats();
    g_gx.tev_stage_count = 3;
    g_gx.tev_stages[2].color_op = 1; // the last stage's signature counts
    pc_gx_count_draw_stats();
    g_gx.tev_stage_count = 0;
    pc_gx_count_draw_stats();
    const PcGxDrawStats& d = pc_gx_draw_stats();
    EXPECT_EQ(d.draws_by_stages[1], 2u);
    EXPECT_EQ(d.draws_by_stages[3], 1u);
    EXPECT_EQ(d.draws_by_stages[0], 1u) << "counted by stage count, but in no table";
    // The entries are summed over whole tables, so the test does not depend on which slot a key
    // lands in.
    uint64_t single = 0, multi = 0;
    for (const PcGxTevCount& e : d.single) single += e.count;
    for (const PcGxTevCount& e : d.multi)
        if (e.count) {
            multi += e.count;
            // An empty table would skip these two checks without failing; the sum of 1 expected
            // below is what proves that an entry was seen.
            EXPECT_EQ(e.stages, 3u);
            EXPECT_EQ(e.key, pc_gx_tev_signature(g_gx.tev_stages[2]));
        }
    EXPECT_EQ(single, 2u);
    EXPECT_EQ(multi, 1u);
}

TEST_F(GxDrawStats, FullTableRefusesANewKeyAndStageCountsKeepKeysApart) {
    PcGxTevCount table[kPcGxTevTableSlots];
    // The multiples of 977 are distinct and start at 0, so a key of 0 has to be stored like
    // another. Key 5 below is no multiple and is therefore new, while 977 is the key of k = 1.
    for (uint64_t k = 0; k < kPcGxTevTableSlots; ++k) ASSERT_TRUE(pc_gx_tev_table_add(table, false, k * 977, 1, 1));
    EXPECT_FALSE(pc_gx_tev_table_add(table, false, 5, 1, 1)) << "every slot holds another key";
    EXPECT_TRUE(pc_gx_tev_table_add(table, false, 977, 1, 4)) << "a known key still counts";
    PcGxTevCount multi[kPcGxTevTableSlots];
    // One key is added once with 2 stages and twice with 3. The table must keep two entries,
    // counting 1 and 2; merging them by key would give one entry of 3.
    pc_gx_tev_table_add(multi, true, 42, 2, 1);
    pc_gx_tev_table_add(multi, true, 42, 3, 1);
    pc_gx_tev_table_add(multi, true, 42, 3, 1);
    int entries = 0;
    for (const PcGxTevCount& e : multi)
        if (e.count) {
            ++entries;
            EXPECT_EQ(e.count, e.stages == 3 ? 2u : 1u);
        }
    EXPECT_EQ(entries, 2);
}

// `test` must be the name of the calling test: the child runs that same body again and takes its
// is_child() branch with the variable set.
zbtest::ChildResult run_with(const char* test, const char* variable) {
    zbtest::ChildOptions o;
    o.env[variable] = "1";
    return zbtest::run_self(std::string("GxDebugLogs.") + test, o);
}

// A screen quad of the identity projection, its vertices coloured.
void coloured_quad(float r, float g, float b) {
    gxtest::use_float_positions();
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    gxtest::vertex(-1, -1);
    gxtest::vertex(1, -1);
    gxtest::vertex(1, 1);
    gxtest::vertex(-1, 1);
    // The colour is written straight into the open primitive, so this has to stand between the
    // vertices and GXEnd. The current vertex is coloured too, so the result does not depend on
    // whether the last one has been stored yet.
    ImmediatePrimitive& p = g_gx_imm.prim;
    for (BatchVertex& v : p.vertices) v.color[0] = r, v.color[1] = g, v.color[2] = b, v.color[3] = 1;
    p.current.color[0] = r, p.current.color[1] = g, p.current.color[2] = b, p.current.color[3] = 1;
    GXEnd();
}

TEST(GxDebugLogs, FullscreenColouredPrimitives) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        coloured_quad(0.5f, 0.5f, 0.55f); // grey within 0.08: nothing
        for (int i = 0; i < 41; ++i) coloured_quad(1, 0, 0);
        // Leaving here keeps the child out of the parent's half below, which would start another
        // child.
        std::exit(0);
    }
    const zbtest::ChildResult r = run_with("FullscreenColouredPrimitives", "ZIBBET_FULLSCREEN_DEBUG");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const std::string line =
        "[FULLSCREEN] persp=0 verts=4 col0=(1.00 0.00 0.00 1.00) colN=(1.00 0.00 0.00) tex0=0 hasTex=0 posMtx=0\n";
    EXPECT_EQ(gxtest::occurrences(r.err, "[FULLSCREEN]"), 40u) << "at most 40 lines";
    // The first tag must sit where the full red line starts, which shows that the grey quad before
    // it logged nothing. Two failed searches would also compare equal, but the count above rules
    // that out.
    EXPECT_EQ(r.err.find("[FULLSCREEN]"), r.err.find(line)) << r.err;
}

TEST(GxDebugLogs, IndirectStages) {
    if (zbtest::is_child()) {
        gxtest::reset_all();
        pc_gx_indirect_debug(); // no indirect stage: nothing
        g_gx.ind_stage_count = 1;
        // The four values come out in the log as coord=1, map=2 and scl=3,4, so a mix-up of
        // coordinate and map would show.
        g_gx.ind_orders[0] = {1, 2, 3, 4};
        g_gx.tev_ind[0].matrix = 1;
        g_gx.ind_matrices[0].m[0][0] = 0.5f;
        g_gx.ind_matrices[0].scale_exp = -2;
        // One call more than the 400 lines expected below, so the cap is reached and passed.
        for (int i = 0; i < 401; ++i) pc_gx_indirect_debug();
        std::exit(0);
    }
    const zbtest::ChildResult r = run_with("IndirectStages", "ZIBBET_IND_DEBUG");
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    const std::string want =
        "[IND] stages=1 ind=1 | ind0 map=2 coord=1 scl=3,4 | tev0 map=255 tc=255 tex=0 indSt=0 "
        "fmt=0 bias=0 mtx=1 wrap=0,0 add=0 | M0=[0.500 0.000 0.000 / 0.000 0.000 0.000] e-2 | "
        "M1=[0.000 0.000 0.000 / 0.000 0.000 0.000] e0 | M2=[0.000 0.000 0.000 / 0.000 0.000 "
        "0.000] e0\n";
    // This log is looked for on standard output, where the fullscreen log is on standard error.
    EXPECT_EQ(r.out.find("[IND]"), r.out.find(want)) << r.out;
    EXPECT_EQ(gxtest::occurrences(r.out, "[IND]"), 400u);
}

} // namespace
