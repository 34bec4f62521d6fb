// The desktop window's pacing on the scripted clock: slow swaps double the
// interval up to 16, quick ones halve it at most once a second, the window
// is due every interval-th headset frame, and the slow-swap test window.
#include "pc_port/host/hooks/vr_render.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::vrfake::runtime;

// Each case starts from a freshly set up renderer with the scripted clock at 100.0 s. The swap
// helper reports one finished swap of the given length and returns what was printed, so a case can
// check the log line and the new interval together. The clock moves only where a case adds to it.
class MirrorPacingTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        runtime().frame.time = 100.0;
        load_table();
    }
    static std::string swap(double ms) {
        testing::internal::CaptureStdout();
        bw_render_mirror_after_swap(ms);
        return testing::internal::GetCapturedStdout();
    }
};

// Growth is not held to once a second: the clock stands still here, yet 5.0 ms swaps take the
// interval from 1 to 2, 4, 8 and 16 in four calls. The fifth and sixth leave it at 16 and print
// nothing, since a line belongs to a change.
TEST_F(MirrorPacingTest, SlowSwapsDoubleTheIntervalUpToSixteen) {
    const int want[] = {2, 4, 8, 16, 16, 16};
    const char* const lines[] = {"every 2 headset frames", "every 4 headset frames", "every 8 headset frames",
                                 "every 16 headset frames"};
    for (int i = 0; i < 6; ++i) {
        const std::string out = swap(5.0);
        EXPECT_EQ(bw_render_mirror_interval(), want[i]);
        if (i < 4) {
            EXPECT_EQ(out,
                      std::string("[VR] mirror: a swap waited 5.0 ms: the desktop window updates ") + lines[i] + "\n");
        } else {
            EXPECT_EQ(out, "") << "no line once it stops growing";
        }
    }
    EXPECT_EQ(runtime().perf.size(), 6u);
    EXPECT_EQ(runtime().perf[0].first, 1) << "the swap's time goes to slot 1";
}

TEST_F(MirrorPacingTest, WindowDueEveryIntervalthFrame) {
    // Two slow swaps set the interval to 4 (1, 2, 4), the value the pattern below depends on.
    swap(5.0);
    swap(5.0);
    // The swaps' fences are passed: no window is held back as busy, however
    // much GL work the cases before this one left queued.
    bw_render_gl().glFinish();
    ASSERT_EQ(bw_render_mirror_interval(), 4);
    // The first call is due at once, the next three are not, and the fifth is due again.
    const bool want[] = {true, false, false, false, true, false};
    for (bool w : want) EXPECT_EQ(bw_render_window_due(), w);
}

TEST_F(MirrorPacingTest, QuickSwapsHalveAtMostOnceASecond) {
    swap(5.0);
    swap(5.0);
    swap(5.0);
    ASSERT_EQ(bw_render_mirror_interval(), 8);
    // The clock is at 100.5 s, half a second after the slow swaps at 100.0, so a quick swap may
    // not shrink the interval yet.
    runtime().frame.time += 0.5;
    EXPECT_EQ(swap(1.0), "");
    EXPECT_EQ(bw_render_mirror_interval(), 8) << "within a second of the slow one";
    // At 101.1 s the second is over and the interval halves from 8 to 4. The next swap at the same
    // instant prints nothing, because the halving itself starts a new second of waiting.
    runtime().frame.time += 0.6;
    EXPECT_EQ(swap(1.0), "[VR] mirror: swaps quick again: the desktop window updates every 4 headset frames\n");
    EXPECT_EQ(swap(1.0), "");
    EXPECT_EQ(bw_render_mirror_interval(), 4);
    // At 102.2 s the interval falls from 4 to 2, and at 103.3 s from 2 to 1, where the line says
    // "frame" in the singular. At 104.4 s there is nothing left to halve.
    runtime().frame.time += 1.1;
    swap(1.0);
    runtime().frame.time += 1.1;
    EXPECT_EQ(swap(1.0), "[VR] mirror: swaps quick again: the desktop window updates every 1 headset frame\n");
    runtime().frame.time += 1.1;
    EXPECT_EQ(swap(1.0), "") << "1 is the least";
}

// A GPU still busy with the window's frame before the last swap skips the
// window, at most two frames in a row.
TEST_F(MirrorPacingTest, BusyGpuSkipsAtMostTwoFramesInARow) {
    // Swaps of 1.0 ms are quick, so the interval stays 1 and only the fences can hold the window
    // back.
    swap(1.0);
    swap(1.0); // a fence in each slot
    vrgltest::counter().forcedWait = GL_TIMEOUT_EXPIRED;
    // Two frames are skipped, then the third is shown although the fence still times out, and the
    // count of skips starts over.
    const bool want[] = {false, false, true, false, false, true};
    for (bool w : want) EXPECT_EQ(bw_render_window_due(), w);
    vrgltest::counter().forcedWait = GL_ALREADY_SIGNALED;
    EXPECT_TRUE(bw_render_window_due());
}

