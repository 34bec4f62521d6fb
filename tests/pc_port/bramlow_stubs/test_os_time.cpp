#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "tests/support/child_process.h"

using namespace std::chrono_literals;
using zbtest::run_forked;

TEST(Random, ClassicSequenceFromSeedOne) {
    pc_srand(1);
    EXPECT_EQ(pc_rand(), 16838);
    EXPECT_EQ(pc_rand(), 5758);
    EXPECT_EQ(pc_rand(), 10113);
    pc_srand(0xffffffffu); // wraps in 32 bits
    int v = pc_rand();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
}

TEST(Random, ProgramStartsWithSeedOne) {
    if (zbtest::is_child()) std::exit(pc_rand() == 16838 && pc_rand() == 5758 ? 0 : 1);
    EXPECT_TRUE(zbtest::run_self("Random.ProgramStartsWithSeedOne").exited_with(0));
}

// The start-up's seed: the clock's tick, or the test seed's number, so that
// a scripted run draws the same numbers however long its start took.
TEST(Random, StartSeedIsTheTestSeedWhenOneIsGiven) {
    if (zbtest::is_child()) {
        setenv("ZIBBET_TEST_SEED", "4242", 1);
        std::exit(pc_os_start_seed() == 4242u && pc_os_start_seed() == 4242u ? 0 : 1);
    }
    EXPECT_TRUE(zbtest::run_self("Random.StartSeedIsTheTestSeedWhenOneIsGiven").exited_with(0));
}

TEST(Random, StartSeedIsTheClocksTickWithoutATestSeed) {
    if (zbtest::is_child()) {
        unsetenv("ZIBBET_TEST_SEED");
        const uint32_t before = pc_os_get_tick();
        const uint32_t seed = pc_os_start_seed();
        std::exit(seed >= before && seed <= pc_os_get_tick() ? 0 : 1);
    }
    EXPECT_TRUE(zbtest::run_self("Random.StartSeedIsTheClocksTickWithoutATestSeed").exited_with(0));
}

TEST(TimeBase, StartsNearZeroAndCounts40AndAHalfTicksPerMicrosecond) {
    OSInit(); // the first run also allocates the arena
    OSInit();
    uint64_t first = pc_os_get_time();
    EXPECT_LT(first, 40500u * 50); // well under 50 ms after the origin
    auto h0 = std::chrono::steady_clock::now();
    uint64_t t0 = pc_os_get_time();
    std::this_thread::sleep_for(50ms);
    uint64_t t1 = pc_os_get_time();
    uint32_t tick = pc_os_get_tick();
    auto h1 = std::chrono::steady_clock::now();
    double us = std::chrono::duration<double, std::micro>(h1 - h0).count();
    EXPECT_GE(double(t1 - t0), 40.5 * 50000 - 41);
    EXPECT_LE(double(t1 - t0), 40.5 * us + 41);
    EXPECT_GE(tick, uint32_t(t1)); // the same reading as the low 32 bits
    EXPECT_LT(tick - uint32_t(t1), 40500u * 50);
    EXPECT_EQ(pc_os_bus_clock / 4, 40500000u);
}

TEST(TimeBase, CalendarIsAlwaysAllZero) {
    pc_os_calendar_time c;
    std::memset(&c, 0x5a, sizeof c);
    pc_os_ticks_to_calendar(pc_os_get_time(), &c);
    pc_os_calendar_time zero{};
    EXPECT_EQ(std::memcmp(&c, &zero, sizeof c), 0);
    pc_os_ticks_to_calendar(0, nullptr);
}

TEST(Report, PrintsOnlyWhenVerboseWasSetAtTheFirstReport) {
    zbtest::ChildOptions off;
    off.unset_env = {"ZIBBET_VERBOSE"};
    auto r = run_forked(
        [] {
            pc_os_report("first %d\n", 1);
            setenv("ZIBBET_VERBOSE", "1", 1);
            pc_os_report("second %d\n", 2);
            return 0;
        },
        off);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "");

    zbtest::ChildOptions empty;
    empty.env["ZIBBET_VERBOSE"] = ""; // any value, even empty
    r = run_forked(
        [] {
            pc_os_report("caveID==%d\n", 7);
            unsetenv("ZIBBET_VERBOSE");
            pc_os_report("still %s\n", "on");
            return 0;
        },
        empty);
    EXPECT_EQ(r.out, "caveID==7\nstill on\n");
}

TEST(OSPanicTest, PrintsFileLineAndMessageThenAborts) {
    auto r = run_forked([]() -> int { OSPanic("os_mutex.cpp", 77, "host %s registry exhausted", "mutex"); });
    EXPECT_TRUE(r.aborted());
    EXPECT_EQ(r.err.substr(0, 54), "OSPanic os_mutex.cpp:77: host mutex registry exhausted");
    EXPECT_EQ(r.err[54], '\n');
}

