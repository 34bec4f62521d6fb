// The capture worker's thread against SDL's dummy and default drivers, on a
// test clock the cases move by hand: opening, closing when the tick stops,
// no device, and the unplug test's loss and recovery. The cases wait for the
// worker's published flags, never for time to pass.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_worker.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/mic_signals.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

namespace {

std::atomic<double> g_workerClock{100.0};
double workerClock() { return g_workerClock.load(); }

// The worker's flags change on its own thread within a few of its passes.
bool waitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

size_t countOf(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct WorkerFixture : ::testing::Test {
    void SetUp() override {
        bw_audio_reset_for_tests();
        g_workerClock = 100.0;
        bw_audio_set_clock_for_tests(workerClock);
    }
    void TearDown() override {
        bw_audio_reset_for_tests();
        bw_audio_set_clock_for_tests(nullptr);
        if (capturing) std::fputs(testing::internal::GetCapturedStdout().c_str(), stderr);
    }
    bool capturing = false;
    void capture() {
        testing::internal::CaptureStdout();
        capturing = true;
    }
    // The tick's wish, stamped now.
    static void wish() {
        MicState& m = bw_audio_mic_state();
        m.wantWhistle = true;
        m.tickTime = g_workerClock.load();
    }
    static void moveClock(double to) {
        g_workerClock = to;
        wish();
    }
    std::string stopAndRead() {
        bw_audio_mic_worker().stopAndJoin();
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(WorkerFixture, OpensTheDummyDeviceAndClosesWhenTheTickStops) {
    zbtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    zbtest::ScopedEnv mode("ZIBBET_VR_MIC", "device");
    MicState& m = bw_audio_mic_state();
    capture();
    wish();
    bw_audio_mic_worker().ensure();
    ASSERT_TRUE(waitUntil([&] { return m.deviceOpen.load(); }));
    EXPECT_TRUE(m.bleedOn.load());
    EXPECT_EQ(m.source.load(), 1);
    g_workerClock = 101.2; // no tick for 1.2 s
    EXPECT_TRUE(waitUntil([&] { return !m.deviceOpen.load() && !m.bleedOn.load(); }));
    const std::string out = stopAndRead();
    EXPECT_NE(out.find("[VR audio] mic: listening on System audio capture device (the first listed; "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] mic: closed System audio capture device\n"), std::string::npos) << out;
}

TEST_F(WorkerFixture, NoCaptureDeviceIsSaidOnceAndRetriedQuietly) {
    zbtest::ScopedEnv driver("SDL_AUDIODRIVER", nullptr);
    zbtest::ScopedEnv mode("ZIBBET_VR_MIC", "device");
    MicState& m = bw_audio_mic_state();
    capture();
    wish();
    bw_audio_mic_worker().ensure();
    // The pass that initialises SDL's audio is the one that starts waiting at 100 s.
    ASSERT_TRUE(waitUntil([] { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }));
    moveClock(103.5); // past the next regular attempt
    ASSERT_TRUE(waitUntil([&] { return m.noMicrophone.load(); }));
    const std::string out = stopAndRead();
    EXPECT_EQ(countOf(out, "[VR audio] mic: no capture device; no microphone, retrying quietly\n"), 1u) << out;
    EXPECT_FALSE(m.deviceOpen.load());
}

TEST_F(WorkerFixture, TheUnplugTestTakesTheDeviceAwayAndBack) {
    zbtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    zbtest::ScopedEnv mode("ZIBBET_VR_MIC", "device");
    zbtest::ScopedEnv unplug("ZIBBET_VR_MIC_TEST_UNPLUG", "1-2");
    MicState& m = bw_audio_mic_state();
    capture();
    wish();
    bw_audio_mic_worker().ensure();
    ASSERT_TRUE(waitUntil([&] { return m.deviceOpen.load(); }));
    moveClock(101.0);
    ASSERT_TRUE(waitUntil([&] { return m.unplugState.load() == 1 && !m.deviceOpen.load(); }));
    moveClock(102.0);
    ASSERT_TRUE(waitUntil([&] { return m.unplugState.load() == 0 && m.deviceOpen.load(); }));
    const std::string out = stopAndRead();
    EXPECT_NE(out.find("[VR audio] mic test: unplugged at 1.00 s (silence, stopped, SDL_AUDIODEVICEREMOVED posted)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] mic: System audio capture device went away (it was removed); no microphone until "
                       "one is back\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR audio] mic test: plugged back in at 2.00 s (SDL_AUDIODEVICEADDED posted)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(countOf(out, "[VR audio] mic: listening on "), 2u) << out;
}

TEST_F(WorkerFixture, AStalledDeviceIsFoundByTheDeliveryTimeout) {
    zbtest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    zbtest::ScopedEnv mode("ZIBBET_VR_MIC", "device");
    // The stall lasts past the moment it is found (1.5 s after the last
    // delivery, at 4.5 s): had it ended first, its end's device-added event
    // would reopen the device at once, and the closed state between could
    // pass unseen.
    zbtest::ScopedEnv unplug("ZIBBET_VR_MIC_TEST_UNPLUG", "3-6:stall");
    MicState& m = bw_audio_mic_state();
    capture();
    wish();
    bw_audio_mic_worker().ensure();
    ASSERT_TRUE(waitUntil([&] { return m.deviceOpen.load(); }));
    moveClock(101.0); // deliveries seen after the open
    moveClock(103.0);
    ASSERT_TRUE(waitUntil([&] { return m.unplugState.load() == 2; }));
    EXPECT_TRUE(m.deviceOpen.load());
    moveClock(104.6);
    ASSERT_TRUE(waitUntil([&] { return !m.deviceOpen.load(); }));
    const std::string out = stopAndRead();
    EXPECT_NE(out.find("[VR audio] mic test: unplugged at 3.00 s (the callback stops, nothing posted)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("went away (it stopped delivering sound)"), std::string::npos) << out;
}

TEST_F(WorkerFixture, AWhistleFromTheDiskDriversCaptureFileIsHeard) {
    // The disk driver plays its capture file in real time as the device's
    // 48 kHz float samples.
    zbtest::TempDir dir;
    const std::vector<float> whistle =
        zbtest::micJoin(zbtest::micSilence(14400), zbtest::micSine(1000.0, 0.1, 48000, 48000.0));
    std::vector<uint8_t> raw(whistle.size() * 4);
    std::memcpy(raw.data(), whistle.data(), raw.size());
    const std::string file = (dir.path() / "capture.raw").string();
    zbtest::writeBytes(file, raw);
    zbtest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    zbtest::ScopedEnv in("SDL_DISKAUDIOFILEIN", file.c_str());
    zbtest::ScopedEnv out("SDL_DISKAUDIOFILE", (dir.path() / "out.raw").string().c_str());
    zbtest::ScopedEnv mode("ZIBBET_VR_MIC", "device");
    MicState& m = bw_audio_mic_state();
    capture();
    wish();
    bw_audio_mic_worker().ensure();
    ASSERT_TRUE(waitUntil([&] { return m.whistles.load() > 0; }));
    const std::string text = stopAndRead();
    // 0.3 s of silence, then the seventh 16 ms frame of the tone.
    EXPECT_NE(text.find("[VR audio] mic whistle ON  at 0.4"), std::string::npos) << text;
    EXPECT_NE(text.find(": 1000 Hz, -19.9 dBFS"), std::string::npos) << text;
}

TEST(MicUnplugSwitch, BadItemsAreSkippedAndStallIsFiveLetters) {
    const std::vector<pcvr::audio::UnplugWindow> w = bw_audio_parse_unplug("8-5,x,3-4:stallion,5-8,12-15:stall");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0].from, 3.0);
    EXPECT_TRUE(w[0].stall);
    EXPECT_EQ(w[1].to, 8.0);
    EXPECT_FALSE(w[1].stall);
    EXPECT_TRUE(w[2].stall);
    EXPECT_TRUE(bw_audio_parse_unplug(nullptr).empty());
}

} // namespace
