// Giving VR up during play, and SteamVR's shutdown with its 3-second limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "pc_port/vr/pcvr.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/fakes/fakes.h"

namespace {

using zbtest::captureStdout;

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// Cases start from a SteamVR session brought up against the scripted library, and SetUp stops a
// case whose start failed. The shutdown paths therefore have a loaded library and live handles to
// give up.
class VrShutdown : public zbtest::VrTest {
protected:
    void SetUp() override {
        zbtest::VrTest::SetUp();
        env_.set("ZIBBET_VR", "steamvr");
        const std::string out = runStart();
        ASSERT_TRUE(started_) << out;
    }
    void TearDown() override {
        // A worker left behind ends once released; the next case's reset
        // would block it again if it had not left the library yet.
        library_.releaseShutdown();
        while (library_.shutdownsRunning() > 0) std::this_thread::yield();
        zbtest::VrTest::TearDown();
    }
    // Puts the reason into the shared SessionEnd record, where bw_vr_fall_back_to_flat finds the
    // text for its log line and its message box. snprintf cuts a longer text to kEndReasonSize and
    // still terminates it.
    void endSession(const char* reason) {
        std::snprintf(bw_vr_session_end()->reason, pcvr::kEndReasonSize, "%s", reason);
    }
};

TEST_F(VrShutdown, FallBackShutsDownAsksAndPlaysFlat) {
    endSession("SteamVR closed the VR session");
    pcvr::SessionEnd& session = *bw_vr_session_end();
    // The record is filled with leftovers first, so that the checks at the end prove the fall back
    // cleared them. Note the two different empty values: a refusal count goes back to 0, but the
    // time of the first refusal goes back to -1.0.
    session.quitSeen = true;
    session.refusals[1] = 7;
    session.firstRefusal[1] = 2.5;
    const std::string out = captureStdout([] { bw_vr_fall_back_to_flat(); });
    EXPECT_EQ(library_.callCount("VR_ShutdownInternal"), 1);
    EXPECT_EQ(bw_vr_steamvr()->library, nullptr);
    EXPECT_EQ(bw_vr_backend(), pcvr::Backend::Flat);
    EXPECT_FALSE(bw_vr_active());
    EXPECT_TRUE(has(out,
                    "[VR] SteamVR closed the VR session; playing flat\n[VR] message box \"Project Brimwater 2: "
                    "VR stopped\":\n[VR]   | SteamVR closed the VR session.\n[VR]   | The game waits for your "
                    "answer. You can carry on playing on the monitor (VR stays off until you restart Project "
                    "Brimwater 2), or quit.\n[VR] TEST: answered \"Play on the monitor\"\n"))
        << out;
    // Answering "Play on the monitor" must leave the quit flag alone, even though quitSeen was set
    // when the fall back began.
    EXPECT_FALSE(bw_vr_quit_flag());
    EXPECT_EQ(session.reason[0], 0);
    EXPECT_FALSE(session.quitSeen);
    EXPECT_EQ(session.refusals[1], 0);
    EXPECT_EQ(session.firstRefusal[1], -1.0);
}

TEST_F(VrShutdown, TheNextTickReleasesTheRendererOnce) {
    endSession("a test asked for it");
    captureStdout([] { bw_vr_fall_back_to_flat(); });
    // Recording starts after the fall back, so the list holds the calls of the two ticks and
    // nothing the fall back did itself.
    zbtest::fake::call_log().record = true;
    bw_vr_tick();
    bw_vr_tick();
    zbtest::fake::call_log().record = false;
    // The first tick makes ten calls: the six per-frame hooks, then the four renderer calls that
    // release the targets and begin a fresh frame. The second tick makes the six hooks alone,
    // which shows that the release request was used up by the first.
    const std::vector<std::string> want = {"bw_play_frame",
                                           "bw_coop_frame",
                                           "bw_quirks_frame",
                                           "bw_watch_frame",
                                           "bw_watch_radar_frame",
                                           "bw_coop_net_frame",
                                           "bw_render_release_targets",
                                           "bw_render_reset_window_state",
                                           "bw_render_idle_hook",
                                           "bw_render_begin_frame",
                                           "bw_play_frame",
                                           "bw_coop_frame",
                                           "bw_quirks_frame",
                                           "bw_watch_frame",
                                           "bw_watch_radar_frame",
                                           "bw_coop_net_frame"};
    EXPECT_EQ(zbtest::fake::call_log().calls, want);
}

TEST_F(VrShutdown, QuitAnswerSetsTheQuitFlag) {
    // The test switch replaces the player's click on the message box, so the case runs without a
    // person.
    env_.set("ZIBBET_VR_TEST_DIALOG", "quit");
    endSession("SteamVR asked Project Brimwater 2 to quit");
    captureStdout([] { bw_vr_fall_back_to_flat(); });
    EXPECT_TRUE(bw_vr_quit_requested());
}

TEST_F(VrShutdown, ASlowShutdownWithinTheLimitUnloads) {
    scenario().shutdownMode = zbvr::ShutdownMode::Waits;
    // 0.2 seconds is well inside the 3-second limit, so the shutdown returns in time, the library
    // is unloaded and no worker remains.
    scenario().shutdownWaitSeconds = 0.2;
    const std::string out = captureStdout([] { bw_vr_steamvr_shutdown(); });
    EXPECT_FALSE(has(out, "leaving it behind")) << out;
    EXPECT_EQ(bw_vr_steamvr()->library, nullptr);
    EXPECT_EQ(library_.shutdownsRunning(), 0);
}

// The limit is the wait's own wall-clock time-out.
TEST_F(VrShutdown, ABlockingShutdownIsLeftBehindWithTheLibraryLoaded) {
    scenario().shutdownMode = zbvr::ShutdownMode::Blocks;
    // The handle is kept from before the call, to compare with what is left afterwards.
    void* library = bw_vr_steamvr()->library;
    const std::string out = captureStdout([] { bw_vr_steamvr_shutdown(); });
    EXPECT_TRUE(has(out, "[VR] SteamVR did not answer the disconnect; leaving it behind\n")) << out;
    const pcvr::SteamVrHandles& h = *bw_vr_steamvr();
    EXPECT_EQ(h.library, library); // the worker still runs inside it
    // The library stays mapped because unloading it would pull the code from under the blocked
    // worker. The interface pointers and the shutdown entry are cleared all the same, so the game
    // has no way left to call into a runtime that no longer answers.
    EXPECT_EQ(h.system, nullptr);
    EXPECT_EQ(h.compositor, nullptr);
    EXPECT_EQ(h.shutdownInternal, nullptr);
    EXPECT_EQ(library_.shutdownsRunning(), 1);
}

TEST_F(VrShutdown, FallBackFromFlatShutsNothingDown) {
    // The library is still loaded from SetUp, yet no shutdown call follows: the fall back goes by
    // the backend, not by the library handle.
    bw_vr_set_backend(pcvr::Backend::Flat);
    endSession("nothing runs");
    captureStdout([] { bw_vr_fall_back_to_flat(); });
    EXPECT_EQ(library_.callCount("VR_ShutdownInternal"), 0);
}

} // namespace
