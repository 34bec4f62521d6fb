// The translator's timing statistics (kept only with the tick statistics on,
// read through a stepping clock so each timed span is a known number of
// reads), the runs of equal draw state, the profiling sections' totals and
// the per-kind and fast-path counts the report reads.
#include <string>

#include "pc_port/gx/gx_draw_stats.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_state.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/fakes/pc_port/gx/hooks/vr_render.h"

using namespace gxtest;

namespace {

// Every read is one millisecond after the one before.
int g_clock_reads = 0;
double stepping_clock() { return static_cast<double>(++g_clock_reads); }

class GxTiming : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        use_ubershader_only();
        g_clock_reads = 0;
        pc_gx_set_timing_clock(stepping_clock);
    }
    void TearDown() override {
        pc_gx_set_timing_clock(nullptr);
        GxDrawTest::TearDown();
    }
};

// Quad, the same quad (merged), a TEV change and a quad, a GL state change
// from outside the translator and the same quad again (merged: the key is
// the same, but a new run), then the batch drawn.
void draw_sequence() {
    draw_quad({1, 2, 3, 255}, false);
    draw_quad({1, 2, 3, 255}, false);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF);
    draw_quad({1, 2, 3, 255}, false);
    ++g_gx.gl_state_changes;
    draw_quad({1, 2, 3, 255}, false);
    pc_gx_flush_batch();
}

TEST_F(GxTiming, OffReadsNoClockAndTimesNothing) {
    draw_sequence();
    EXPECT_EQ(g_clock_reads, 0);
    const PcGxTimingStats& t = pc_gx_timing_stats();
    EXPECT_EQ(t.flushes, 0u);
    EXPECT_EQ(t.timed_vertices, 0u);
    EXPECT_EQ(t.runs, 0u);
    EXPECT_EQ(t.flush_ms + t.submit_ms + t.prepare_ms + t.program_ms + t.texbind_ms + t.sync_wait_ms, 0.0);
}

// Each preparation reads the clock at its start, after the program choice,
// around the texture binding and at its end: program 1 ms, binding 1 ms,
// preparation 4 ms. A submission is 1 ms from read to read outside the
// preparation and the flushes within it.
TEST_F(GxTiming, OnCountsFlushesRunsAndTheSubmitTimeWithoutThePreparation) {
    zbtest::fake::gx::present().tick_stats = true;
    draw_sequence();
    const PcGxTimingStats& t = pc_gx_timing_stats();
    EXPECT_EQ(t.flushes, 2u) << "two batches drawn";
    EXPECT_EQ(t.timed_vertices, 24u) << "two merged pairs of 6 + 6";
    EXPECT_DOUBLE_EQ(t.flush_ms, 2.0);
    EXPECT_DOUBLE_EQ(t.program_ms, 2.0);
    EXPECT_DOUBLE_EQ(t.texbind_ms, 2.0);
    EXPECT_DOUBLE_EQ(t.prepare_ms, 8.0);
    EXPECT_DOUBLE_EQ(t.submit_ms, 2.0 + 1.0 + 4.0 + 1.0) << "the third drew the batch before its preparation";
    EXPECT_EQ(t.sync_wait_ms, 0.0) << "sub-data writing waits for no fence";
    EXPECT_EQ(t.runs, 3u);
    EXPECT_EQ(t.runs_after_gl_state_change, 1u);
    EXPECT_EQ(t.longest_run, 2u) << "the merged pair";
    EXPECT_EQ(t.current_run, 1u);
    pc_gx_clear_timing_stats();
    EXPECT_EQ(pc_gx_timing_stats().flushes, 0u);
    draw_quad({1, 2, 3, 255}, false);
    EXPECT_EQ(pc_gx_timing_stats().current_run, 2u) << "the run goes on across the clear";
    EXPECT_EQ(pc_gx_timing_stats().runs, 0u);
}

TEST_F(GxTiming, TheSelectedProfilingSectionGetsTheDrawsTimingOnOrOff) {
    zbtest::fake::gx::vr_render().profile_section = 4;
    draw_sequence();
    zbtest::fake::gx::vr_render().profile_section = -1;
    draw_quad({9, 9, 9, 255});
    const PcGxSectionTotals* s = pc_gx_section_totals();
    EXPECT_EQ(s[4].draws, 2u);
    EXPECT_EQ(s[4].vertices, 24u);
    uint64_t elsewhere = 0;
    for (int i = 0; i < kPcGxProfileSections; ++i)
        if (i != 4) elsewhere += s[i].draws;
    EXPECT_EQ(elsewhere, 0u) << "no section selected: no section counts";
}

