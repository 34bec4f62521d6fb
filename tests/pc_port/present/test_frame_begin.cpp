// The frame begin: render sizes from the window, the aspect mode, the scale,
// the requested resolution and the headset; the report's first frame.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_draw_stats.h"
#include "pc_port/present/frame_begin.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace {

// Checks how a frame begin chooses the render size and gathers counters for the performance
// report. The tests set inputs in shared state (screen settings, the fake headset, the
// translator's statistics), call pc_gx_frame_begin and read back the size or the counters.
// Settings must be in place before the call, because the size is worked out there. Counts move in
// one direction: the draw path gathers them, the begin folds them into the report's counters, and
// the report prints and clears those. The 64 x 64 scene made in SetUp gives the begin a
// framebuffer to bind.
class FrameBegin : public zbtest::PresentGl {
protected:
    void SetUp() override {
        zbtest::PresentGl::SetUp();
        makeScene(64, 64);
    }
};

TEST_F(FrameBegin, RenderSizeFromTheWindowAspectAndScale) {
    // The fixture's window is 64 x 64.
    struct Case {
        int mode;
        float scale;
        int w, h;
    } cases[] = {
        {0, 1.0f, 160, 120},                                                   // small windows keep a floor
        {3, 4.0f, 256, static_cast<int>(std::roundf(64.0f / 1.7777778f) * 4)}, // 16:9: width = window width
        {1, 4.0f, 256, 192},
    };
    // In mode 3 the 64 wide window gives a picture 36 high (64 / 1.7777778), and the scale is
    // applied after the rounding: 36 * 4 = 144. Mode 1 is 4:3, so 64 x 48 becomes 256 x 192. At
    // scale 1 the window is below the floor, so the first case gets 160 x 120.
    for (const Case& c : cases) {
        pc_gx_set_aspect_mode(c.mode);
        pc_gx_screen().render_scale = c.scale;
        testing::internal::CaptureStdout();
        pc_gx_frame_begin();
        testing::internal::GetCapturedStdout();
        int w = 0, h = 0;
        pc_gx_get_render_size(&w, &h);
        EXPECT_EQ(w, c.w) << c.mode;
        EXPECT_EQ(h, c.h) << c.mode;
    }
    GLint w = 0;
    pc_gl.glBindTexture(GL_TEXTURE_2D, scene_colour_);
    GLint fb = 0;
    // The begin must leave the scene's framebuffer bound, since the frame's draws go to whatever
    // is bound after it.
    pc_gl.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fb);
    EXPECT_EQ(static_cast<uint32_t>(fb), scene_framebuffer_);
    (void)w;
}

