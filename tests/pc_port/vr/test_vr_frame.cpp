// The runtime frame over a scripted SteamVR: events into the frame state, the
// session's end, pacing, the frame-start measurement, the report and the
// pictures resent while the game loads.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/host/hooks/vr.h"
#include "tests/pc_port/vr/vr_frame_fixture.h"

namespace {

using vrtest::fake;
using vrtest::g_compositor;

// The fixture supplies a running session over a fake runtime. push() queues an event, frame(ms)
// moves the fake clock and runs one runtime frame, returning its log, and state() is the shared
// frame record the game reads.
class VrFrame : public vrtest::VrSessionTest {};

TEST_F(VrFrame, EventsSetWearAndFocus) {
    namespace ovr = pcvr::ovr;
    // The rows build on each other: each one starts from the state the row before left, so their
    // order is part of the test. The second row, for example, shows that a controller's event
    // leaves the headset off the head.
    struct Step {
        std::uint32_t event;
        std::uint32_t device;
        bool onHead;
        bool focus;
        const char* why;
    } steps[] = {
        {ovr::kEventUserInteractionEnded, 0, false, true, "104: taken off"},
        {ovr::kEventUserInteractionStarted, 1, false, true, "103 of a controller is not the headset"},
        {ovr::kEventUserInteractionStarted, 0, true, true, "103: put on"},
        {ovr::kEventInputFocusCaptured, 0, true, false, "400: another program took the input"},
        {ovr::kEventInputFocusReleased, 0, true, true, "401: given back"},
        {ovr::kEventDashboardActivated, 0, true, false, "502: the dashboard opened"},
        {ovr::kEventDashboardDeactivated, 0, true, true, "503: closed"},
        {12345, 0, true, true, "anything else is ignored"},
    };
    for (const Step& s : steps) {
        // The event waits in the queue until the next runtime frame reads it.
        push(s.event, s.device);
        frame();
        EXPECT_EQ(state().onHead, s.onHead) << s.why;
        EXPECT_EQ(state().focus, s.focus) << s.why;
    }
}

TEST_F(VrFrame, ALensOrPlayAreaChangeReadsBothEyesAgain) {
    // The two offsets differ in size, so mixed-up eyes would show. The event must come after them,
    // as it is what makes the frame read the lenses again.
    fake().eyeToHead[0].m[0][3] = -0.031f;
    fake().eyeToHead[1].m[0][3] = 0.033f;
    push(pcvr::ovr::kEventIpdChanged);
    frame();
    EXPECT_FLOAT_EQ(state().eyes[0].eyeToHead.m[0][3], -0.031f);
    EXPECT_FLOAT_EQ(state().eyes[1].eyeToHead.m[0][3], 0.033f);
}

TEST_F(VrFrame, QuitEndsTheSessionAndTheGameWaitsInTheHeadset) {
    frame();
    // Gives the head and the trigger known values, to see which of them outlive the end of the
    // session.
    state().head.pose.m[1][3] = 1.7f;
    state().hands[0].triggerButton.down = 1;
    push(pcvr::ovr::kEventQuit);
    const std::string log = frame();
    EXPECT_NE(log.find("[VR] ending the VR session: SteamVR closed the VR session\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[VR] SteamVR closed the VR session; staying in VR until SteamVR runs again"), std::string::npos)
        << log;
    EXPECT_TRUE(bw_vr_steamvr_closed());
    EXPECT_TRUE(bw_vr_active());
    // The game must not take input from a headset that is gone: focus is lost, and the held
    // trigger is reported as released, so that it does not stay down for the whole wait.
    EXPECT_FALSE(state().focus);
    EXPECT_EQ(state().hands[0].triggerButton.released, 1);
    EXPECT_EQ(bw_vr_session_end()->reason[0], '\0') << "the closed wait starts a fresh session end";

    // While closed the frame keeps the head where it was and submits nothing.
    frame();
    EXPECT_FLOAT_EQ(state().head.pose.m[1][3], 1.7f);
    // With no session the picture is dropped before it reaches the runtime.
    bw_vr_submit_eye(0, 7);
    EXPECT_TRUE(fake().submits.empty());
}

// Later reasons are mostly consequences of the first, so the first one stays and the second offer
// prints nothing. The text is cut to one less than the buffer's size, which leaves room for the
// closing zero, and the log shows the same cut text.
TEST_F(VrFrame, TheFirstReasonOfferedIsKeptAndCutToItsRoom) {
    const std::string longReason(500, 'r');
    testing::internal::CaptureStdout();
    bw_vr_offer_end_reason(longReason.c_str());
    bw_vr_offer_end_reason("a later reason");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string(bw_vr_session_end()->reason), longReason.substr(0, pcvr::kEndReasonSize - 1));
    EXPECT_EQ(log, "[VR] ending the VR session: " + longReason.substr(0, pcvr::kEndReasonSize - 1) + "\n");
}

