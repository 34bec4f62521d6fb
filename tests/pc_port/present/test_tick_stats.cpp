// Tick statistics: the ring's overwrite, refused samples, small-sample
// percentiles, the recent window and the report's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pc_port/present/tick_stats.h"

namespace {

// Feeds known millisecond values into the per-series sample rings and checks the summaries and
// text computed from them. Samples go in through pc_tick_stats_add and stay until they are
// overwritten or cleared; a summary covers either what the ring holds or its newest samples. The
// rings are global, so the fixture clears them on both sides of a test.
class TickStats : public ::testing::Test {
protected:
    void SetUp() override { pc_tick_stats_clear(); }
    void TearDown() override { pc_tick_stats_clear(); }
};

TEST_F(TickStats, RingOverwritesTheOldestAndRefusesBadSamples) {
    // Only the first sample is 1000. The ring holds 2048, so the 2049th add must replace exactly
    // that one for the worst value to drop to 1.
    for (int i = 0; i < 2049; ++i) pc_tick_stats_add(3, i == 0 ? 1000.0 : 1.0);
    PcTickSummary s = pc_tick_stats_summary(3, 16.0);
    EXPECT_EQ(s.count, 2048u);
    EXPECT_DOUBLE_EQ(s.worst, 1.0) << "the 2049th sample overwrote the first";
    pc_tick_stats_add(5, -1.0);
    pc_tick_stats_add(5, std::numeric_limits<double>::quiet_NaN());
    // Series 27 is outside the range, so both the add and the later summary must refuse the index.
    pc_tick_stats_add(27, 1.0);
    EXPECT_EQ(pc_tick_stats_summary(5, 1.0).count, 0u);
    EXPECT_EQ(pc_tick_stats_summary_recent(27, 1.0, 0).count, 0u);
}

// The frame's feed adds the series in turn; each keeps its own samples and
// count through the ring's wrap, whatever the others hold.
TEST_F(TickStats, SeriesFedInTurnKeepTheirOwnSamples) {
    for (int i = 0; i < 3000; ++i) {
        pc_tick_stats_add(4, 2.0);
        // The last 100 adds, from i = 2900, are 3.0; a window reaching one sample too far back, or
        // into another series, would show 1000 or another series' value.
        pc_tick_stats_add(5, i < 2900 ? 1000.0 : 3.0);
        if (i % 2 == 0) pc_tick_stats_add(6, static_cast<double>(i));
    }
    const PcTickSummary four = pc_tick_stats_summary(4, 10.0);
    EXPECT_EQ(four.count, 2048u);
    EXPECT_DOUBLE_EQ(four.worst, 2.0);
    const PcTickSummary five = pc_tick_stats_summary_recent(5, 10.0, 100);
    EXPECT_DOUBLE_EQ(five.worst, 3.0) << "the newest 100 samples of series 5 only";
    const PcTickSummary six = pc_tick_stats_summary(6, 1e9);
    EXPECT_EQ(six.count, 1500u) << "half as many: below the ring";
    EXPECT_DOUBLE_EQ(six.worst, 2998.0);
    // The samples are the even numbers 0 to 2998. The median is the 750th of 1500 in order, 2 *
    // 749 = 1498; it is a real sample and not the average of the middle two.
    EXPECT_DOUBLE_EQ(six.p50, 1498.0);
    EXPECT_EQ(pc_tick_stats_summary(3, 1.0).count, 0u) << "a series never fed stays empty";
}

TEST_F(TickStats, SmallSamplePercentiles) {
    pc_tick_stats_add(0, 7.0);
    PcTickSummary one = pc_tick_stats_summary(0, 5.0);
    EXPECT_DOUBLE_EQ(one.p50, 7.0);
    EXPECT_DOUBLE_EQ(one.p99, 7.0);
    EXPECT_DOUBLE_EQ(one.worst, 7.0);
    // A fraction from 0 to 1, not a count: here the one sample is above the budget of 5.
    EXPECT_DOUBLE_EQ(one.over_budget, 1.0);
    pc_tick_stats_add(0, 3.0);
    PcTickSummary two = pc_tick_stats_summary(0, 5.0);
    EXPECT_DOUBLE_EQ(two.p50, 3.0) << "with two samples p50 is the smaller";
    // The rank is rounded up: 0.95 * 2 = 1.9 picks the second sample, while 0.5 * 2 picks the
    // first.
    EXPECT_DOUBLE_EQ(two.p95, 7.0);
    EXPECT_DOUBLE_EQ(two.mean, 5.0);
    EXPECT_DOUBLE_EQ(two.over_budget, 0.5);
    for (int i = 0; i < 10; ++i) pc_tick_stats_add(0, 100.0);
    PcTickSummary recent = pc_tick_stats_summary_recent(0, 5.0, 3);
    EXPECT_EQ(recent.count, 3u);
    EXPECT_DOUBLE_EQ(recent.mean, 100.0);
    // A window longer than the history is cut to the 2 + 10 samples present.
    EXPECT_EQ(pc_tick_stats_summary_recent(0, 5.0, 500).count, 12u);
}

TEST_F(TickStats, NamesAndReport) {
    EXPECT_STREQ(pc_tick_stats_series_name(25), "gpu:scene");
    // The leading spaces belong to the name and indent the row beneath its parent.
    EXPECT_STREQ(pc_tick_stats_series_name(9), "    gl:statekey");
    EXPECT_STREQ(pc_tick_stats_series_name(27), "?");
    EXPECT_EQ(pc_tick_stats_report(16.7), "[PC tick] no samples yet\n");
    pc_tick_stats_add(3, 10.0);
    pc_tick_stats_add(3, 20.0);
    const std::string r = pc_tick_stats_report(16.7);
    // rfind with position 0 matches only at the start, so this checks that the report begins with
    // the heading.
    EXPECT_EQ(r.rfind("[PC tick] last 2 ticks, budget 16.7 ms (ms, except the gl: rows marked as counts)\n", 0), 0u)
        << r;
    EXPECT_NE(r.find("           tick             mean    15.00  p50    10.00  p95    20.00  p99    20.00  worst "
                     "   20.00\n"),
              std::string::npos)
        << r;
    // Of 10 and 20 only the second is over 16.7, and the stored fraction 0.5 is printed as a
    // percentage.
    EXPECT_NE(r.find("           50.0% of ticks exceeded 16.7 ms\n"), std::string::npos);
}

} // namespace
