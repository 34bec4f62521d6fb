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
    std::vector<uint32_t> frames;
    const char* keys;
};

TEST(RunClock, ReadsTheFramesAndTheWaitingKeys) {
    const ParseCase cases[] = {
        {"700", true, {700}, ""},       {"700:B", true, {700}, "B"},
        {"0:AB", true, {0}, "AB"},      {"590,1800:B", true, {590, 1800}, "B"},
        {"12:", true, {12}, ""},        {"", false, {}, ""},
        {":B", false, {}, ""},          {"70x", false, {}, ""},
        {"99999999999", false, {}, ""}, {"590,", false, {}, ""},
        {"1800,590", false, {}, ""},    {"590,590", false, {}, ""},
    };
    for (const ParseCase& c : cases) {
        const PcRunClockRule r = pc_run_clock_parse(c.text);
        EXPECT_EQ(r.set, c.set) << c.text;
        if (!c.set) continue;
        EXPECT_EQ(r.playFrames, c.frames) << c.text;
        EXPECT_EQ(r.keys, c.keys) << c.text;
    }
}

// Retraces 1..`last` with play running where `plays` says, the run's frame
// and waiting state after each.
struct Step {
    uint32_t frame;
    bool waiting;
};
template <class Plays>
std::vector<Step> run_retraces(const PcRunClockRule& rule, uint32_t last, Plays plays) {
    pc_run_clock_reset_for_tests(rule);
    std::vector<Step> steps;
    for (uint32_t n = 1; n <= last; ++n) {
        pc_run_clock_retrace(n, plays(n), false);
        steps.push_back({pc_run_clock_frame(n), pc_run_clock_waiting()});
    }
    pc_run_clock_reset_for_tests(PcRunClockRule{});
    return steps;
}

// Play from `from` on (never for 0), and at `transient` alone.
auto play_from(uint32_t from, uint32_t transient = 0) {
    return [=](uint32_t n) { return (from && n >= from) || n == transient; };
}

// The clock stands over retraces `from` to `to` (both in), showing `frame`.
void expect_stands(const std::vector<Step>& steps, uint32_t from, uint32_t to, uint32_t frame) {
    for (uint32_t n = from; n <= to; ++n) {
        EXPECT_TRUE(steps[n - 1].waiting) << n;
        EXPECT_EQ(steps[n - 1].frame, frame) << n;
    }
}

TEST(RunClock, StandsFromItsFrameUntilPlayWhichTakesThatFrame) {
    const std::vector<Step> steps = run_retraces(pc_run_clock_parse("10:B"), 40, play_from(25));
    for (uint32_t n = 1; n < 10; ++n) EXPECT_EQ(steps[n - 1].frame, n) << n;
    expect_stands(steps, 10, 24, 9);
    EXPECT_FALSE(steps[24].waiting);
    EXPECT_EQ(steps[24].frame, 10u);
    EXPECT_EQ(steps[39].frame, 25u);
}

TEST(RunClock, StandsAgainAtItsNextFrameUntilPlayRunsAgain) {
    // Play from 25 to 39 and from 70 on: the clock stands at 10 until 25
    // (15 held), then at 30 (retrace 45) until 70.
    const std::vector<Step> steps =
        run_retraces(pc_run_clock_parse("10,30"), 80, [](uint32_t n) { return (n >= 25 && n < 40) || n >= 70; });
    EXPECT_EQ(steps[24].frame, 10u);
    EXPECT_EQ(steps[43].frame, 29u);
    EXPECT_FALSE(steps[43].waiting);
    expect_stands(steps, 45, 69, 29);
    EXPECT_FALSE(steps[69].waiting);
    EXPECT_EQ(steps[69].frame, 30u);
    EXPECT_EQ(steps[79].frame, 40u);
}

TEST(RunClock, PlayBeforeItsFrameNeitherStartsNorHoldsIt) {
    // A frame of play before the clock's frame (a load's end before its
    // cutscene) is no start: the clock still stands from 10 until 30.
    const std::vector<Step> early = run_retraces(pc_run_clock_parse("10"), 40, play_from(30, 5));
    EXPECT_FALSE(early[4].waiting);
    EXPECT_TRUE(early[20].waiting);
    EXPECT_EQ(early[29].frame, 10u);
    // Play already running when the clock gets there: no frame is held.
    const std::vector<Step> running = run_retraces(pc_run_clock_parse("10"), 40, play_from(3));
    for (uint32_t n = 1; n <= 40; ++n) {
        EXPECT_FALSE(running[n - 1].waiting) << n;
        EXPECT_EQ(running[n - 1].frame, n) << n;
    }
}

TEST(RunClock, ARunThatNeverPlaysStandsForABoundedTime) {
    const uint32_t last = 10 + kPcRunClockMostHeld + 20;
    const std::vector<Step> steps = run_retraces(pc_run_clock_parse("10"), last, play_from(0));
    EXPECT_TRUE(steps[10 + kPcRunClockMostHeld - 2].waiting);
    EXPECT_FALSE(steps[last - 1].waiting);
    EXPECT_EQ(steps[last - 1].frame, last - kPcRunClockMostHeld);
}

TEST(RunClock, AsksForPlayUntilItsLastStandHasEnded) {
    pc_run_clock_reset_for_tests(PcRunClockRule{});
    EXPECT_FALSE(pc_run_clock_asks());
    pc_run_clock_reset_for_tests(pc_run_clock_parse("3,6"));
    std::string asked;
    for (uint32_t n = 1; n <= 12; ++n) {
        asked += pc_run_clock_asks() ? 'a' : '.';
        pc_run_clock_retrace(n, n >= 2, false);
    }
    // Play runs from retrace 2 on: each stand ends as it comes (3, 6).
    EXPECT_EQ(asked, "aaaaaa......");
    pc_run_clock_reset_for_tests(PcRunClockRule{});
}

TEST(RunClock, WithoutARuleTheFramesAreTheRetraces) {
    const std::vector<Step> steps = run_retraces(PcRunClockRule{}, 30, play_from(0));
    for (uint32_t n = 1; n <= 30; ++n) {
        EXPECT_FALSE(steps[n - 1].waiting);
        EXPECT_EQ(steps[n - 1].frame, n);
    }
}

TEST(RunClock, PressesItsKeysEveryOtherSixRetracesWhileItWaitsOnACutscene) {
    pc_run_clock_reset_for_tests(pc_run_clock_parse("2:B"));
    std::string pressed;
    for (uint32_t n = 1; n <= 40; ++n) {
        // The cutscene plays until retrace 30; its fade follows.
        pc_run_clock_retrace(n, false, n < 30);
        pressed += pc_run_clock_waiting_keys(n).empty() ? '.' : 'B';
    }
    // Retrace 1 is before the clock's frame; from 2 on it waits, pressing
    // on retraces 0-5, 12-17 and 24-29 of each twelve while the scene plays.
    EXPECT_EQ(pressed, ".BBBB......BBBBBB......BBBBBB...........");
    pc_run_clock_reset_for_tests(PcRunClockRule{});
}

} // namespace
