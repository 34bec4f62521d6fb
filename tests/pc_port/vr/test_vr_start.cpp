// The SteamVR start: simulated by the test switches, and against the
// scripted runtime library beside the program.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using zbtest::captureStdout;

// One line from each piece of advice in the message box. Comparing their positions in the log
// shows which advice the player reads first.
constexpr const char* kQuestLine = "A Meta Quest has to be connected first";
constexpr const char* kRetryLine = "Try this: restart SteamVR (or the PC)";

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

// The seconds of the "waited" line; -1 without one.
double waitedSeconds(const std::string& out) {
    const std::size_t at = out.find("[VR] waited ");
    // The 12 is the length of "[VR] waited ", so strtod begins at the number and stops at the
    // first character that cannot belong to it.
    return at == std::string::npos ? -1.0 : std::strtod(out.c_str() + at + 12, nullptr);
}

// Starts here are driven by ZIBBET_VR_TEST_OPENVR, which a case sets before runStart() to choose
// how the simulated SteamVR behaves.
class VrSimulatedStart : public zbtest::VrTest {
protected:
    void SetUp() override {
        zbtest::VrTest::SetUp();
        env_.set("ZIBBET_VR", "openvr");
    }
};

// One simulated init failure: the switch's value, the error text expected in both the log and the
// message box, and whether the advice about connecting a Quest comes before the advice to restart.
struct FailureCase {
    const char* value;
    const char* errorText;
    bool questFirst;
};

TEST_F(VrSimulatedStart, InitErrorsAskWithTheirAdviceFirst) {
    // The number after "init:" is the error code that comes back in the text, and the last number
    // is how long the simulated init takes, here no time at all. The two missing-headset codes,
    // 126 and 108, put the Quest advice first. 301 is another kind of failure, and -7 has no name,
    // so its text is the general "VR init error (-7)"; both put the restart advice first.
    const FailureCase cases[] = {
        {"init:126:0", "Hmd Not Found Presence Failed (126)", true},
        {"init:108:0", "Hmd Not Found (108)", true},
        {"init:301:0", "Connect Failed (301)", false},
        {"init:-7:0", "VR init error (-7)", false},
    };
    for (const FailureCase& c : cases) {
        env_.set("ZIBBET_VR_TEST_OPENVR", c.value);
        env_.set("ZIBBET_VR_TEST_DIALOG", "quit");
        const std::string out = runStart();
        EXPECT_FALSE(started_) << c.value;
        EXPECT_TRUE(has(out, std::string("[VR] SteamVR failed to start: ") + c.errorText + "; playing flat\n")) << out;
        EXPECT_TRUE(has(out, std::string("[VR]   | SteamVR said: ") + c.errorText + ".\n")) << out;
        const std::size_t quest = out.find(kQuestLine), retry = out.find(kRetryLine);
        // Both lines have to be present before their order means anything. npos is the largest
        // possible position, so a missing Quest line would otherwise pass as "retry first" for 301
        // and -7.
        ASSERT_NE(quest, std::string::npos) << out;
        ASSERT_NE(retry, std::string::npos) << out;
        EXPECT_EQ(quest < retry, c.questFirst) << c.value;
        EXPECT_TRUE(has(out, "[VR] TEST: answered \"Quit\"\n")) << out;
        EXPECT_TRUE(bw_vr_quit_flag()) << c.value;
        EXPECT_EQ(bw_vr_backend(), pcvr::Backend::Flat);
    }
}

TEST_F(VrSimulatedStart, PlayOnTheMonitorLeavesTheQuitFlag) {
    // The same failure as in the table above, but this case chooses no dialog answer; the log
    // shows that the monitor is then picked, and the quit flag stays clear.
    env_.set("ZIBBET_VR_TEST_OPENVR", "init:301:0");
    const std::string out = runStart();
    EXPECT_TRUE(has(out, "[VR] TEST: answered \"Play on the monitor\"\n")) << out;
    EXPECT_FALSE(bw_vr_quit_flag());
}