// The default stage is the rasterised colour alone (fast path 2). Merged
// primitives are neither prepared nor counted by kind.
TEST_F(GxTiming, PrimitiveKindsAndFastPathsCountPreparedSubmissions) {
    draw_quad({1, 2, 3, 255}, false);
    draw_quad({1, 2, 3, 255}, false);
    line_strip();
    pc_gx_flush_batch();
    const PcGxDrawStats& d = pc_gx_draw_stats();
    EXPECT_EQ(d.prims[kPcGxPrimQuads], 1u);
    EXPECT_EQ(d.prims[kPcGxPrimLineStrips], 1u);
    EXPECT_EQ(d.prims[kPcGxPrimTriangles] + d.prims[kPcGxPrimStrips] + d.prims[kPcGxPrimFans] +
                  d.prims[kPcGxPrimLines] + d.prims[kPcGxPrimPoints],
              0u);
    EXPECT_EQ(d.fast_path_draws[1], 2u);
    EXPECT_EQ(d.fast_path_vertices[1], 7u) << "the quad's 4 and the strip's 3, as the game sent them";
    EXPECT_EQ(d.fast_path_draws[0] + d.fast_path_draws[2], 0u);
}

class GxTevPipe : public GxTest {
protected:
    void SetUp() override {
        GxTest::SetUp();
        zbtest::fake::gx::present().perf_report = true;
        // Two vertices already in device space.
        ImmediatePrimitive& p = g_gx_imm.prim;
        p.pretransformed = true;
        p.vertices.assign(2, BatchVertex{});
        p.vertices[0].pos[0] = -0.5f;
        p.vertices[0].pos[1] = 0.25f;
        p.vertices[1].pos[0] = 0.5f;
        p.vertices[1].pos[1] = 0.75f;
        p.vertices[0].tex[1][0] = 0.125f;
        p.vertices[1].tex[1][1] = 2.0f;
        g_gx.tev_stages[0].tex_enabled = 1;
        g_gx.tev_stages[0].tex_map = 0;
        g_gx.tev_stages[0].tex_coord = 1;
    }
    std::string draws(int stages, int n) {
        g_gx.tev_stage_count = static_cast<uint8_t>(stages);
        testing::internal::CaptureStderr();
        for (int i = 0; i < n; ++i) pc_gx_count_draw_stats();
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(GxTevPipe, NoTargetNoLines) { EXPECT_EQ(draws(5, 2), ""); }

TEST_F(GxTevPipe, FirstFourDrawsOfFiveAndOfSevenStagesPerTarget) {
    pc_gx_set_perf_tev_target(3, "Boss");
    const std::string five = draws(5, 6);
    EXPECT_EQ(occurrences(five, "[PERF TEVPIPE3 Boss] regs r0=(0.000,0.000,0.000,0.000)"), 4u);
    EXPECT_EQ(occurrences(five, "[PERF TEVPIPE3 Boss] s"), 20u) << "five stage lines per draw";
    EXPECT_NE(five.find("[PERF TEVPIPE3 Boss] s0 C=15,15,15,10->0 A=7,7,7,5->0 tex=0/1/1 ras=0 op=0/0 bias=0/0 "
                        "scale=0/0 clamp=1/1\n"),
              std::string::npos)
        << five;
    EXPECT_NE(five.find("[PERF TEVGEOM3 Boss #0] verts=2 ndc=(-0.500,0.250)-(0.500,0.750) "
                        "uv1=(0.000,0.000)-(0.125,2.000)\n"),
              std::string::npos)
        << five;
    EXPECT_NE(five.find("[PERF TEVGEOM3 Boss #3]"), std::string::npos);
    EXPECT_EQ(five.find("#4]"), std::string::npos);
    EXPECT_EQ(draws(6, 2), "") << "only five and seven stages";
    EXPECT_EQ(occurrences(draws(7, 5), "[PERF TEVGEOM3 Boss #"), 4u) << "seven stages count apart";
    pc_gx_set_perf_tev_target(4, "Pond");
    EXPECT_EQ(occurrences(draws(5, 1), "[PERF TEVGEOM4 Pond #0]"), 1u) << "a new target starts again";
    zbtest::fake::gx::present().perf_report = false;
    pc_gx_set_perf_tev_target(5, "Ferry");
    EXPECT_EQ(draws(5, 1), "") << "the report off: nothing";
}

} // namespace