// One tick waits once for the poses, both eyes are submitted in order, and one hand-off follows.
TEST_F(VrFrame, AFramePresentsItselfUntilTheRendererDoes) {
    bw_vr_tick();
    bw_vr_submit_eye(0, 11);
    bw_vr_submit_eye(1, 12);
    bw_vr_present_handoff();
    ASSERT_EQ(fake().submits.size(), 2u);
    EXPECT_EQ(fake().submits[0].eye, 0);
    EXPECT_EQ(fake().submits[0].texture, 11u);
    EXPECT_EQ(fake().submits[1].eye, 1);
    EXPECT_EQ(fake().submits[1].texture, 12u);
    EXPECT_EQ(fake().submits[1].flags, pcvr::ovr::kSubmitDefault);
    EXPECT_EQ(fake().handoffs, 1);
    EXPECT_EQ(fake().waits, 1);
    // Any eye but 0 is the right one.
    bw_vr_submit_eye(5, 13);
    EXPECT_EQ(fake().submits.back().eye, 1);
}

TEST_F(VrFrame, ASubmitRefusedForTwoSecondsEndsTheSession) {
    std::string log;
    // 20 frames of 110 ms make 2.2 s, just past the 2 seconds of refusals that are put up with.
    for (int i = 0; i < 20; ++i) {
        // One code is queued for each submit, because a single accepted picture would break the
        // run of refusals.
        fake().submitCodes.push_back(108);
        log += frame(110.0);
        testing::internal::CaptureStdout();
        bw_vr_submit_eye(0, 1);
        log += testing::internal::GetCapturedStdout();
    }
    EXPECT_NE(log.find("[VR] ending the VR session: SteamVR kept refusing the game's images for 2 seconds (Submit "
                       "error 108: an eye image was handed over twice)\n"),
              std::string::npos)
        << log;
    // The next frame decides: SteamVR is let go and the game waits for it.
    frame();
    EXPECT_TRUE(bw_vr_steamvr_closed());
}

// The counter goes from 500 to 503, so the frame covered 3 periods although the clock shows 2, and
// the step becomes 3/90 s. The next jump, 5 against the clock's 2, is too far off to be believed,
// and the clock's 2 is used.
TEST_F(VrFrame, TheDisplayCounterDecidesThePeriodsAFrameCovered) {
    fake().vsyncOk = true;
    fake().vsyncCounter = 500;
    // Gives the counter a first value to measure from.
    frame();
    fake().vsyncCounter = 503;
    frame(2 * 1000.0 / 90.0);
    EXPECT_EQ(bw_vr_frame_periods(), 3);
    EXPECT_FLOAT_EQ(state().dt, float(3.0 / 90.0));
    fake().vsyncCounter = 508;
    frame(2 * 1000.0 / 90.0);
    EXPECT_EQ(bw_vr_frame_periods(), 2);
}

