// The translator's per-frame work for the tick statistics: the steps it times
// and the runs of equal submissions, only while the statistics are on.
#include <gtest/gtest.h>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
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
    }
    void TearDown() override {
        pc_gx_reset_frame_work();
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
    EXPECT_EQ(pc_gx_frame_work().runs, 0u);

    zbtest::fake::gx::present().tick_stats = true;
    quad_and_list();
    for (PcGxStep s : {PcGxStep::Uniforms, PcGxStep::Vbo, PcGxStep::Draw, PcGxStep::DisplayList, PcGxStep::StateKey,
                       PcGxStep::Program, PcGxStep::TexBind})
        EXPECT_GT(step_ms(s), 0.0) << static_cast<int>(s);
    EXPECT_GT(pc_gx_frame_work().runs, 0u);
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
// change began are counted apart; the longest that ended is kept.
TEST_F(GxFrameWork, RunsOfEqualSubmissions) {
    zbtest::fake::gx::present().tick_stats = true;
    struct Step {
        uint64_t key;
        bool gl_change;
    };
    const Step steps[] = {{7, false}, {7, false}, {7, false}, {8, false}, {8, true}, {8, false}};
    for (const Step& s : steps) {
        if (s.gl_change) ++g_gx.gl_state_changes;
        pc_gx_note_submission_run(s.key);
    }
    const PcGxFrameWork& w = pc_gx_frame_work();
    EXPECT_EQ(w.runs, 3u);
    EXPECT_EQ(w.glstate_runs, 1u);
    EXPECT_EQ(w.longest_run, 3u);
    EXPECT_EQ(w.run, 2u) << "the open run";
    pc_gx_clear_frame_work();
    pc_gx_note_submission_run(8);
    EXPECT_EQ(w.run, 3u) << "the open run goes on into the next frame";
    EXPECT_EQ(w.runs, 0u);
}

} // namespace
