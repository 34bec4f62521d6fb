// The system object meets the VR runtime in two places: the frame's begin
// runs the VR tick, and the frame timing takes the game's step from the VR
// runtime's rule while a back end runs.
#include <cstdint>
#include <cstring>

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

} // namespace
