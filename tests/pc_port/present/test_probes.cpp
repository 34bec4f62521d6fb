// Probes with their switches unset, the actor slots and the projections into
// the letterboxed window.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/present/frame_begin.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/screen_map.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"

namespace {

// Drives the diagnostic probes and the window projection through global state and checks return
// values, captured stdout and counted GL calls. The section report takes its time as an argument
// and its figures from the VR fake's frame, so a test advances the clock by passing larger numbers
// and edits the frame between calls. Actor slots and report sums build up from call to call, which
// makes the order of calls inside a test part of what it checks.
class Probes : public zbtest::PresentGl {};

TEST_F(Probes, SwitchesUnsetReadNothing) {
    gltest::install();
    gltest::clear();
    pc_gx_check_gl_error("label");
    pc_gx_flat_stats(0);
    EXPECT_EQ(gltest::count("glGetError"), 0u);
    EXPECT_EQ(gltest::total(), 0u);
    gltest::uninstall();
    EXPECT_FALSE(pc_gx_q3d_trace_frame());
}

TEST_F(Probes, TevSpecialisationSwitch) {
    // Emptied first, so that the zero count at the end shows that setting the switch builds no
    // program by itself.
    pc_gx_reset_program_cache();
    pc_gx_set_tev_specialisation(false);
    EXPECT_FALSE(pc_gx_tev_specialisation_active());
    pc_gx_set_tev_specialisation(true);
    EXPECT_TRUE(pc_gx_tev_specialisation_active());
    EXPECT_EQ(pc_gx_program_cache_count(), 0u);
}

// Means per frame every 2000 ms: a section without a GPU result, or with
// one beyond 1000 ms, shows gpu -1; the sums start again after each line.
TEST_F(Probes, VrSectionReportEveryTwoSeconds) {
    PcVrSectionFrame& f = zbtest::fake::present::vr_render().section_frame;
    f.marked[1] = true;
    f.cpu_ms[1] = 3;
    f.draws[1] = 30;
    f.gpu_ms[1] = 2;
    f.marked[5] = true;
    f.cpu_ms[5] = 0.5;
    f.gpu_ms[5] = 5000; // a query gone wrong
    f.marked[12] = true;
    f.cpu_ms[12] = 1;
    f.draws[12] = 6;
    f.gpu_ms[12] = -1; // no result yet
    testing::internal::CaptureStdout();
    // The call at 100 ms opens the period and the one at 1100 ms is only 1000 ms into it, so
    // neither prints.
    pc_gx_vr_section_report(100.0);
    pc_gx_vr_section_report(1100.0);
    const std::string quiet = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quiet, "");
    testing::internal::CaptureStdout();
    // 2000 ms after the first call: this frame is still counted, which makes 3 frames in the line,
    // and the next period starts here.
    pc_gx_vr_section_report(2100.0);
    pc_gx_vr_section_report(2600.0);
    // Section 5 is now marked in one of the second period's two frames. Its 0.5 ms is divided by
    // both frames, giving 0.25, and the total becomes 3 + 0.25 + 1 = 4.25. A gpu of -1 is left out
    // of the total, which stays at 2.00.
    f.marked[5] = false;
    pc_gx_vr_section_report(4100.0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[VR section] 3 frames: | map cpu 3.00 gpu 2.00 draws 30 | see-through cpu 0.50 gpu -1.00 draws 0 | 2D "
              "and the rest cpu 1.00 gpu -1.00 draws 6 || all cpu 4.50 gpu 2.00 draws 36\n"
              "[VR section] 2 frames: | map cpu 3.00 gpu 2.00 draws 30 | see-through cpu 0.25 gpu -1.00 draws 0 | 2D "
              "and the rest cpu 1.00 gpu -1.00 draws 6 || all cpu 4.25 gpu 2.00 draws 36\n");
}

TEST_F(Probes, ANinthActorNameSelectsNoSlot) {
    const char* names[9] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // Slots are handed out in the order in which names first appear, so this loop uses up all
    // eight.
    for (int i = 0; i < 8; ++i) {
        pc_gx_set_actor_slot(names[i]);
        EXPECT_EQ(pc_gx_actor_slot(), i);
    }
    pc_gx_set_actor_slot(names[8]);
    EXPECT_EQ(pc_gx_actor_slot(), -1);
    const std::string again = "c"; // another pointer, the same text
    pc_gx_set_actor_slot(again.c_str());
    EXPECT_EQ(pc_gx_actor_slot(), 2);
    pc_gx_clear_actor_slot();
    EXPECT_EQ(pc_gx_actor_slot(), -1);
    pc_gx_set_actor_slot(nullptr);
    EXPECT_EQ(pc_gx_actor_slot(), -1);
}

TEST_F(Probes, ProjectionIntoTheLetterboxedWindow) {
    PcGxScreenState& s = pc_gx_screen();
    s.render_w = 200;
    s.render_h = 100;
    s.drawable_w = 200;
    s.drawable_h = 200;
    s.display_aspect = 2.0f; // letterboxed: 200 x 100 at y 50
    s.gl_viewport = PcGxPixelRect{0, 0, 200, 100};
    float x = 0, y = 0;
    ASSERT_EQ(pc_gx_project_to_window(0, 0, 0, &x, &y), 1); // identity matrices: the centre
    EXPECT_FLOAT_EQ(x, 100.0f);
    EXPECT_FLOAT_EQ(y, 100.0f);
    ASSERT_EQ(pc_gx_project_to_window(1, 1, 0, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(y, 50.0f) << "y from the top of the window";
    // Moves the plane's origin to (-1, -1, 0), the lower left corner of the picture: x 0, and 50 +
    // 100 = 150 down from the window's top.
    const float m[3][4] = {{1, 0, 0, -1}, {0, 1, 0, -1}, {0, 0, 1, 0}};
    ASSERT_EQ(pc_gx_project_plane_to_window(m, 0, 0, &x, &y), 1);
    EXPECT_FLOAT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 150.0f);
    // An empty viewport has nothing to project into, and the call reports that by returning 0.
    s.gl_viewport.w = 0;
    EXPECT_EQ(pc_gx_project_to_window(0, 0, 0, &x, &y), 0);
}

} // namespace
