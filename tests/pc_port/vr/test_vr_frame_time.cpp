// The game's time step in a headset: the frame-start measurement and the rule
// that turns it into whole display periods.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "pc_port/vr/vr_frame_time.h"

namespace {

using pcvr::FrameTiming;
using pcvr::StepMode;

// A rate that is too low or not a number falls back to 90 Hz, while one that is too high, infinity
// included, is held to 1000 Hz. The cap is the whole periods that fit in 50 ms: at 1000 Hz that is
// 50.
TEST(VrFrameTime, MostPeriodsAFrameCountsFollowTheRefreshRate) {
    struct Case {
        float hz;
        double period;
        int most;
    } cases[] = {
        {90.0f, 1.0 / 90.0, 4},   // 50 ms hold 4.5 periods
        {144.0f, 1.0 / 144.0, 7}, // 7.2
        {120.0f, 1.0 / 120.0, 6}, // exactly 6: the small margin keeps the whole one
        {30.0f, 1.0 / 90.0, 4},   // an unknown rate is taken as 90 Hz
        {0.0f, 1.0 / 90.0, 4},
        // A runtime's nonsense answers stay small numbers: no count or window overflows.
        {std::numeric_limits<float>::quiet_NaN(), 1.0 / 90.0, 4},
        {std::numeric_limits<float>::infinity(), 1.0 / 1000.0, 50},
        {1e30f, 1.0 / 1000.0, 50},
    };
    for (const Case& c : cases) {
        const pcvr::DisplayPeriods d = pcvr::display_periods(c.hz);
        EXPECT_DOUBLE_EQ(d.period, c.period) << c.hz;
        EXPECT_EQ(d.most, c.most) << c.hz;
    }
}

// The match is case-sensitive, so "Measured" does not select Measured. Unknown words, empty text
// and a null pointer end in DisplayLocked.
TEST(VrFrameTime, ModeComesFromTheExactWord) {
    EXPECT_EQ(pcvr::step_mode_from_text("measured"), StepMode::Measured);
    EXPECT_EQ(pcvr::step_mode_from_text("literal"), StepMode::Literal);
    EXPECT_EQ(pcvr::step_mode_from_text("Measured"), StepMode::DisplayLocked);
    EXPECT_EQ(pcvr::step_mode_from_text(""), StepMode::DisplayLocked);
    EXPECT_EQ(pcvr::step_mode_from_text(nullptr), StepMode::DisplayLocked);
}

// The first frame_start sets the reference time and the second one measures against it. 2 ms is
// raised to 1/240 s, 200 ms is lowered to 50 ms, and 20 ms lies between the limits and passes
// unchanged.
TEST(VrFrameTime, MeasuredStepIsHeldBetween240HzAnd50Ms) {
    struct Case {
        double interval;
        float dt;
    } cases[] = {{0.002, float(1.0 / 240.0)}, {0.2, 0.05f}, {0.02, 0.02f}};
    for (const Case& c : cases) {
        FrameTiming t;
        t.mode = StepMode::Measured;
        pcvr::frame_start(t, 10.0, 90.0f, std::nullopt);
        const pcvr::FrameStart s = pcvr::frame_start(t, 10.0 + c.interval, 90.0f, std::nullopt);
        EXPECT_FLOAT_EQ(s.dt, c.dt) << c.interval;
    }
}

// The counter starts at 100 and the clock measures two periods in every case. Jumps of 3 and 1 are
// one away from that, so the counter wins; jumps of 5 and 0 are further off, so the clock's 2
// stands.
TEST(VrFrameTime, DisplayCounterOverrulesTheClockOnlyWhenTheyNearlyAgree) {
    const double period = 1.0 / 90.0;
    struct Case {
        std::uint64_t jump;
        int n;
    } cases[] = {{3, 3}, {5, 2}, {1, 1}, {0, 2}};
    for (const Case& c : cases) {
        FrameTiming t;
        pcvr::frame_start(t, 1.0, 90.0f, std::uint64_t(100));
        // The clock says two periods.
        const pcvr::FrameStart s = pcvr::frame_start(t, 1.0 + 2.0 * period, 90.0f, 100 + c.jump);
        EXPECT_EQ(s.n, c.n) << "counter jumped by " << c.jump;
    }
}

// At 90 Hz the gap is 9e16 periods, far beyond a 32-bit int, so the count has to be limited before
// it is used as one. The result is the cap of 4, marked as not counted.
TEST(VrFrameTime, AStalledClockCountsTheMostPeriodsAndNoMore) {
    FrameTiming t;
    pcvr::frame_start(t, 0.0, 90.0f, std::nullopt);
    const pcvr::FrameStart s = pcvr::frame_start(t, 1e15, 90.0f, std::nullopt);
    EXPECT_EQ(s.n, 4);
    EXPECT_FALSE(s.counted);
}

TEST(VrFrameTime, FirstFrameCountsOnePeriodAndLongGapsForgetTheDebt) {
    FrameTiming t;
    // There is no earlier time to subtract yet, so the interval is one display period instead of a
    // measurement.
    const pcvr::FrameStart first = pcvr::frame_start(t, 5.0, 90.0f, std::nullopt);
    EXPECT_EQ(first.n, 1);
    EXPECT_DOUBLE_EQ(first.interval, 1.0 / 90.0);
    EXPECT_TRUE(first.counted);

    // A debt is planted by hand so that clearing it can be seen. The next start comes 0.3 s later,
    // which is 27 periods at 90 Hz: too long to count, so the debt and the catching up are both
    // dropped.
    t.owed = 5;
    t.catching = true;
    const pcvr::FrameStart stall = pcvr::frame_start(t, 5.3, 90.0f, std::nullopt);
    EXPECT_FALSE(stall.counted);
    EXPECT_EQ(stall.n, 4) << "held to the most a frame may count";
    EXPECT_EQ(t.owed, 0);
    EXPECT_FALSE(t.catching);
}

// Eight votes each for 1 and 2 settle on 1; seven against nine settle on 2. In the last round nine
// entries of 9 vote as 4 and seven zeros vote as 1, so 4 wins.
TEST(VrFrameTime, SettlesOnTheCommonestCountAndTheSmallerOnATie) {
    std::array<std::int32_t, 16> h{};
    for (int i = 0; i < 16; ++i) h[i] = i < 8 ? 1 : 2;
    EXPECT_EQ(pcvr::settled_periods(h), 1);
    for (int i = 0; i < 16; ++i) h[i] = i < 7 ? 1 : 2;
    EXPECT_EQ(pcvr::settled_periods(h), 2);
    // Counts above 4 vote for 4, and below 1 for 1.
    for (int i = 0; i < 16; ++i) h[i] = i < 9 ? 9 : 0;
    EXPECT_EQ(pcvr::settled_periods(h), 4);
}

// Drives the rule over a series of period counts at 90 Hz, as the runtime
// would, and returns each frame's step in periods.
std::vector<int> stepsFor(FrameTiming& t, const std::vector<int>& periods) {
    std::vector<int> out;
    for (int p : periods) {
        // The count is written straight into the state, bypassing frame_start. newFrame has to be
        // set as well, or frame_step would hand back the measured step; 0.123 s is about 11
        // periods, so such a leak would show in the result.
        t.n = p;
        t.newFrame = true;
        t.catchUp = true;
        float frameDt = 0.0f;
        const float dt = pcvr::frame_step(t, 0.123f, 90.0f, frameDt);
        EXPECT_FLOAT_EQ(frameDt, dt);
        out.push_back(int(std::lround(dt * 90.0f)));
    }
    return out;
}

// The frame of 3 periods still steps 1, which leaves 3 - 1 = 2 owed.
TEST(VrFrameTime, OneLateFrameKeepsTheStepAndItsDebtWaits) {
    FrameTiming t;
    const std::vector<int> steps = stepsFor(t, {1, 1, 3, 1, 1});
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(t.owed, 2) << "at or below the 9-period window nothing is repaid";
    EXPECT_EQ(t.stats.offGrid, 0);
    EXPECT_EQ(t.stats.ticks, 5);
}

TEST(VrFrameTime, ADebtAboveTheWindowIsRepaidOnePeriodAFrame) {
    FrameTiming t;
    // Four frames of 4 periods among 1s: 12 owed, above W = 9.
    stepsFor(t, {4, 4, 4, 4});
    EXPECT_EQ(t.settled, 1);
    EXPECT_TRUE(t.catching);
    // Each late frame adds 3, so the debt goes 3, 6, 9 and then 12, which passes the window; the
    // fourth frame therefore repays one and leaves 11. Eleven of these twelve frames step 2 and
    // the last steps 1, so repayment goes on below the window until nothing is owed.
    const std::vector<int> after = stepsFor(t, std::vector<int>(12, 1));
    int paid = 0;
    for (int s : after) paid += s - 1;
    EXPECT_EQ(t.owed, 0);
    EXPECT_FALSE(t.catching);
    EXPECT_EQ(after.front(), 2);
    EXPECT_EQ(after.back(), 1);
    EXPECT_EQ(paid + 1, t.stats.paidBack) << "one period was paid back in the fourth late frame";
}

// The early frames step less than 4 and build up a debt. Repaying it on top of a settled 4 would
// make 5 periods, more than the 50 ms cap allows at 90 Hz.
TEST(VrFrameTime, ASettledCountAtTheCapNeverGrows) {
    FrameTiming t;
    const std::vector<int> steps = stepsFor(t, std::vector<int>(20, 4));
    for (int s : steps) EXPECT_LE(s, 4);
    EXPECT_EQ(t.settled, 4);
}

// The frame's own count decides, 3 / 90 s, and not the measured 0.02 s passed in.
TEST(VrFrameTime, LiteralModeStepsThisFramesOwnCount) {
    FrameTiming t;
    t.mode = StepMode::Literal;
    t.n = 3;
    t.newFrame = true;
    float frameDt = 0.0f;
    EXPECT_FLOAT_EQ(pcvr::frame_step(t, 0.02f, 90.0f, frameDt), float(3.0 / 90.0));
    EXPECT_FLOAT_EQ(frameDt, float(3.0 / 90.0));
}

// newFrame is unset, so the step is returned as given, frameDt keeps its old value and no tick is
// counted.
TEST(VrFrameTime, WithoutANewMeasurementTheMeasuredStepPassesThrough) {
    FrameTiming t;
    float frameDt = 0.5f;
    EXPECT_FLOAT_EQ(pcvr::frame_step(t, 0.0177f, 90.0f, frameDt), 0.0177f);
    EXPECT_FLOAT_EQ(frameDt, 0.5f);
    EXPECT_EQ(t.stats.ticks, 0);
}

TEST(VrFrameTime, MeasuredAndUncappedStepsAreCountedOffGrid) {
    FrameTiming measured;
    measured.mode = StepMode::Measured;
    measured.newFrame = true;
    float frameDt = 0.0f;
    EXPECT_FLOAT_EQ(pcvr::frame_step(measured, 0.015f, 90.0f, frameDt), 0.015f);
    EXPECT_EQ(measured.stats.offGrid, 1) << "15 ms is 3.9 ms off 11.1 ms";

    FrameTiming uncapped;
    uncapped.uncapped = true;
    uncapped.newFrame = true;
    // Uncapped, frameDt is an input too: its 4 ms is returned in place of the measured 15 ms.
    frameDt = 0.004f;
    EXPECT_FLOAT_EQ(pcvr::frame_step(uncapped, 0.015f, 90.0f, frameDt), 0.004f);
}

// The position (1, 1.6, 0) is scaled by 13.3 to (13.3, 21.28, 0), turned a quarter to (0, 21.28,
// -13.3), and then moved by the origin to (100, 21.28, 36.7).
TEST(VrFrameTime, HeadLandsInTheWorldThroughTheMapping) {
    const pcvr::Pose34 head = {{1, 0, 0, 1.0f}, {0, 1, 0, 1.6f}, {0, 0, 1, 0.0f}};
    const pcvr::Vec3 origin{100.0f, 0.0f, 50.0f};
    pcvr::Pose34 world;
    pcvr::head_world_pose(head, 13.3f, float(std::numbers::pi / 2), origin, world);
    EXPECT_NEAR(world[0][3], 100.0f, 1e-4f);
    EXPECT_NEAR(world[1][3], 21.28f, 1e-4f);
    EXPECT_NEAR(world[2][3], 36.7f, 1e-4f);
    // The rotation turns a quarter about the vertical: the room's x points
    // along the world's -z.
    EXPECT_NEAR(world[2][0], -1.0f, 1e-6f);
    EXPECT_NEAR(world[0][2], 1.0f, 1e-6f);
}

// Input and output are the same matrix here, so head_world_pose must not read an element after
// overwriting it. The scale of 2 applies to the position and leaves the rotation at unit length.
TEST(VrFrameTime, HeadWorldPoseMayMoveAPoseInPlace) {
    pcvr::Pose34 pose = {{1, 0, 0, 1.0f}, {0, 1, 0, 2.0f}, {0, 0, 1, 3.0f}};
    const pcvr::Vec3 origin{0, 0, 0};
    pcvr::head_world_pose(pose, 2.0f, 0.0f, origin, pose);
    EXPECT_FLOAT_EQ(pose[0][3], 2.0f);
    EXPECT_FLOAT_EQ(pose[1][3], 4.0f);
    EXPECT_FLOAT_EQ(pose[2][3], 6.0f);
    EXPECT_FLOAT_EQ(pose[0][0], 1.0f);
}

} // namespace