// Runs without the fixture, so it makes the context, the fakes and the entry points itself. It
// asserts nothing about pacing: the printed DUE and WAITS counts are judged by the parent case.
TEST(MirrorNoFenceChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of MirrorNoFence";
    ASSERT_TRUE(zbtest::gl_context());
    bw_render_reset_for_tests();
    zbtest::vrfake::reset();
    vrgltest::install();
    bw_render_load_gl_entry_points();
    bw_render_mirror_after_swap(1.0);
    bw_render_mirror_after_swap(1.0);
    // With fences in use these forced timeouts would make one of the four calls due (skip, skip,
    // show, skip). Four due calls and no wait therefore show that no fence was asked.
    vrgltest::counter().forcedWait = GL_TIMEOUT_EXPIRED;
    int due = 0;
    for (int i = 0; i < 4; ++i) due += bw_render_window_due();
    std::printf("DUE %d WAITS %zu\n", due, vrgltest::count("glClientWaitSync"));
    bw_render_reset_for_tests();
}

TEST(MirrorNoFence, NeverSkipsForABusyGpu) {
    zbtest::ChildOptions opt;
    // Set for the child process only, so the fence cases in this process keep their fences.
    opt.env["BRIMWATER_TEST_MIRROR_NOFENCE"] = "";
    const zbtest::ChildResult r = zbtest::run_self("MirrorNoFenceChild.Run", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("DUE 4 WAITS 0"), std::string::npos) << r.out;
}

TEST_F(MirrorPacingTest, NoWindowInTheTestRunIsNeverDue) {
    runtime().noWindow = true;
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(bw_render_window_due());
}

TEST_F(MirrorPacingTest, SwapDueOnlyInVrAndAsThePresentDecided) {
    // The swap needs both conditions: the stored decision is true here, yet the flat backend still
    // refuses it, and below the emulated backend refuses it once the decision is false.
    bw_render_set_window_due(true);
    runtime().backend = pcvr::Backend::Flat;
    EXPECT_FALSE(bw_render_mirror_swap_due());
    runtime().backend = pcvr::Backend::Emulated;
    EXPECT_TRUE(bw_render_mirror_swap_due());
    bw_render_set_window_due(false);
    EXPECT_FALSE(bw_render_mirror_swap_due());
}

struct SlowCase {
    const char* text;
    bool valid;
    double from, to;
};
class SlowSwapsParseTest : public testing::TestWithParam<SlowCase> {};

TEST_P(SlowSwapsParseTest, BothNumbersOrNothing) {
    double from = -1, to = -1;
    EXPECT_EQ(bw_render_parse_slow_swaps(GetParam().text, &from, &to), GetParam().valid) << GetParam().text;
    // For refused text only the return value is checked; what the two outputs then hold is left
    // open.
    if (GetParam().valid) {
        EXPECT_DOUBLE_EQ(from, GetParam().from);
        EXPECT_DOUBLE_EQ(to, GetParam().to);
    }
}

// A null text is a case of its own because getenv gives null for a variable that is not set.
INSTANTIATE_TEST_SUITE_P(Texts, SlowSwapsParseTest,
                         testing::Values(SlowCase{"5,10", true, 5, 10}, SlowCase{"0.5,2.25", true, 0.5, 2.25},
                                         SlowCase{"5", false, 0, 0}, SlowCase{"5;10", false, 0, 0},
                                         SlowCase{"", false, 0, 0}, SlowCase{"a,b", false, 0, 0},
                                         SlowCase{nullptr, false, 0, 0}));

// Between 5 and 10 s every quick swap counts as 6 ms: the interval grows in
// that window and shrinks after it. Read once, so each value runs in a fresh
// process of this program.
TEST(SlowSwapsChild, Run) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in the child of SlowSwapsWindowTest";
    zbtest::vrfake::reset();
    bw_render_reset_for_tests();
    int32_t atNine = 0;
    // About 150 quick swaps, a tenth of a second apart. Inside the window the interval reaches 16
    // within four swaps; after 10 s the four halvings down to 1 need a little over four seconds,
    // so they are done before 15 s.
    for (double t = 0.0; t < 15.0; t += 0.1) {
        runtime().frame.time = t;
        bw_render_mirror_after_swap(1.0);
        // Zero means "not taken yet", which works because the interval is never below 1.
        if (atNine == 0 && t >= 9.0) atNine = bw_render_mirror_interval();
    }
    std::printf("RESULT %d %d\n", atNine, bw_render_mirror_interval());
}

struct SlowWindowCase {
    const char* value;
    int32_t intervalAtNine, intervalAtFifteen;
};
class SlowSwapsWindowTest : public testing::TestWithParam<SlowWindowCase> {};

TEST_P(SlowSwapsWindowTest, GrowsInsideTheWindowOnly) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_TEST_SLOW_SWAPS"] = GetParam().value;
    const zbtest::ChildResult r = zbtest::run_self("SlowSwapsChild.Run", opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("RESULT " + std::to_string(GetParam().intervalAtNine) + " " +
                         std::to_string(GetParam().intervalAtFifteen)),
              std::string::npos)
        << r.out;
}

// Text that is not two numbers opens no window, so the quick swaps leave the interval at 1
// throughout.
INSTANTIATE_TEST_SUITE_P(Values, SlowSwapsWindowTest,
                         testing::Values(SlowWindowCase{"5,10", 16, 1}, SlowWindowCase{"5", 1, 1},
                                         SlowWindowCase{"x,10", 1, 1}));

} // namespace
