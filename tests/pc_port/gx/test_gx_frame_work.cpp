// The translator's per-frame work for the tick statistics: the steps it times
// and the runs of equal submissions, only while the statistics are on.
#include <gtest/gtest.h>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/gx_state.h"
#include "tests/pc_port/gx/gx_draw_test.h"
#include "tests/support/display_list_writer.h"
#include "tests/support/fakes/pc_port/gx/hooks/present.h"

namespace {

using gxtest::GxDrawTest;

class GxFrameWork : public GxDrawTest {
protected:
    void SetUp() override {
        GxDrawTest::SetUp();
        pc_gx_reset_frame_work();
        pc_gx_reset_timing_stats();
    }
    void TearDown() override {
        pc_gx_reset_frame_work();
        pc_gx_reset_timing_stats();
        GxDrawTest::TearDown();
    }
};

double step_ms(PcGxStep s) { return pc_gx_frame_work().ms[static_cast<int>(s)]; }

void quad_and_list() {
    gxtest::draw_quad({1, 2, 3, 255});
    zbtest::DisplayListWriter w;
    w.primitive(GX_PRIM_QUADS, 0, 4);
    for (float x : {-0.5f, 0.5f, 0.5f, -0.5f}) w.xyz(x, x, 0).rgba(9, 9, 9, 255);
    w.pad32();
    gxtest::use_positions_and_colors();
    GXCallDisplayList(w.bytes().data(), w.size());
    pc_gx_flush_batch();
}

TEST_F(GxFrameWork, StepsAreTimedOnlyWhileTheStatisticsAreOn) {
    quad_and_list();
    for (int i = 0; i < kPcGxSteps; ++i) EXPECT_EQ(pc_gx_frame_work().ms[i], 0.0) << i;
    EXPECT_EQ(pc_gx_timing_stats().runs, 0u);

    zbtest::fake::gx::present().tick_stats = true;
    quad_and_list();
    for (PcGxStep s : {PcGxStep::Uniforms, PcGxStep::Vbo, PcGxStep::Draw, PcGxStep::DisplayList, PcGxStep::StateKey})
        EXPECT_GT(step_ms(s), 0.0) << static_cast<int>(s);
    EXPECT_GT(pc_gx_timing_stats().program_ms, 0.0);
    EXPECT_GT(pc_gx_timing_stats().texbind_ms, 0.0);
    EXPECT_GT(pc_gx_timing_stats().runs, 0u);
    pc_gx_clear_frame_work();
    EXPECT_EQ(step_ms(PcGxStep::Draw), 0.0);
}

// A display list calling a display list counts its time once: the inner
// scope of the same step adds nothing, the outer one all of it.
TEST_F(GxFrameWork, NestedScopesOfOneStepCountOnce) {
    zbtest::fake::gx::present().tick_stats = true;
    {
        const PcGxStepTimer outer(PcGxStep::DisplayList);
        { const PcGxStepTimer inner(PcGxStep::DisplayList); }
        EXPECT_EQ(step_ms(PcGxStep::DisplayList), 0.0) << "the inner scope added nothing";
    }
    const double once = step_ms(PcGxStep::DisplayList);
    EXPECT_GT(once, 0.0);
    { const PcGxStepTimer again(PcGxStep::DisplayList); }
    EXPECT_GT(step_ms(PcGxStep::DisplayList), once) << "the step is timed again afterwards";
}

// Runs end at a new state key or a GL state change; the ones a GL state
// change began are counted apart; the longest that ended is kept, and the
// open run goes on across the frame's clear.
TEST_F(GxFrameWork, RunsOfEqualSubmissions) {
    struct Step {
        uint64_t key;
        bool gl_change;
    };
    const Step steps[] = {{7, false}, {7, false}, {7, false}, {8, false}, {8, true}, {8, false}};
    uint64_t changes = 0;
    for (const Step& s : steps) {
        if (s.gl_change) ++changes;
        pc_gx_note_submission_run(s.key, changes);
    }
    const PcGxTimingStats& t = pc_gx_timing_stats();
    EXPECT_EQ(t.runs, 3u);
    EXPECT_EQ(t.runs_after_gl_state_change, 1u);
    EXPECT_EQ(t.longest_run, 3u);
    EXPECT_EQ(t.current_run, 2u) << "the open run";
    pc_gx_clear_timing_stats();
    pc_gx_note_submission_run(8, changes);
    EXPECT_EQ(t.current_run, 3u) << "the open run goes on into the next frame";
    EXPECT_EQ(t.runs, 0u);
}

} // namespace
