// SteamVR closing and coming back while the game waits in the headset: the
// server is a child of the test named as SteamVR's server, the runtime the
// scenario library the game loads from its folder on the reconnect.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <SDL.h>

#include "pc_port/platform/process.h"
#include "tests/pc_port/vr/vr_frame_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/vr_scenario/vr_scenario.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kClosedTitle = "Project Brimwater 2 — SteamVR stopped: start SteamVR to carry on in VR";

// The game's clock is moved by the time passed to frame(), so minutes of waiting pass quickly,
// while the server is a real child process found in the process list. The session starts without
// the scripted library, which comes into play when the game reconnects.
class VrReconnect : public vrtest::VrSessionTest {
protected:
    void SetUp() override {
        VrSessionTest::SetUp();
        // Cases that give up VR reach the message box, and this answers it with the monitor.
        env.set("ZIBBET_VR_TEST_DIALOG", "monitor");
        ASSERT_TRUE(library.loaded()) << library.error();
        library.reset();
        // The game finds the server by its program name. A real one on this machine would be taken
        // for the test's child, so the case is skipped.
        if (bw_vr_vrserver_pid() != 0) GTEST_SKIP() << "another SteamVR server runs on this machine";
    }
    void TearDown() override {
        if (server.started()) {
            server.kill();
            server.wait();
        }
        // A reconnect leaves the runtime library loaded by the game, so it is unloaded before the
        // base class takes the session down.
        bw_vr_openvr_unload();
        VrSessionTest::TearDown();
    }

