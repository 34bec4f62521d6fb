// The system object meets the VR runtime in three places: the frame's begin
// runs the VR tick, the frame timing takes the game's step from the VR
// runtime's rule while a back end runs, and the display rate the ticks are
// counted against is the headset's.
#include <cstdint>
#include <cstring>

#include "FrameLoopServices.h"
#include "FrameTiming.h"
#include "System.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_frame.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;

namespace {

std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST(SystemVrHooks, TheFramesBeginRunsTheVrTick) {
    auto r = inChild([] {
        System* s = systest::startSystem();
        bw_vr_set_backend(pcvr::Backend::SteamVr); // no tables: the frame only counts
        s->beginFrame();
        s->beginFrame();
        HCHECK_EQ(bw_vr_frame()->frameNumber, 2u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(SystemVrHooks, TheGamesStepFollowsTheHeadsetWhileVrRuns) {
    auto r = inChild([] {
        systest::startSystem();
        frame_timing::resetForTest();
        System::setFrameRate(2);
        System::updateFrameTiming();
        HCHECK_EQ(floatBits(sys->deltaTime), floatBits(1.0f / 30.0f)); // flat: the section's own

        bw_vr_set_backend(pcvr::Backend::SteamVr);
        bw_vr_frame_timing_reset();
        bw_vr_frame_timing().n = 2;
        bw_vr_frame_timing().newFrame = true;
        System::updateFrameTiming();
        // The display-locked step: the commonest count of recent frames, 1.
        HCHECK_EQ(floatBits(sys->deltaTime), floatBits(float(1.0 / 90.0)));
        HCHECK_EQ(floatBits(sys->frameScale), floatBits(float(1.0 / 90.0) * 60.0f));
    });
    EXPECT_CHILD_OK(r);
}

// One second of headset frames at its rate, each a display period long as
// the runtime counts it: the game ticks it gives.
int ticksInAHeadsetSecond(int hz) {
    int ticks = 0;
    for (int i = 0; i < hz; ++i) {
        bw_vr_frame_timing().n = 1;
        bw_vr_frame_timing().newFrame = true;
        System::updateFrameTiming();
        if (frame_timing::tickDue()) ++ticks;
    }
    return ticks;
}

// Whatever the headset's rate, a game tick falls once per nominal game
// frame of its time: the counters that step once a tick keep the console's
// pace (60 a second for one retrace a frame, 30 for two). Counted against
// the flat display's 60 Hz, each 90 Hz frame would be a whole period and
// every frame (or every second one) a tick.
TEST(SystemVrHooks, TheTicksAreCountedAgainstTheHeadsetsRate) {
    struct Case {
        float hz;
        int retraces;
        int displayRate;
        int ticks;
    } cases[] = {{90.0f, 1, 90, 60}, {90.0f, 2, 90, 30}, {120.0f, 1, 120, 60}, {144.4f, 2, 144, 30}};
    for (const Case& c : cases) {
        auto r = inChild([c] {
            systest::startSystem();
            frame_timing::resetForTest();
            bw_vr_set_backend(pcvr::Backend::SteamVr);
            bw_vr_frame()->refreshHz = c.hz;
            bw_vr_frame_timing_reset();
            System::setFrameRate(c.retraces);
            HCHECK_EQ(System::getDisplayRate(), c.displayRate);
            HCHECK_EQ(ticksInAHeadsetSecond(c.displayRate), c.ticks);
            HCHECK(System::getTickFraction() >= 0.0f && System::getTickFraction() < 1.0f);
        });
        EXPECT_CHILD_OK(r) << c.hz << " Hz, " << c.retraces << " retraces";
    }
}

// The main loop's own pacing question is the VR pacing's: a game step of
// 2.7 headset frames repeats the frames until their times reach it; a step
// of one frame, or flat play, repeats none.
TEST(SystemVrHooks, TheLoopRepeatsTheFramesTheHeadsetPacingAsksFor) {
    struct Case {
        bool vr;
        float step;
        const char* frames; // r repeated, u updated
    } cases[] = {{true, 0.03f, "rrurru"}, {true, 1.0f / 90.0f, "uuuuuu"}, {false, 0.03f, "uuuuuu"}};
    for (const Case& c : cases) {
        auto r = inChild([c] {
            if (c.vr) bw_vr_set_backend(pcvr::Backend::SteamVr);
            bw_vr_frame()->dt = 1.0f / 90.0f;
            char seen[7] = {};
            for (int i = 0; i < 6; ++i) seen[i] = sectionFrameLoopStandIns().vrRepeatsFrame(c.step) ? 'r' : 'u';
            HCHECK(std::strcmp(seen, c.frames) == 0);
        });
        EXPECT_CHILD_OK(r) << c.vr << " " << c.step;
    }
}

TEST(SystemVrHooks, FlatPlayKeepsTheDisplaysOwnRate) {
    auto r = inChild([] {
        systest::startSystem();
        frame_timing::resetForTest();
        bw_vr_frame()->refreshHz = 90.0f; // a headset's figure, but no back end runs
        frame_timing::setFpsMode(2);
        HCHECK_EQ(System::getDisplayRate(), 120);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
