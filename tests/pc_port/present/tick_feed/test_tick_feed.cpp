// ZIBBET_TICK_STATS set for this program: the frame-end feed turns the
// translator's running totals into one sample per frame and series.
#include <gtest/gtest.h>

#include "pc_port/gx/gx_dl.h"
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

} // namespace