// Each frame start provides one display step, and the first question uses it up. A second question
// in the same frame, or any in flat play, gets back the measured step that was passed in.
TEST_F(VrFrame, TheGamesStepFollowsTheDisplayOnlyWhileVrRuns) {
    frame();
    EXPECT_FLOAT_EQ(bw_vr_frame_dt(0.0173f), float(1.0 / 90.0));
    // Asked again without a new frame start: the measured step passes.
    EXPECT_FLOAT_EQ(bw_vr_frame_dt(0.0173f), 0.0173f);
    bw_vr_set_backend(pcvr::Backend::Flat);
    frame();
    EXPECT_FLOAT_EQ(bw_vr_frame_dt(0.0173f), 0.0173f);
}

TEST_F(VrFrame, TheFirstFrameCountsNoWorkAndLongGapsAreNotAveraged) {
    EXPECT_EQ(frame(), "") << "no previous frame start";
    // A gap this long gets a line of its own and stays out of the averages, which a single load
    // would spoil.
    EXPECT_EQ(frame(300.0), "[VR perf] 300 ms without a frame (loading)\n");
}

TEST_F(VrFrame, EveryTwoSecondsTheFramesAreReported) {
    std::string log;
    // 200 frames at 90 Hz last 2.2 s, enough for one report; the limit ends the loop if none
    // comes.
    for (int i = 0; i < 200 && log.find("[VR perf]") == std::string::npos; ++i) log = frame();
    EXPECT_EQ(log.rfind("[VR perf] ", 0), 0u) << log;
    // The budget is one display period: 1000 / 90 = 11.1 ms.
    EXPECT_NE(log.find("(budget 11.1)"), std::string::npos) << log;
    // Nothing was submitted or handed off in these frames, so the report has to cope with no
    // samples and show zeros.
    EXPECT_NE(log.find(" | submit avg 0.00 max 0.00 | handoff avg 0.00 max 0.00"), std::string::npos) << log;
    EXPECT_NE(log.find("\n[VR dt] display-locked | periods per frame: 1 x"), std::string::npos) << log;
    EXPECT_NE(log.find("(dt: the commonest n, now 1; 0 periods paid back, 0 owed)\n"), std::string::npos) << log;
}

// Frames until the first report; its two lines.
std::string firstReport(double everyMs) {
    std::string log;
    // `log` is overwritten by each frame, so what comes back is the output of the frame that
    // reported. After 400 frames without a report the last output is returned, and the caller's
    // checks fail.
    for (int i = 0; i < 400 && log.find("[VR perf]") == std::string::npos; ++i) {
        vrtest::fake().nowNs += std::uint64_t(everyMs * 1e6);
        testing::internal::CaptureStdout();
        bw_vr_runtime_frame();
        log = testing::internal::GetCapturedStdout();
    }
    return log;
}

TEST_F(VrFrame, TheReportNamesTheStepModeAndTheCompositorsTimes) {
    struct Case {
        pcvr::StepMode mode;
        bool uncapped;
        const char* text;
    } cases[] = {
        {pcvr::StepMode::Measured, false, "[VR dt] measured (ZIBBET_VR_DT=measured) | "},
        {pcvr::StepMode::Literal, false, "[VR dt] display-locked, this frame's n (ZIBBET_VR_DT=literal) | "},
        {pcvr::StepMode::DisplayLocked, true, "[VR dt] measured (uncapped) | "},
    };
    // A lambda without captures fits the compositor's plain function pointer. It answers just for
    // the newest frame and when the caller has filled in `size` beforehand, so a report that left
    // the size out would lack the SteamVR part.
    g_compositor.GetFrameTiming = [](pcvr::ovr::FrameTiming* t, std::uint32_t framesAgo) {
        if (framesAgo != 0 || t->size != sizeof(*t)) return false;
        t->totalRenderGpuMs = 4.5f;
        t->preSubmitGpuMs = 3.25f;
        t->compositorRenderGpuMs = 1.0f;
        t->numMisPresented = 2;
        t->numDroppedFrames = 1;
        t->reprojectionFlags = 0x14;
        return true;
    };
    for (const Case& c : cases) {
        // Each case starts its own two seconds. The mode and the uncapped flag are set last, so
        // that no reset can put them back.
        bw_vr_frame_reset_for_tests();
        bw_vr_set_clock(&vrtest::kFakeClock);
        bw_vr_frame_timing_reset();
        bw_vr_frame_timing().mode = c.mode;
        bw_vr_frame_timing().uncapped = c.uncapped;
        const std::string log = firstReport(1000.0 / 90.0);
        EXPECT_NE(log.find(c.text), std::string::npos) << log;
        // The closing note on the commonest n belongs to the display-locked step and would be
        // wrong for these three cases.
        EXPECT_EQ(log.find("(dt: the commonest n"), std::string::npos) << "only the display-locked step says it";
        EXPECT_NE(log.find(" | SteamVR gpu 4.50 ms (pre-submit 3.25), compositor 1.00 ms, mispresented 2, dropped 1, "
                           "reprojection 0x14\n"),
                  std::string::npos)
            << log;
    }
    // The table is shared by the tests of this file, so the function made for this test must not
    // stay in it.
    g_compositor.GetFrameTiming = vrtest::makeCompositor().GetFrameTiming;
}