TEST_F(VrSimulatedStart, NoRuntimeAndNoHeadsetAskNothing) {
    // A missing headset or runtime is reported in one log line and the game goes on flat. Unlike
    // an init error, it puts no question to the player.
    const std::pair<const char*, const char*> cases[] = {
        {"nohmd", "[VR] no headset detected (is the headset plugged in and powered?); playing flat\n"},
        {"noruntime", "[VR] SteamVR is not installed (install it from Steam); playing flat\n"},
    };
    for (const auto& [value, line] : cases) {
        env_.set("ZIBBET_VR", "emu"); // the simulated SteamVR takes the emulator's request too
        env_.set("ZIBBET_VR_TEST_OPENVR", value);
        const std::string out = runStart();
        EXPECT_TRUE(
            has(out, std::string("[VR] TEST: SteamVR is simulated (") + value + "); openvr_api.dll is not loaded\n"))
            << out;
        EXPECT_TRUE(has(out, line)) << out;
        EXPECT_FALSE(has(out, "message box")) << out;
        EXPECT_FALSE(started_);
    }
    EXPECT_EQ(library_.callCount("VR_IsRuntimeInstalled"), 0); // never loaded
}

// The simulated start's own wait is its default of 3 s: a wall-clock delay.
TEST_F(VrSimulatedStart, WithoutACodeAsksTheCompositorQuestionAfterThreeSeconds) {
    env_.set("ZIBBET_VR_TEST_OPENVR", "elevated-free");
    const std::string out = runStart();
    // A tenth of a second of slack below the 3-second default.
    EXPECT_GE(waitedSeconds(out), 2.9) << out;
    const std::size_t waited = out.find("[VR] waited ");
    const std::size_t asked = out.find("[VR] message box \"Project Brimwater 2: SteamVR is not ready\":\n");
    ASSERT_NE(asked, std::string::npos) << out;
    // The question must come after the wait has ended, not while SteamVR may still be getting
    // ready.
    EXPECT_LT(waited, asked);
    EXPECT_TRUE(has(out, "[VR] SteamVR started without a compositor (simulated: no compositor); playing flat\n"))
        << out;
    EXPECT_TRUE(has(out, "(the compositor) is not available (simulated: no compositor).")) << out;
    EXPECT_FALSE(started_);
}

