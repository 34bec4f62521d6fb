// The run's clock: a scripted run's frames stand still from the rule's
// frame until play runs, which then takes the rule's frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/run_clock.h"

namespace {

struct ParseCase {
    const char* text;
    bool set;
    uint32_t frame;
    const char* keys;
};

TEST(RunClock, ReadsTheFrameAndTheWaitingKeys) {
    const ParseCase cases[] = {
        {"700", true, 700, ""},        {"700:B", true, 700, "B"}, {"0:AB", true, 0, "AB"},
        {"", false, 0, ""},            {":B", false, 0, ""},      {"70x", false, 0, ""},
        {"99999999999", false, 0, ""}, {"12:", true, 12, ""},
    };
    for (const ParseCase& c : cases) {
        const PcRunClockRule r = pc_run_clock_parse(c.text);
        EXPECT_EQ(r.set, c.set) << c.text;
        if (!c.set) continue;
        EXPECT_EQ(r.playFrame, c.frame) << c.text;
        EXPECT_EQ(r.keys, c.keys) << c.text;
    }
}

// Retraces 1..`last` with play running from `playFrom` (0: never), the
// run's frame and waiting state after each.
struct Step {
    uint32_t frame;
    bool waiting;
};
std::vector<Step> run_retraces(const PcRunClockRule& rule, uint32_t last, uint32_t playFrom,
                               uint32_t transientPlay = 0) {
    pc_run_clock_reset_for_tests(rule);
    std::vector<Step> steps;
    for (uint32_t n = 1; n <= last; ++n) {
        const bool play = (playFrom && n >= playFrom) || n == transientPlay;
        pc_run_clock_retrace(n, play);
        steps.push_back({pc_run_clock_frame(n), pc_run_clock_waiting()});
    }
    return steps;
}

TEST(RunClock, StandsFromItsFrameUntilPlayWhichTakesThatFrame) {
    const std::vector<Step> steps = run_retraces(pc_run_clock_parse("10:B"), 40, 25);
    for (uint32_t n = 1; n < 10; ++n) EXPECT_EQ(steps[n - 1].frame, n) << n;
    for (uint32_t n = 10; n < 25; ++n) {
        EXPECT_TRUE(steps[n - 1].waiting) << n;
        EXPECT_EQ(steps[n - 1].frame, 9u) << n;
    }
    EXPECT_FALSE(steps[24].waiting);
    EXPECT_EQ(steps[24].frame, 10u);
    EXPECT_EQ(steps[39].frame, 25u);
}

TEST(RunClock, PlayBeforeItsFrameNeitherStartsNorHoldsIt) {
    // A frame of play before the clock's frame (a load's end before its
    // cutscene) is no start: the clock still stands from 10 until 30.
    const std::vector<Step> early = run_retraces(pc_run_clock_parse("10"), 40, 30, 5);
    EXPECT_FALSE(early[4].waiting);
    EXPECT_TRUE(early[20].waiting);
    EXPECT_EQ(early[29].frame, 10u);
    // Play already running when the clock gets there: no frame is held.
    const std::vector<Step> running = run_retraces(pc_run_clock_parse("10"), 40, 3);
    for (uint32_t n = 1; n <= 40; ++n) {
        EXPECT_FALSE(running[n - 1].waiting) << n;
        EXPECT_EQ(running[n - 1].frame, n) << n;
    }
}

TEST(RunClock, ARunThatNeverPlaysStandsForABoundedTime) {
    const uint32_t last = 10 + kPcRunClockMostHeld + 20;
    const std::vector<Step> steps = run_retraces(pc_run_clock_parse("10"), last, 0);
    EXPECT_TRUE(steps[10 + kPcRunClockMostHeld - 2].waiting);
    EXPECT_FALSE(steps[last - 1].waiting);
    EXPECT_EQ(steps[last - 1].frame, last - kPcRunClockMostHeld);
}

TEST(RunClock, WithoutARuleTheFramesAreTheRetraces) {
    const std::vector<Step> steps = run_retraces(PcRunClockRule{}, 30, 0);
    for (uint32_t n = 1; n <= 30; ++n) {
        EXPECT_FALSE(steps[n - 1].waiting);
        EXPECT_EQ(steps[n - 1].frame, n);
    }
}

TEST(RunClock, PressesItsKeysEveryOtherSixRetracesWhileItWaits) {
    pc_run_clock_reset_for_tests(pc_run_clock_parse("2:B"));
    std::string pressed;
    for (uint32_t n = 1; n <= 26; ++n) {
        pc_run_clock_retrace(n, false);
        pressed += pc_run_clock_waiting_keys(n).empty() ? '.' : 'B';
    }
    // Retrace 1 is before the clock's frame; from 2 on it waits, pressing
    // on retraces 0-5, 12-17 and 24-29 of each twelve.
    EXPECT_EQ(pressed, ".BBBB......BBBBBB......BBB");
    pc_run_clock_reset_for_tests(PcRunClockRule{});
}

} // namespace