TEST_F(FrameBegin, RequestedResolutionAndTheHeadset) {
    pc_gx_screen().render_scale = 1.0f;
    pc_gx_set_aspect_mode(3);
    testing::internal::CaptureStdout();
    // At 16:9 a height of 720 needs a width of 1280, more than the 1000 asked for, so the width
    // decides. 1000 / 1.7777778 gives 562.5, which rounds up to 563.
    pc_gx_request_render_resolution(1000, 720);
    pc_gx_frame_begin();
    int w = 0, h = 0;
    pc_gx_get_render_size(&w, &h);
    EXPECT_EQ(w, 1000) << "the width cap";
    EXPECT_EQ(h, static_cast<int>(std::roundf(1000.0f / 1.7777778f)));
    // In the headset the frame target is the flat picture, whatever the eye
    // images measure (the world pass switches to their size).
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    // The eye size differs from both flat sizes, so a begin that used it would print 1512x1680,
    // which the captured output must not contain.
    zbtest::fake::present::vr_render().eye_w = 1512;
    zbtest::fake::present::vr_render().eye_h = 1680;
    pc_gx_frame_begin();
    pc_gx_get_render_size(&w, &h);
    EXPECT_EQ(w, 1600);
    EXPECT_EQ(h, 900);
    zbtest::fake::present::vr_render().flat_w = 2048; // the settings page's panel
    zbtest::fake::present::vr_render().flat_h = 1152;
    pc_gx_frame_begin();
    const std::string out = testing::internal::GetCapturedStdout();
    pc_gx_get_render_size(&w, &h);
    EXPECT_EQ(w, 2048);
    EXPECT_EQ(h, 1152);
    EXPECT_NE(out.find("[PC Port] Internal render resolution: 1600x900 (aspect 1.778)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[PC Port] Internal render resolution: 2048x1152 (aspect 1.778)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("1512x1680"), std::string::npos) << out;
    zbtest::fake::present::vr_render().coop_target_bound = true;
    // A width of 100 would change the result if the size were worked out again, so an unchanged
    // 2048 shows that the begin kept the old size.
    zbtest::fake::present::vr_render().flat_w = 100;
    pc_gx_frame_begin();
    pc_gx_get_render_size(&w, &h);
    EXPECT_EQ(w, 2048) << "left alone while the co-op target is bound";
}

TEST_F(FrameBegin, FrameCountersAndNoQueriesWithoutTiming) {
    // The call counter is cleared after it is installed, so the count covers just the two begins
    // below.
    gltest::install();
    gltest::clear();
    pc_gx_frame_begin();
    pc_gx_frame_begin();
    EXPECT_EQ(gltest::count("glGenQueries"), 0u) << "no timing: no queries";
    gltest::uninstall();
    EXPECT_EQ(pc_gx_frame_begins(), 2u);
    EXPECT_FALSE(pc_gx_frame_traced());
}

// The draw path's statistics join the report's counters at the frame begin
// and start again there; a key seen on both sides adds up.
TEST_F(FrameBegin, DrawStatisticsFoldIntoTheReport) {
    PcGxPerfCounters& c = pc_gx_perf_counters();
    c.draws_by_stages[2] = 5;
    pc_gx_tev_table_add(c.multi, true, 77, 2, 5);
    PcGxDrawStats& d = pc_gx_draw_stats();
    d.draws_by_stages[2] = 3;
    d.draws_by_stages[1] = 1;
    // Key 77 with 2 stages is on both sides, with 5 and 3 draws, and must come out as 8. Key 9 is
    // only on the draw path's side and must arrive with its 1.
    pc_gx_tev_table_add(d.multi, true, 77, 2, 3);
    pc_gx_tev_table_add(d.single, false, 9, 1, 1);
    d.fast_path_draws[2] = 4;
    d.fast_path_vertices[2] = 24;
    d.prims[kPcGxPrimFans] = 2;
    pc_gx_frame_begin();
    EXPECT_EQ(c.fast_path_draws[2], 4u);
    EXPECT_EQ(c.fast_path_vertices[2], 24u);
    EXPECT_EQ(c.prims[2], 2u) << "the report's third kind: fans";
    EXPECT_EQ(c.draws_by_stages[2], 8u);
    EXPECT_EQ(c.draws_by_stages[1], 1u);
    // Summing over the table leaves open which slot a key lands in, and would also accept a key
    // split over two slots.
    uint64_t multi = 0, single = 0;
    for (const PcGxTevCount& e : c.multi) multi += e.key == 77 && e.stages == 2 ? e.count : 0;
    for (const PcGxTevCount& e : c.single) single += e.key == 9 ? e.count : 0;
    EXPECT_EQ(multi, 8u);
    EXPECT_EQ(single, 1u);
    EXPECT_EQ(pc_gx_draw_stats().draws_by_stages[2], 0u) << "cleared once folded";
    pc_gx_clear_draw_stats();
}

// Each frame begin adds the translator's display lists, their bytes and the
// texture uploads since the last one, and takes the matrix slots the lists
// used (which then start again); a begin with nothing new adds nothing.
TEST_F(FrameBegin, TranslatorTotalsFoldIntoTheReport) {
    PcGxDlStats& dl = pc_gx_dl_stats();
    // This begin folds in whatever the shared totals already hold, so the differences below count
    // only what this test adds.
    pc_gx_frame_begin();
    const PcGxPerfCounters& c = pc_gx_perf_counters();
    const uint64_t lists = c.display_lists, bytes = c.display_list_bytes, uploads = c.texture_uploads;
    dl.lists += 3;
    dl.list_bytes += 96;
    // 0x5 has bits 0 and 2 set, which agrees with the highest slot of 2 on the next line.
    dl.pnmtx_mask |= 0x5;
    dl.max_pnmtx = 2;
    pc_tex_registry().uploads += 4;
    g_gx_backend.arena_write_offset = 3u << 20;
    pc_gx_frame_begin();
    EXPECT_EQ(c.arena_bytes, 3u << 20) << "the resident meshes' share of the arena";
    g_gx_backend.arena_write_offset = 0;
    EXPECT_EQ(c.display_lists - lists, 3u);
    EXPECT_EQ(c.display_list_bytes - bytes, 96u);
    EXPECT_EQ(c.texture_uploads - uploads, 4u);
    EXPECT_EQ(c.dl_matrix_mask, 0x5u);
    EXPECT_EQ(c.dl_matrix_max, 2u);
    EXPECT_EQ(dl.pnmtx_mask, 0u) << "taken once";
    pc_gx_frame_begin();
    EXPECT_EQ(c.display_lists - lists, 3u) << "nothing new";
    EXPECT_EQ(c.texture_uploads - uploads, 4u);
    EXPECT_EQ(c.dl_matrix_mask, 0x5u) << "kept until the report";
}

TEST_F(FrameBegin, PerfReportLinesAndReset) {
    PcGxPerfCounters& c = pc_gx_perf_counters();
    c.draws_by_stages[1] = 240;
    // The colour inputs print from the lowest hex digit up, so 0x1234 reads 4,3,2,1. The 3 at bit
    // 28 prints as tex=2 and the zero fields as -1: a field holds its index plus one, and zero
    // means none.
    c.single[0] = {0x1234u | (3ull << 28), 120, 1};
    testing::internal::CaptureStderr();
    pc_gx_perf_report();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[PERF TEV] stages 1=240\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[PERF TEV1] 120 draws C=4,3,2,1 A=0,0,0,0 tex=2 tc=-1 ras=-1 op=0/0 flags=0x0\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("[PERF GPU] "), std::string::npos);
    EXPECT_EQ(pc_gx_perf_counters().draws_by_stages[1], 0u);
}

} // namespace
