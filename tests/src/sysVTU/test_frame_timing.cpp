#include <cmath>
#include <cstdint>
#include <cstring>

#include "FrameTiming.h"
#include "QSystem/QUtility/hooks/sysVTU.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/host/pc_video.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;

namespace {

std::uint64_t gNow = 1000;
std::uint64_t fakeTimeBase() { return gNow; }

// Ticks of the time base for a span in seconds.
std::uint64_t ticks(double seconds) { return std::uint64_t(seconds * double(pc_os_bus_clock / 4) + 0.5); }

std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

struct Frames {
    int ticks = 0;
    float firstDt = 0.0f;
};

// Runs `count` display frames `period` seconds apart; counts the game ticks.
Frames runFrames(int count, double period) {
    Frames f;
    for (int i = 0; i < count; i++) {
        gNow += ticks(period);
        System::updateFrameTiming();
        if (frame_timing::tickDue()) f.ticks++;
        if (i == 0) f.firstDt = sys->deltaTime;
    }
    return f;
}

void startTiming(int fpsMode, double monitorHz, int retraces) {
    frame_timing::resetForTest();
    frame_timing::setTimeBase(fakeTimeBase);
    frame_timing::setFpsMode(fpsMode);
    pc_video_set_refresh_rate(monitorHz);
    System::setFrameRate(retraces);
}

// The display rates, the tick pattern they give and the game frame time, on a
// clock stepped by hand.
TEST(FrameTiming, RatesTicksAndFrameTimes) {
    auto r = inChild([] {
        systest::startSystem();
        HCHECK_EQ(floatBits(sys->deltaTime), 0x3C888889u); // 1/60 from the constructor

        startTiming(0, 60, 1); // flat play: a tick on every frame
        HCHECK_EQ(System::getDisplayRate(), 60);
        HCHECK(sys->deltaTime == 1.0f / 60.0f && sys->frameScale == 1.0f);
        HCHECK(!frame_timing::usesMeasuredTime());
        HCHECK_EQ(runFrames(12, 1.0 / 60).ticks, 12);
        HCHECK(sysGetFrameStep() == 1);

        startTiming(3, 500, 1); // the monitor's rate is clamped
        HCHECK_EQ(System::getDisplayRate(), 360);
        HCHECK_EQ(runFrames(12, 1.0 / 360).ticks, 12); // one frame of 1/60 spans 6 display periods
        startTiming(3, 24, 1);
        HCHECK_EQ(System::getDisplayRate(), 30);
        startTiming(0, 24, 1);
        HCHECK_EQ(System::getDisplayRate(), 60);

        // 120 Hz with two retraces per game frame: measured, one tick every
        // fourth display frame (the nominal frame is 1/30 s).
        startTiming(2, 60, 2);
        HCHECK_EQ(System::getDisplayRate(), 120);
        HCHECK(frame_timing::usesMeasuredTime());
        HCHECK(frame_timing::targetFrameTime() == 1.0f / 120.0f);
        HCHECK(sys->deltaTime == 1.0f / 120.0f);
        Frames f = runFrames(16, 1.0 / 120);
        HCHECK_EQ(f.ticks, 4);
        HCHECK(std::fabs(f.firstDt - 1.0f / 120.0f) < 1e-6f);

        // A 100 ms hitch is capped at 1/30 s before the blend, then the time
        // recovers by a fifth per frame.
        const float before = sys->deltaTime;
        runFrames(1, 0.1);
        const float hitch = sys->deltaTime;
        HCHECK(std::fabs(hitch - (before * 0.8f + (1.0f / 30.0f) * 0.2f)) < 1e-6f);
        runFrames(1, 1.0 / 120);
        HCHECK(std::fabs(sys->deltaTime - (hitch * 0.8f + (1.0f / 120.0f) * 0.2f)) < 1e-6f);
        HCHECK(std::fabs(sys->frameScale - sys->deltaTime * 60.0f) < 1e-6f);

        // Fixed mode on a 120 Hz display: two display frames per game frame.
        startTiming(2, 60, 1);
        HCHECK(!frame_timing::usesMeasuredTime());
        HCHECK_EQ(runFrames(8, 1.0 / 120).ticks, 8); // 1/60 of game time rounds to 2 periods a frame
        HCHECK(System::getTickFraction() >= 0.0f && System::getTickFraction() <= 1.0f);

        // The display's time pacing follows the frame time.
        startTiming(0, 60, 1);
        HCHECK_EQ(sys->display->getTicksPerFrame(),
                  std::uint32_t(double(pc_os_bus_clock / 4) * double(1.0f / 60.0f) * 1.001001 - 100.0));
    });
    EXPECT_CHILD_OK(r);
}

// The statistics restart on a jump and otherwise follow the frame time.
TEST(FrameTiming, StatisticsFollowTheFrameTime) {
    auto r = inChild([] {
        systest::startSystem();
        startTiming(0, 60, 1);
        runFrames(1, 1.0 / 60);
        const FrameTimeStats& s = frame_timing::stats();
        HCHECK(s.valid == 1);
        HCHECK(s.average == 1.0f / 60.0f && s.raw == 1.0f / 60.0f && s.corrected == 1.0f / 60.0f);
        sys->deltaTime = 0.1f; // more than 1.6 times the average: a restart
        runFrames(1, 1.0 / 60);
        HCHECK(s.average == 0.1f && s.jitter == 0.0f);
    });
    EXPECT_CHILD_OK(r);
}

// An unpaced run (the play clock on frames) counts each frame of the
// measured mode as one display period, however long it took: at 120 Hz with
// two retraces a game frame, a tick on every fourth frame at any speed.
TEST(FrameTiming, AnUnpacedRunCountsEachFrameAsOneDisplayPeriod) {
    auto r = inChild([] {
        systest::startSystem();
        pc_os_set_play_clock_for_tests(true);
        startTiming(2, 60, 2);
        const Frames slow = runFrames(16, 0.1);
        HCHECK_EQ(slow.ticks, 4);
        HCHECK(std::fabs(sys->deltaTime - 1.0f / 120.0f) < 1e-6f);
        HCHECK(System::getTickFraction() >= 0.0f && System::getTickFraction() < 1.0f);
        // The wall clock's frames again: a slow frame is a tick of its own.
        pc_os_set_play_clock_for_tests(false);
        startTiming(2, 60, 2);
        HCHECK(runFrames(16, 0.1).ticks >= 10);
    });
    EXPECT_CHILD_OK(r);
}

TEST(FrameTiming, OrigTickAlwaysTicksEveryFrame) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_ORIG_TICK_ALWAYS"] = "1";
    auto r = inChild(
        [] {
            systest::startSystem();
            startTiming(2, 60, 2);
            HCHECK_EQ(runFrames(16, 1.0 / 120).ticks, 16);
        },
        opt);
    EXPECT_CHILD_OK(r);
}

TEST(FrameTiming, SetFrameRateWithoutADisplayStops) {
    auto r = inChild([] {
        systest::startSystem(false);
        System::setFrameRate(1);
    });
    EXPECT_TRUE(r.aborted()) << r.out << r.err;
    EXPECT_NE(r.err.find("PANIC: no display"), std::string::npos) << r.err;
}

} // namespace
