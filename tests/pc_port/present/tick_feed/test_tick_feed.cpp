// ZIBBET_TICK_STATS set for this program: the frame-end feed turns the
// translator's running totals into one sample per frame and series.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_dl.h"
#include "pc_port/gx/gx_draw_timing.h"
#include "pc_port/gx/gx_frame_work.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/tick_stats.h"
#include "tests/pc_port/present/present_fixture.h"

namespace {

class TickFeed : public zbtest::PresentGl {};

double newest(uint32_t series) { return pc_tick_stats_summary_recent(series, 1000.0, 1).worst; }

void add_work(uint64_t draws, uint64_t vertices, uint64_t built, uint64_t desyncs, uint64_t bad, uint64_t wild) {
    PcGxDlStats& s = pc_gx_dl_stats();
    s.cached_draws += draws;
    s.cached_vertices += vertices;
    s.meshes_built += built;
    s.desyncs += desyncs;
    s.invalid_pnmtx += bad;
    s.wild_vertices += wild;
}

// Each frame samples only its own share of the totals: work fed in an
// earlier frame is not counted again, and a quiet frame gives zeros.
TEST_F(TickFeed, EachFrameSamplesItsOwnShareOfTheTotals) {
    ASSERT_TRUE(pc_tick_stats_enabled());
    makeScene(16, 16);
    add_work(40, 400, 4, 4, 4, 4); // an earlier frame's work
    pc_gx_frame_end_stats();
    pc_tick_stats_clear();
    struct Frame {
        uint64_t draws, vertices, built, desyncs, bad, wild;
    };
    const Frame frames[] = {
        {5, 120, 2, 1, 3, 4},
        {0, 0, 0, 0, 0, 0},
        {7, 9, 1, 0, 2, 0},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.draws);
        add_work(f.draws, f.vertices, f.built, f.desyncs, f.bad, f.wild);
        pc_gx_frame_end_stats();
        EXPECT_EQ(newest(12), double(f.draws));
        EXPECT_EQ(newest(13), double(f.vertices));
        EXPECT_EQ(newest(15), double(f.built));
        EXPECT_EQ(newest(22), double(f.desyncs));
        EXPECT_EQ(newest(23), double(f.bad));
        EXPECT_EQ(newest(24), double(f.wild));
        EXPECT_EQ(newest(14), 0.0) << "no program built";
    }
    EXPECT_EQ(pc_tick_stats_summary(12, 1000.0).count, 3u);
}

// The GL step times and the submission runs the translator measured in the
// frame become series 5-11 and 20-21, the submissions 18 and 19; the feed
// starts the next frame's figures again and moves the frame counter on.
TEST_F(TickFeed, StepTimesRunsAndSubmissionsOfTheFrame) {
    makeScene(16, 16);
    pc_gx_frame_end_stats();
    PcGxFrameWork& w = pc_gx_frame_work();
    for (int i = 0; i < kPcGxSteps; ++i) w.ms[i] = 0.5 * (i + 1);
    PcGxTimingStats& t = pc_gx_timing_stats();
    t.program_ms = 3.0;
    t.texbind_ms = 3.5;
    t.runs = 4;
    t.runs_after_gl_state_change = 1;
    t.longest_run = 6;
    t.current_run = 2;
    const uint64_t frame = pc_gx_frame_number();
    pc_gx_frame_end_stats();
    EXPECT_EQ(pc_gx_frame_number(), frame + 1);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(newest(5 + i), 0.5 * (i + 1)) << pc_tick_stats_series_name(5 + i);
    EXPECT_EQ(newest(20), 6.0) << "the longest run";
    EXPECT_EQ(newest(21), 25.0) << "one run in four began with a GL state change";
    EXPECT_EQ(newest(18), 0.0) << "nothing submitted";
    EXPECT_EQ(newest(19), 0.0) << "no batch: no share";
    EXPECT_EQ(w.ms[0], 0.0) << "the next frame starts from zero";
    EXPECT_EQ(t.program_ms, 0.0);
    EXPECT_EQ(t.runs, 0u);
    t.current_run = 9; // the open run outgrows every run that ended
    pc_gx_frame_end_stats();
    EXPECT_EQ(newest(20), 9.0);
    EXPECT_EQ(newest(21), 0.0) << "no run began";
}

// "[PC MESH]" only for a frame whose display lists took over 8 ms while
// meshes were built.
TEST_F(TickFeed, MeshLineForSlowDisplayListsThatBuiltMeshes) {
    makeScene(16, 16);
    pc_gx_frame_end_stats();
    struct Row {
        double lists_ms;
        uint64_t built, bytes;
        double build_ms;
        const char* line; // null: none
    };
    const Row rows[] = {
        {9.25, 2, 5000, 1.5, "2 meshes built (4 KB, upload 1.5 ms), display lists 9.2 ms\n"},
        {8.0, 2, 5000, 1.5, nullptr},
        {20.0, 0, 0, 0.0, nullptr},
    };
    for (const Row& r : rows) {
        pc_gx_frame_work().ms[static_cast<int>(PcGxStep::DisplayList)] = r.lists_ms;
        PcGxDlStats& s = pc_gx_dl_stats();
        s.meshes_built += r.built;
        s.bytes_built += r.bytes;
        s.build_ms += r.build_ms;
        testing::internal::CaptureStderr();
        pc_gx_frame_end_stats();
        const std::string err = testing::internal::GetCapturedStderr();
        if (!r.line) {
            EXPECT_EQ(err.find("[PC MESH]"), std::string::npos) << r.lists_ms;
            continue;
        }
        const std::string want = "[PC MESH] frame " + std::to_string(pc_gx_frame_number()) + ": " + std::string(r.line);
        EXPECT_NE(err.find(want), std::string::npos) << err;
    }
}

} // namespace