TEST(QuitPath, FlushesStreamsAndExitsWithoutExitHandlers) {
    for (bool via_reset : {false, true}) {
        auto r = run_forked([via_reset]() -> int {
            std::atexit([] { std::fputs("exit handler ran", stdout); });
            std::fputs("pending output", stdout); // a pipe: fully buffered until flushed
            if (via_reset) pc_os_reset_system();
            pc_os_quit_now();
        });
        EXPECT_TRUE(r.exited_with(0)) << via_reset;
        EXPECT_EQ(r.out, "pending output") << via_reset;
    }
}

#if defined(ZB_ASAN)
// The quit skips the exit handlers, the leak checker's too: a sanitizer build
// checks for leaks on the way out, and a leak ends the run with the checker's
// report and a failing status; without one the quit is as before.
void* gLostBlock = nullptr;

// A block of the C heap whose only pointer is dropped.
[[gnu::noinline]] void loseABlock() {
    gLostBlock = std::malloc(64);
    gLostBlock = nullptr;
}

TEST(QuitPath, ASanitizerBuildChecksForLeaksOnTheWayOut) {
    for (bool leaks : {false, true}) {
        auto r = run_forked([leaks]() -> int {
            if (leaks) loseABlock();
            pc_os_quit_now();
        });
        EXPECT_EQ(r.exited_with(0), !leaks) << leaks << r.err;
        EXPECT_EQ(r.err.find("LeakSanitizer") != std::string::npos, leaks) << r.err;
    }
}
#endif

// The game's closing line is said once, after what was pending and before
// the streams close; a note removed again says nothing.
TEST(QuitPath, SaysTheQuitNoteOnceBeforeTheEnd) {
    struct Case {
        bool removed;
        const char* out;
    };
    for (const Case c : {Case{false, "pending output|note"}, Case{true, "pending output"}}) {
        auto r = run_forked([c]() -> int {
            std::fputs("pending output", stdout);
            pc_os_set_quit_note([] {
                std::fputs("|note", stdout);
                // A note that quits again ends the program without saying itself twice.
                pc_os_quit_now();
            });
            if (c.removed) pc_os_set_quit_note(nullptr);
            pc_os_quit_now();
        });
        EXPECT_TRUE(r.exited_with(0)) << c.removed;
        EXPECT_EQ(r.out, c.out) << c.removed;
    }
}

// The play clock of an unpaced run is the game time of the frames shown and
// nothing else: however long the frames took, 90 frames of a thirtieth of a
// second are three seconds. A paced run (or one without the switch) reads
// the OS tick, and the frames' game time adds nothing to it. Each case runs
// in a fresh program, whose switch is read on the first question.
TEST(PlayClock, GoesByFramesOnlyInAnUnpacedRunChild) {
    if (!zbtest::is_child()) GTEST_SKIP() << "run by GoesByFramesOnlyInAnUnpacedRun";
    const bool byFrames = std::string(std::getenv("ZBTEST_PLAY_CLOCK")) == "frames";
    ASSERT_EQ(pc_os_play_clock_by_frames(), byFrames);
    const uint64_t before = pc_os_get_time();
    if (byFrames) {
        EXPECT_EQ(pc_os_play_time(), 0u);
    }
    for (int i = 0; i < 90; ++i) pc_os_advance_play_clock(1.0f / 30.0f);
    pc_os_advance_play_clock(0.0f);  // a frame without game time
    pc_os_advance_play_clock(-1.0f); // never backwards
    const uint64_t play = pc_os_play_time();
    if (byFrames) {
        const uint64_t three = 3ull * (kPcOsBusClock / 4);
        EXPECT_EQ(play / 1000, three / 1000); // within the frames' rounding
        EXPECT_EQ(pc_os_play_millis(), 3000u);
        EXPECT_EQ(pc_os_play_nanos() / 1000000, 3000);
    } else {
        EXPECT_GE(play, before);
        EXPECT_LE(play, pc_os_get_time());
    }
}

TEST(PlayClock, GoesByFramesOnlyInAnUnpacedRun) {
    struct Case {
        const char* fps; // null: unset
        const char* clock;
    };
    for (const Case c : {Case{"0", "frames"}, Case{"-1", "frames"}, Case{"60", "tick"}, Case{nullptr, "tick"}}) {
        zbtest::ChildOptions o;
        o.env = {{"ZBTEST_PLAY_CLOCK", c.clock}};
        if (c.fps)
            o.env["ZIBBET_FPS"] = c.fps;
        else
            o.unset_env = {"ZIBBET_FPS"};
        const auto r = zbtest::run_self("PlayClock.GoesByFramesOnlyInAnUnpacedRunChild", o);
        EXPECT_TRUE(r.exited_with(0)) << (c.fps ? c.fps : "unset") << "\n" << r.out << r.err;
    }
}

// The millisecond reading is never 0: a stamp of it is never "none".
TEST(PlayClock, MillisecondsAreNeverZero) {
    pc_os_set_play_clock_for_tests(true);
    EXPECT_EQ(pc_os_play_millis(), 1u);
    EXPECT_EQ(pc_os_play_millis64(), 1u);
    pc_os_advance_play_clock(0.5f);
    EXPECT_EQ(pc_os_play_millis(), 500u);
    EXPECT_EQ(pc_os_play_millis64(), 500u);
    pc_os_set_play_clock_for_tests(false);
}