TEST_F(VrSimulatedStart, ClosingTheWindowDuringTheWaitQuits) {
    // SDL's event queue has to be running for a window-close event to be delivered during the
    // wait.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    env_.set("ZIBBET_VR_TEST_OPENVR", "init:0:30"); // the worker outlives the wait
    // The init would take 30 seconds and the window closes after one. A wait reported as under
    // five seconds therefore shows that the close ended it, not the init.
    env_.set("ZIBBET_VR_TEST_CLOSE_AFTER", "1");
    const std::string out = runStart();
    // A quit event still in the queue would reach whatever polls SDL next, so it is removed before
    // the subsystem goes down.
    SDL_FlushEvent(SDL_QUIT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    const std::size_t closing = out.find("[VR] TEST: closing the window during the wait\n");
    const std::size_t quitting = out.find("[VR] the window was closed while SteamVR was starting; quitting\n");
    ASSERT_NE(closing, std::string::npos) << out;
    ASSERT_NE(quitting, std::string::npos) << out;
    EXPECT_LT(closing, quitting);
    EXPECT_LT(waitedSeconds(out), 5.0) << out;
    EXPECT_TRUE(bw_vr_quit_flag());
    EXPECT_TRUE(bw_vr_quit_requested());
    EXPECT_FALSE(started_);
}

// These starts go through the scripted runtime library. A case changes scenario() before
// runStart(), because the start reads the library's answers while it runs.
class VrLibraryStart : public zbtest::VrTest {
protected:
    void SetUp() override {
        zbtest::VrTest::SetUp();
        env_.set("ZIBBET_VR", "steamvr");
    }
};

TEST_F(VrLibraryStart, ReadsTheHeadsetAndRuns) {
    // A 0x0 render size and 30 Hz are answers the start does not accept. It puts 1512x1680 and 90
    // Hz in their place, and the summary line in the log shows the replaced values too.
    scenario().renderWidth = 0;
    scenario().renderHeight = 0;
    scenario().displayHz = 30.0f;
    const std::string out = runStart();
    ASSERT_TRUE(started_) << out;
    EXPECT_EQ(bw_vr_backend(), pcvr::Backend::SteamVr);
    const pcvr::FrameState& frame = *bw_vr_frame();
    EXPECT_EQ(frame.eyeWidth, 1512u);
    EXPECT_EQ(frame.eyeHeight, 1680u);
    EXPECT_FLOAT_EQ(frame.refreshHz, 90.0f);
    EXPECT_FLOAT_EQ(frame.eyes[0].tanLeft, -1.2f);
    EXPECT_FLOAT_EQ(frame.eyes[1].tanRight, 1.2f);
    // Row 0, column 3 is the sideways offset of the right eye from the head, in metres. 0.032 m is
    // half of the 64.0 mm eye distance in the log line.
    EXPECT_FLOAT_EQ(frame.eyes[1].eyeToHead.m[0][3], 0.032f);
    EXPECT_EQ(scenario().lastTrackingSpace, pcvr::ovr::kUniverseStanding);
    EXPECT_EQ(scenario().identifiedProcess, 0u);
    EXPECT_TRUE(has(out, "[VR] SteamVR app key projectbrimwater2.duvidudadiz: identified\n")) << out;
    EXPECT_TRUE(has(out,
                    "[VR] SteamVR running: Scenario Headset, 1512x1680 per eye, 90 Hz, IPD 64.0 mm, play area "
                    "2.0x1.5 m\n"))
        << out;
    const std::string calls = library_.calls();
    // The first and the last position are the same, so the runtime check is not made a second
    // time.
    EXPECT_EQ(calls.find("VR_IsRuntimeInstalled"), calls.rfind("VR_IsRuntimeInstalled"));
    // The headset check has to come before the init, so that a missing headset is noticed without
    // starting SteamVR.
    EXPECT_LT(calls.find("VR_IsHmdPresent"), calls.find("VR_InitInternal2")) << calls;
}

TEST_F(VrLibraryStart, HonestRefreshAndSizeAreKept) {
    // A plausible rate passes through unchanged, and so does the scenario's own width of 2016.
    // This is the counterpart to the replaced values in the case above.
    scenario().displayHz = 120.0f;
    const std::string out = runStart();
    ASSERT_TRUE(started_) << out;
    EXPECT_FLOAT_EQ(bw_vr_frame()->refreshHz, 120.0f);
    EXPECT_EQ(bw_vr_frame()->eyeWidth, 2016u);
    scenario().displayHzError = 3; // an error answer gives 90 Hz whatever the value
    // displayHz still holds 120 from the first start, so the 90 expected here can only come from
    // the error code.
    runStart();
    EXPECT_FLOAT_EQ(bw_vr_frame()->refreshHz, 90.0f);
}

TEST_F(VrLibraryStart, ARefusedCompositorAsksAndShutsDownOnce) {
    scenario().missing[zbvr::kCompositor] = true;
    const std::string out = runStart();
    EXPECT_FALSE(started_);
    EXPECT_TRUE(has(out, "[VR] interface IVRCompositor_029 unavailable: Interface Not Found\n")) << out;
    EXPECT_TRUE(has(out, "[VR] SteamVR started without a compositor (IVRCompositor_029 is missing); playing flat\n"))
        << out;
    EXPECT_TRUE(has(out, "[VR] message box \"Project Brimwater 2: SteamVR is not ready\":\n")) << out;
    // The init had succeeded before the compositor was refused, so there is a session to close. It
    // must be closed once, and the library unloaded after it.
    EXPECT_EQ(library_.callCount("VR_ShutdownInternal"), 1);
    EXPECT_EQ(bw_vr_steamvr()->library, nullptr);
    EXPECT_EQ(bw_vr_backend(), pcvr::Backend::Flat);
}

TEST_F(VrLibraryStart, MissingSystemNamesTheSystem) {
    // The message has to name the interface that is missing; the compositor is not marked as
    // missing here.
    scenario().missing[zbvr::kSystem] = true;
    const std::string out = runStart();
    EXPECT_TRUE(has(out, "(IVRSystem_026 is missing); playing flat\n")) << out;
}

// The runtime's description entry point with no words for a code.
TEST_F(VrLibraryStart, AnInitErrorWithoutADescriptionStillNamesItsCode) {
    scenario().initError = 108;
    // The runtime gives a null pointer where the words should be. The log must then say "unknown
    // error" and keep the code, since the number is all that is left to identify the failure.
    scenario().describeReturnsNull = true;
    const std::string out = runStart();
    EXPECT_TRUE(has(out, "[VR] SteamVR failed to start: unknown error (108); playing flat\n")) << out;
    EXPECT_EQ(bw_vr_steamvr()->library, nullptr);
}

TEST_F(VrLibraryStart, ChecksFailBeforeTheStartAndUnload) {
    scenario().hmdPresent = false;
    std::string out = runStart();
    EXPECT_TRUE(has(out, "[VR] no headset detected")) << out;
    // With no headset, init is never reached, and the library loaded for the check is unloaded
    // again.
    EXPECT_EQ(library_.callCount("VR_InitInternal2"), 0);
    EXPECT_EQ(bw_vr_steamvr()->library, nullptr);
    // The headset is put back, so the second start can fail on the missing runtime alone. It also
    // shows that a start works again after the unload.
    scenario().hmdPresent = true;
    scenario().runtimeInstalled = false;
    out = runStart();
    EXPECT_TRUE(has(out, "[VR] SteamVR is not installed")) << out;
}

TEST_F(VrLibraryStart, ReconnectModeLogsAndAsksNothing) {
    scenario().initError = 301;
    // The argument true selects the reconnect mode, in which a failure is logged as something to
    // try again later. A message box would interrupt a game that is merely waiting for SteamVR to
    // return.
    std::string out = captureStdout([] { EXPECT_FALSE(bw_vr_steamvr_start(true)); });
    EXPECT_TRUE(has(out, "[VR] reconnecting: SteamVR said Connect Failed; trying again later\n")) << out;
    EXPECT_FALSE(has(out, "message box")) << out;
    scenario().initError = 0;
    scenario().missing[zbvr::kCompositor] = true;
    out = captureStdout([] { EXPECT_FALSE(bw_vr_steamvr_start(true)); });
    EXPECT_TRUE(has(out, "[VR] reconnecting: SteamVR has no compositor yet; trying again later\n")) << out;
    EXPECT_FALSE(has(out, "message box")) << out;
    // Two tries but one shutdown call: the failed init left no session to close, while the refused
    // compositor came after an init that had worked.
    EXPECT_EQ(library_.callCount("VR_ShutdownInternal"), 1);
}

TEST_F(VrLibraryStart, NotInTheLibraryIsSaid) {
    // A game SteamVR does not know is not identified to it: the call is skipped and the log tells
    // the player where to add the game.
    scenario().appInstalled = false;
    const std::string out = runStart();
    EXPECT_TRUE(has(out,
                    "[VR] not in the SteamVR library (VR tab: \"Add to SteamVR Library\"); bindings use the "
                    "default key\n"))
        << out;
    EXPECT_EQ(library_.callCount("IdentifyApplication"), 0);
}

} // namespace
