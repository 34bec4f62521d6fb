// Use My Microphone's status lines, the watch's badge, the statistics text
// and 3D Sound's live stamp, driven by the tick on a test clock.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_status.h"
#include "QSystem/QAudio/hooks/vr_audio.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/scoped_env.h"

namespace {

double g_micClock = 50.0;
double micClock() { return g_micClock; }

// Puts every test in the same state: microphone allowed, emulated headset, clock at 50 s. The two
// environment variables are removed first so that the caller's shell cannot change what the tick
// decides.
struct MicFixture : ::testing::Test {
    void SetUp() override {
        unsetenv("ZIBBET_VR_MIC_USE");
        unsetenv("ZIBBET_VR_MIC_WAV");
        bw_audio_reset_for_tests();
        bw_vr_state_reset_for_tests();
        g_micClock = 50.0;
        bw_audio_set_clock_for_tests(micClock);
        bw_vr_settings()->micUse = 1;
        bw_vr_set_backend(pcvr::Backend::Emulated);
        // The cases set the capture worker's flags themselves: no worker runs.
        bw_audio_mic_state().stopping = true;
    }
    void TearDown() override {
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
        bw_vr_state_reset_for_tests();
    }
    // Runs one tick in play mode and returns the status it left. The tick's log is captured and
    // dropped.
    static std::string tickAndRead() {
        testing::internal::CaptureStdout();
        bw_audio_tick(2);
        testing::internal::GetCapturedStdout();
        return bw_audio_mic_status_text();
    }
};

// Walks through the reasons in turn, clearing one at a time: the setting (0 not chosen yet, 1 yes,
// 2 no), then the features, then the device. Badge states are 0 for none, 1 listening, 2 muted and
// 3 no microphone.
TEST_F(MicFixture, TheStatusLineNamesWhatStopsTheMicrophone) {
    pcvr::VrSettings& v = *bw_vr_settings();
    MicState& m = bw_audio_mic_state();
    v.micUse = 0;
    EXPECT_EQ(tickAndRead(), "Off: turn on Use My Microphone");
    v.micUse = 2;
    EXPECT_EQ(tickAndRead(), "Off: Use My Microphone is No");
    v.micUse = 1;
    v.micWhistle = v.zibbetHearYou = v.zibbetParrot = false;
    EXPECT_EQ(tickAndRead(), "Off: Mic Whistle, Zibbet Hear You and Zibbet Parrot are off");
    EXPECT_EQ(bw_audio_mic_badge_state(), 0);
    v.zibbetParrot = true;
    EXPECT_EQ(tickAndRead(), "On: opening the microphone");
    m.noMicrophone = true;
    EXPECT_EQ(tickAndRead(), "On, but no microphone was found");
    EXPECT_EQ(bw_audio_mic_badge_state(), 3);
    m.noMicrophone = false;
    m.deviceOpen = true;
    EXPECT_EQ(tickAndRead(), "On: the default microphone");
    bw_audio_mic_set_device_name("Mic A");
    EXPECT_EQ(tickAndRead(), "On: Mic A");
    EXPECT_EQ(bw_audio_feature_status_text(1), "");
    EXPECT_EQ(bw_audio_feature_status_text(0), "") << "Mic Whistle is off";

    testing::internal::CaptureStdout();
    // A poke returns the badge's new state, so two of them go to muted and back to listening.
    EXPECT_EQ(bw_audio_mic_badge_poke(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR audio] the watch's microphone badge: muted (for this session)\n");
    EXPECT_EQ(tickAndRead(), "Muted on your watch");
    EXPECT_EQ(bw_audio_feature_status_text(3), "Your microphone is muted on your watch: touch its microphone again.");
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_mic_badge_poke(), 1);
    testing::internal::GetCapturedStdout();

    // The device flag is still set here, so being outside the headset outranks an open microphone.
    bw_vr_set_backend(pcvr::Backend::Flat);
    EXPECT_EQ(tickAndRead(), "On: it listens in the headset");
    EXPECT_EQ(bw_audio_feature_status_text(3), "Only in the headset.");
}

// The open flag never changes in this test; only the time since the last tick does. After 1.5 s
// without one, the microphone reads as closed and the statistics as off.
TEST_F(MicFixture, StaleWishesReadAsOff) {
    bw_audio_mic_state().deviceOpen = true;
    tickAndRead();
    EXPECT_TRUE(bw_audio_mic_open());
    g_micClock += 1.5;
    EXPECT_FALSE(bw_audio_mic_open());
    EXPECT_EQ(bw_audio_mic_stats_text(), "mic off");
}

TEST_F(MicFixture, CpuPerHopCountsEveryAnalysedBlock) {
    pcvr::VrSettings& v = *bw_vr_settings();
    // Only Zibbet Hear You stays on, which the statistics show as "voice".
    v.micWhistle = false;
    v.zibbetParrot = false;
    bw_audio_mic_state().source = 1;
    tickAndRead();
    // Block times are in nanoseconds: (1500000 + 2500000) / 2 is the 2.000 ms per hop expected
    // below.
    bw_audio_mic_count_block(1500000);
    bw_audio_mic_count_block(2500000);
    EXPECT_EQ(bw_audio_mic_stats_text(),
              "mic device (voice): 2 hops, 2.000 ms CPU per hop (capture thread), input "
              "-120 dBFS rms, 0 whistle(s), 0 bleed hops");
    // Reading the text empties the counters. The second reading has no hops to divide by and must
    // show 0.000.
    EXPECT_EQ(bw_audio_mic_stats_text().substr(0, 33), "mic device (voice): 0 hops, 0.000") << "taken and reset";
}

// Each tick renews the stamp: 0.9 s after it 3D Sound is live, at 1.1 s no longer. With the
// setting off even a fresh tick does not make it live.
TEST_F(MicFixture, ThreeDSoundIsLiveForASecondAfterTheLastTick) {
    EXPECT_FALSE(bw_audio_3d_live());
    tickAndRead();
    EXPECT_TRUE(bw_audio_3d_live());
    g_micClock += 0.9;
    EXPECT_TRUE(bw_audio_3d_live());
    g_micClock += 0.2;
    EXPECT_FALSE(bw_audio_3d_live());
    bw_vr_settings()->spatialAudio = false;
    tickAndRead();
    EXPECT_FALSE(bw_audio_3d_live()) << "3D Sound off";
}

TEST_F(MicFixture, TheTickLogsEachChangeOnce) {
    testing::internal::CaptureStdout();
    bw_audio_tick(2);
    bw_audio_tick(2);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string decided = "[VR audio] microphone: allowed (Use My Microphone: yes)";
    const std::string features =
        "[VR audio] features: Mic Whistle on, Zibbet Hear You on, Zibbet Parrot on, 3D Sound on\n";
    EXPECT_NE(out.find(decided), std::string::npos);
    // The first and last match are the same place, so the second tick, where nothing had changed,
    // did not log the line again.
    EXPECT_EQ(out.find(decided), out.rfind(decided));
    EXPECT_NE(out.find(features), std::string::npos);
    EXPECT_EQ(out.find(features), out.rfind(features));
    EXPECT_NE(out.find("[VR audio] microphone state: On: opening the microphone\n"), std::string::npos);
}

// Times count from the first frame of play at 10.0, so the pokes for 2 and 4 fall at 12 and 14.
// Reading stops at the "x", so the 9 makes no poke at 19, and none is logged by the frame at 30.
TEST_F(MicFixture, TheMuteTestPokesTheBadgeOnItsSchedule) {
    zbtest::ScopedEnv env("ZIBBET_VR_TEST_MIC_MUTE", "2, 4 x 9");
    const auto tickAt = [](double t) {
        bw_vr_frame()->time = t;
        testing::internal::CaptureStdout();
        bw_audio_tick(2);
        return testing::internal::GetCapturedStdout();
    };
    const std::string poked = "[VR audio] test: the watch's microphone badge poked\n";
    EXPECT_EQ(tickAt(10.0).find(poked), std::string::npos) << "the clock starts at the first frame of play";
    EXPECT_EQ(tickAt(11.9).find(poked), std::string::npos);
    EXPECT_NE(tickAt(12.0).find(poked + "[VR audio] the watch's microphone badge: muted (for this session)\n"),
              std::string::npos);
    EXPECT_TRUE(bw_audio_mic_muted());
    EXPECT_NE(tickAt(14.5).find("listening again"), std::string::npos);
    EXPECT_EQ(tickAt(30.0).find(poked), std::string::npos) << "the list ends at the first text not a number";

    // The reset starts the schedule afresh, again from 10.0. With Use My Microphone on No, the
    // poke at 12 is still logged but there is no badge to mute.
    bw_audio_reset_for_tests();
    bw_vr_settings()->micUse = 2;
    tickAt(10.0);
    const std::string out = tickAt(12.0);
    EXPECT_NE(out.find(poked), std::string::npos);
    EXPECT_EQ(out.find("badge: muted"), std::string::npos) << "with no badge showing nothing toggles";
    EXPECT_FALSE(bw_audio_mic_muted());
}

} // namespace