// When the wait for poses fails, the compositor no longer holds the game to the display's rate.
// The frame then has to do the waiting itself, or the game would run free.
TEST_F(VrFrame, ARefusedWaitPacesItselfAndKeepsTheLastHead) {
    fake().headPose.poseIsValid = true;
    fake().headPose.trackingResult = pcvr::ovr::kTrackingRunningOk;
    fake().headPose.deviceToAbsoluteTracking = pcvr::kIdentity34;
    fake().headPose.deviceToAbsoluteTracking.m[1][3] = 1.5f;
    frame();
    EXPECT_TRUE(state().head.tracked);

    // The fake now offers a height of 9, which must not reach the game, since the poses of a
    // refused wait do not count.
    fake().headPose.deviceToAbsoluteTracking.m[1][3] = 9.0f;
    fake().waitCodes = {1, 1};
    frame(1.0);
    // Drops the sleeps up to the first refused wait, so that just the second one's is counted.
    fake().sleptMs.clear();
    const std::string log = frame(1.0);
    EXPECT_FLOAT_EQ(state().head.pose.m[1][3], 1.5f);
    ASSERT_EQ(fake().sleptMs.size(), 1u) << "the second refused wait sleeps towards the next period";
    EXPECT_EQ(fake().sleptMs[0], 9u) << "11.1 ms minus the 1 ms passed, less the last millisecond spun";
    EXPECT_NE(log.find("[VR] WaitGetPoses failed: 1 (the compositor did not answer)\n"), std::string::npos) << log;
}

TEST_F(VrFrame, PicturesAreResentWhileTheGameIsStuckInAFrame) {
    frame();
    const pcvr::Mat34 pose = pcvr::kIdentity34;
    EXPECT_FALSE(bw_vr_loading_frame(21, 22, pose)) << "the first only after 120 ms";
    // One millisecond past the limit after which a frame counts as stuck.
    advanceMs(121.0);
    EXPECT_TRUE(bw_vr_loading_frame(21, 22, pose));
    ASSERT_EQ(fake().submits.size(), 2u);
    // The pose goes along with the picture, unlike in a normal submit, because the head has moved
    // on since the picture was drawn and the compositor needs to know where it belongs.
    EXPECT_EQ(fake().submits[0].flags, pcvr::ovr::kSubmitTextureWithPose);
    EXPECT_EQ(fake().submits[1].texture, 22u);
    EXPECT_FALSE(bw_vr_loading_frame(21, 22, pose)) << "then one a display period";
    advanceMs(11.0);
    EXPECT_TRUE(bw_vr_loading_frame(21, 22, pose));

    // No further time passes here: the 121 + 11 ms already spent in the stuck frame are what the
    // report calls loading.
    const std::string log = frame(0.0);
    EXPECT_EQ(log.rfind("[VR perf] ", 0), 0u);
    EXPECT_NE(log.find(" ms loading, the last picture resent 2 times meanwhile (at most "), std::string::npos) << log;

    // The hand-off ends the frame: nothing is resent until the next one.
    bw_vr_post_present_handoff();
    advanceMs(500.0);
    EXPECT_FALSE(bw_vr_loading_frame_due());
}