    // A child whose program name is SteamVR's server's; true once the process
    // list shows it under that name (the name is the child's after its exec).
    bool startServer() {
        const fs::path link = tmp / "vrserver.exe";
        // The link gives the sleep program the server's name in the process list. Creating it over
        // an existing link would throw, hence the check.
        if (!fs::exists(link)) fs::create_symlink("/bin/sleep", link);
        // The child ends by itself after 60 real seconds, even if the test dies before killing it.
        if (server.start(link, {"60"}) != 0) return false;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < limit) {
            if (bw_vr_vrserver_pid() == static_cast<unsigned long>(server.id())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The wait is as necessary as the kill: a killed child stays in the process table until its
    // parent has collected it.
    void killServer() {
        server.kill();
        server.wait();
    }

    // Frames a second apart until `seconds` have passed; their logs.
    static std::string seconds(int count) {
        std::string log;
        for (int i = 0; i < count; ++i) log += frame(1000.0);
        return log;
    }
    // Offers a reason for ending the session, then runs one frame that acts on it, and returns
    // both logs. The first capture is finished before frame() because gtest allows one stdout
    // capture at a time.
    static std::string close(const char* reason) {
        testing::internal::CaptureStdout();
        bw_vr_offer_end_reason(reason);
        const std::string offered = testing::internal::GetCapturedStdout();
        return offered + frame();
    }
    // Closed, a running server, three seconds: back in the headset.
    std::string reconnect() { return seconds(4); }

    zbtest::VrScenarioLibrary library;
    pcplat::Process server;
    zbtest::EnvSaver env;
};

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

TEST_F(VrReconnect, AClosedSteamVrIsJoinedAgainThreeSecondsAfterItsServerRuns) {
    frame();
    push(pcvr::ovr::kEventQuit);
    frame();
    ASSERT_TRUE(bw_vr_steamvr_closed());

    // The server that sent Quit is gone: an ordinary closing.
    std::string log = seconds(1);
    EXPECT_TRUE(has(log, "[VR] SteamVR has closed; the game reconnects when SteamVR runs again\n")) << log;

    ASSERT_TRUE(startServer());
    log = seconds(1);
    EXPECT_TRUE(has(log, "[VR] SteamVR runs (server " + std::to_string(server.id()) + "): connecting in a moment\n"))
        << log;
    log = seconds(2);
    EXPECT_TRUE(bw_vr_steamvr_closed()) << "not before three seconds";
    log = seconds(1);
    // The 5 s are the frames since the closing: one without a server, one that finds it, two of
    // waiting and the one that connects.
    EXPECT_TRUE(has(log, "[VR] SteamVR reconnected after 5 s without SteamVR: back in the headset\n")) << log;
    EXPECT_FALSE(has(log.substr(log.find("reconnected")), "[VR perf]")) << "the reconnecting frame counts no work";
    EXPECT_FALSE(bw_vr_steamvr_closed());
    EXPECT_TRUE(state().focus);
    EXPECT_NE(bw_vr_steamvr()->compositor, nullptr);
}

TEST_F(VrReconnect, TheThirdClosingWithinAMinuteOfReconnectingGivesUp) {
    ASSERT_TRUE(startServer());
    // This closing follows no reconnect, so it does not count towards the three.
    close("closing one");
    ASSERT_TRUE(bw_vr_steamvr_closed());
    reconnect();
    ASSERT_FALSE(bw_vr_steamvr_closed());
    // Half a minute after the reconnect is still within the minute, so the next closing counts as
    // the first.
    seconds(30);
    close("closing two");
    EXPECT_TRUE(bw_vr_steamvr_closed()) << "the first within a minute";
    reconnect();
    ASSERT_FALSE(bw_vr_steamvr_closed());
    close("closing three");
    EXPECT_TRUE(bw_vr_steamvr_closed()) << "the second";
    reconnect();
    ASSERT_FALSE(bw_vr_steamvr_closed());
    // The third counted closing. Instead of waiting for SteamVR again, the game ends VR and plays
    // flat.
    const std::string log = close("closing four");
    EXPECT_TRUE(has(log, "[VR] closing four (the third time within a minute of reconnecting); playing flat\n")) << log;
    EXPECT_FALSE(bw_vr_active());
    // Giving up also leaves a request to release the renderer's VR targets, to be carried out
    // later.
    EXPECT_TRUE(bw_vr_take_release_request());
}

TEST_F(VrReconnect, AClosingAMinuteAfterTheReconnectCountsAgainFromNothing) {
    ASSERT_TRUE(startServer());
    for (int i = 0; i < 3; ++i) {
        close("closing");
        ASSERT_TRUE(bw_vr_steamvr_closed()) << i;
        reconnect();
        ASSERT_FALSE(bw_vr_steamvr_closed()) << i;
        // One second past the limit, so the next round's closing no longer counts as one soon
        // after a reconnect.
        seconds(61);
    }
    EXPECT_TRUE(bw_vr_active());
}

TEST_F(VrReconnect, QuitWhileTheServerRunsOnIsARequestToQuit) {
    ASSERT_TRUE(startServer());
    frame();
    push(pcvr::ovr::kEventQuit);
    frame();
    ASSERT_TRUE(bw_vr_steamvr_closed());
    // A quit event alone does not tell a closing SteamVR from one that wants just this game gone.
    // The server decides it: if it still runs five seconds later, the event was a request to quit.
    // Four seconds are too early to tell, and six are enough.
    std::string log = seconds(4);
    EXPECT_FALSE(has(log, "asked")) << "nothing before five seconds";
    log = seconds(2);
    EXPECT_TRUE(has(log, "[VR] ending the VR session: SteamVR asked Project Brimwater 2 to quit\n")) << log;
    EXPECT_TRUE(has(log, "[VR] SteamVR asked Project Brimwater 2 to quit; playing flat\n")) << log;
    EXPECT_FALSE(bw_vr_active());
}

TEST_F(VrReconnect, AServerThatStopsWithinThreeSecondsIsNotJoined) {
    close("SteamVR went away");
    ASSERT_TRUE(startServer());
    // This frame sees the server and starts the countdown. The next one finds it gone and must
    // cancel the countdown, not just pause it.
    seconds(1);
    killServer();
    const std::string log = seconds(1);
    EXPECT_TRUE(has(log, "[VR] SteamVR stopped again before the reconnect\n")) << log;
    seconds(5);
    EXPECT_TRUE(bw_vr_steamvr_closed());
    // Five more seconds pass without a single init call, so no connection was even tried.
    EXPECT_EQ(library.callCount("VR_InitInternal2"), 0);
}

TEST_F(VrReconnect, AFailedReconnectTriesAgainFiveSecondsLater) {
    library.scenario().initError = 301;
    close("SteamVR went away");
    ASSERT_TRUE(startServer());
    // The fourth frame makes the first try, which fails with the scripted error.
    std::string log = seconds(4);
    EXPECT_TRUE(has(log, "[VR] reconnecting: SteamVR said ")) << log;
    EXPECT_EQ(library.callCount("VR_InitInternal2"), 1);
    // The error is cleared at once, so from here on the waiting time alone holds the game back:
    // four seconds are too few, and two more take it past five.
    library.scenario().initError = 0;
    seconds(4);
    EXPECT_TRUE(bw_vr_steamvr_closed()) << "the next try waits five seconds";
    log = seconds(2);
    EXPECT_TRUE(has(log, "SteamVR reconnected after ")) << log;
}

TEST_F(VrReconnect, TheWindowSaysSteamVrStoppedWhileTheGameWaits) {
    if (!zbtest::gl_context()) GTEST_SKIP() << "no display";
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    // A title of the test's own shows later that the game put back what was there before, not a
    // fixed text.
    SDL_SetWindowTitle(window, "the game's title");
    ASSERT_TRUE(startServer());
    close("SteamVR went away");
    EXPECT_STREQ(SDL_GetWindowTitle(window), kClosedTitle);
    reconnect();
    ASSERT_FALSE(bw_vr_steamvr_closed());
    EXPECT_STREQ(SDL_GetWindowTitle(window), "the game's title");

    // Given up while waiting: the title is put back before the question.
    close("SteamVR went away again");
    EXPECT_STREQ(SDL_GetWindowTitle(window), kClosedTitle);
    bw_vr_fall_back_to_flat();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "the game's title");
}

} // namespace