// With the emulated headset counting its time by frames, the audio clock is
// the frame's time as the tick last saw it: it stands still between ticks,
// goes on from where the steady clock stood, never runs back, and is the
// steady clock again once reset.
TEST_F(MicFixture, WithTheHeadsetCountingFramesTheAudioClockIsTheFramesTime) {
    // The fixture's own clock has to go first, or it would answer in place of the one tested here.
    bw_audio_set_clock_for_tests(nullptr);
    zbtest::ScopedEnv frameClock("ZIBBET_VR_EMU_FRAME_CLOCK", "1");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(bw_vr_emulated_start());
    pcvr::FrameState& frame = *bw_vr_frame();
    frame.time = 5.0;
    const double before = bw_audio_now();
    bw_audio_tick(2);
    const double first = bw_audio_now();
    // The first tick ties frame time 5.0 to the steady clock's present value, so the reading
    // cannot fall below the one taken before it.
    EXPECT_GE(first, before);
    EXPECT_EQ(bw_audio_now(), first);
    frame.time = 5.25;
    bw_audio_tick(2);
    // Only the difference between frame times is added: 5.25 - 5.0 = 0.25. When the frame time
    // then drops back to 5.0, the clock holds its value.
    EXPECT_DOUBLE_EQ(bw_audio_now(), first + 0.25);
    frame.time = 5.0;
    bw_audio_tick(2);
    EXPECT_DOUBLE_EQ(bw_audio_now(), first + 0.25);
    testing::internal::GetCapturedStdout();
    bw_audio_reset_for_tests();
    // Two readings in a row differ only if the clock moves by itself, which the frame clock does
    // not do between ticks.
    EXPECT_NE(bw_audio_now(), bw_audio_now());
    // The emulated headset was really started here, and the fixture's teardown does not call its
    // reset, so the test does.
    bw_vr_emu_reset_for_tests();
}