// The left eye's picture is accepted and the right one's refused. One refusal is enough: the log
// names the answers, and another 200 ms later no loading frame is due any more.
TEST_F(VrFrame, ARefusedLoadingFrameSwitchesThemOffForTheSession) {
    frame();
    advanceMs(200.0);
    fake().submitCodes = {0, 108};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_vr_loading_frame(1, 2, pcvr::kIdentity34));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR] frames while loading: off for this session (SteamVR answered 0 108 0)\n");
    advanceMs(200.0);
    EXPECT_FALSE(bw_vr_loading_frame_due());
}

TEST_F(VrFrame, ReleasingAllButtonsReportsEachHeldOneReleasedOnce) {
    pcvr::HandState& right = state().hands[1];
    // The button's fields are down, pressed and released. The grip is held, while the menu button
    // already came up in this frame.
    right.gripButton = {1, 1, 0};
    right.menu = {0, 0, 1};
    right.trigger = 0.8f;
    right.stick[0] = 0.5f;
    // The trigger and the stick go to zero as well, or a pulled trigger would keep acting after
    // its button was let go.
    bw_vr_release_all_buttons();
    EXPECT_EQ(right.gripButton.down, 0);
    EXPECT_EQ(right.gripButton.pressed, 0);
    EXPECT_EQ(right.gripButton.released, 1);
    EXPECT_EQ(right.menu.released, 0) << "released only in the frame it came up";
    EXPECT_EQ(right.trigger, 0.0f);
    EXPECT_EQ(right.stick[0], 0.0f);
}

// Runs without the fixture, so it puts in the fake runtime and clock itself and takes the clock
// out again at the end.
TEST(VrFramePacing, SleepsAllButTheLastMillisecondAndNeverCatchesUp) {
    fake() = vrtest::FakeRuntime{};
    bw_vr_set_clock(&vrtest::kFakeClock);
    pcvr::DisplayPacer pacer;
    bw_vr_pace_display(pacer, 90.0f);
    EXPECT_TRUE(fake().sleptMs.empty()) << "no last time: nothing to wait for";
    // The first call waits for nothing but still notes the time, which the next one measures from.
    const std::uint64_t first = pacer.last;

    fake().nowNs += 2'000'000;
    // 11.111 - 2 ms leave 9.111 ms. Of the 9 whole ones 8 are slept and the rest is spun, because
    // a sleep may last longer than asked.
    bw_vr_pace_display(pacer, 90.0f);
    ASSERT_EQ(fake().sleptMs.size(), 1u);
    EXPECT_EQ(fake().sleptMs[0], 8u) << "9 whole ms remain of 11.111";
    EXPECT_GE(pacer.last - first, 11'111'111u);
    EXPECT_LT(pacer.last - first, 11'112'000u) << "the spin ends right at the period";

    // A late frame starts a new period from now: no catching up.
    fake().nowNs += 30'000'000;
    fake().sleptMs.clear();
    bw_vr_pace_display(pacer, 90.0f);
    EXPECT_TRUE(fake().sleptMs.empty());
    bw_vr_set_clock(nullptr);
}

// The index is 95 percent of the count, from zero in the sorted list: 20 values give index 19, the
// largest, and 100 values give index 95, which holds 96.
TEST(VrFramePerf, P95IsTheSortedSampleAtNinetyFivePercent) {
    std::vector<float> twenty;
    // Filled from the largest down, so the result is right only if the function sorts.
    for (int i = 20; i >= 1; --i) twenty.push_back(float(i));
    EXPECT_EQ(pcvr::tick_work_p95(twenty), 20.0f);
    std::vector<float> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(float(i));
    EXPECT_EQ(pcvr::tick_work_p95(hundred), 96.0f);
    // An empty list has no sample to pick, so the answer is 0 and nothing is indexed.
    EXPECT_EQ(pcvr::tick_work_p95({}), 0.0f);
}

} // namespace
