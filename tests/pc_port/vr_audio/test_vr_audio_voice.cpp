// The voice analysis and the block sink, fed hops and blocks directly on a
// test clock: the warm-up, singing and its hiding while a whistle is heard,
// a shout and its hold, the voice hold, and the hop clock across blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/mic_signals.h"

using pcvr::audio::kVoiceHop;
using pcvr::audio::VoiceAnalysis;

namespace {

double g_voiceClock = 100.0;
double voiceClock() { return g_voiceClock; }
std::vector<double> g_hopEnds;
void noteHopEnd(double t) { g_hopEnds.push_back(t); }

// There are two analyses here: hops() feeds the fixture's own `v` directly, while tests that push
// blocks use the module's shared one, reached through bw_audio_voice_analysis(). A test must read
// the one it fed.
struct VoiceFixture : ::testing::Test {
    VoiceAnalysis v;
    void SetUp() override {
        bw_audio_reset_for_tests();
        bw_audio_parrot_reset_for_tests();
        g_voiceClock = 100.0;
        bw_audio_set_clock_for_tests(voiceClock);
        bw_audio_voice_init(v);
        g_hopEnds.clear();
    }
    void TearDown() override {
        bw_audio_mic_set_hop_observer(nullptr);
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
    }
    void hops(const std::vector<float>& signal, int from, int count) {
        for (int h = from; h < from + count; ++h) bw_audio_voice_analyze_hop(v, signal.data() + h * kVoiceHop, -120.0f);
    }
    // The block sink with the voice wanted and the tick fresh.
    static void wantVoice() {
        MicState& m = bw_audio_mic_state();
        m.wantVoice = true;
        m.tickTime = g_voiceClock;
    }
};

TEST_F(VoiceFixture, NothingIsActiveDuringTheWarmUp) {
    const std::vector<float> s =
        zbtest::micJoin(zbtest::micSilence(5 * kVoiceHop), zbtest::micPulseVoice(150.0, 0.3, 20 * kVoiceHop));
    // The first 5 hops are silent, so by hop 14 the voice has sounded for nine hops and is still
    // not reported. Hop 15 is the first that may be active.
    for (int h = 0; h < 14; ++h) {
        hops(s, h, 1);
        EXPECT_EQ(v.voice, 0) << "hop " << h + 1;
    }
    hops(s, 14, 1);
    EXPECT_EQ(v.voice, 1);
}

TEST_F(VoiceFixture, ASteadyToneSingsAndAWhistleHidesTheSong) {
    wantVoice();
    const std::vector<float> s = zbtest::micJoin(zbtest::micSilence(16000), zbtest::micSine(200.0, 0.1414, 16000));
    std::vector<float> publishedSing;
    for (int h = 0; h < 100; ++h) {
        bw_audio_mic_state().tickTime = g_voiceClock;
        bw_audio_mic_analyze_block(s.data() + h * kVoiceHop, kVoiceHop, g_voiceClock);
    }
    const VoiceAnalysis& a = bw_audio_voice_analysis();
    EXPECT_EQ(a.sing, 1);
    EXPECT_NEAR(a.sungPitch, 200.0f, 2.0f);
    bw_audio_mic_state().deviceOpen = true;
    const pcvr::audio::VoiceReport sung = bw_audio_mic_voice_report();
    EXPECT_EQ(sung.sing, 1);
    EXPECT_EQ(sung.songs, 1);
    // The same hop heard while the detector reports a whistle.
    bw_audio_mic_state().whistling = true;
    // The analysis is given 5 songs, but the report must stay at the 1 it gave before the whistle.
    // A whistle therefore holds back new songs as well as the singing itself.
    bw_audio_voice_analysis().songs = 5;
    bw_audio_mic_analyze_block(s.data() + 99 * kVoiceHop, kVoiceHop, g_voiceClock);
    const pcvr::audio::VoiceReport hidden = bw_audio_mic_voice_report();
    EXPECT_EQ(hidden.sing, 0);
    EXPECT_EQ(hidden.sungPitch, 0.0f);
    EXPECT_EQ(hidden.songs, 1);
}

TEST_F(VoiceFixture, ThreeLoudHopsAreOneShoutHeldTwentyFiveHops) {
    // Quiet voice, loud voice (above -14 dB) for five hops, then silence.
    std::vector<float> s =
        zbtest::micJoin(zbtest::micSilence(20 * kVoiceHop), zbtest::micPulseVoice(150.0, 1.0, 10 * kVoiceHop));
    // A factor of 0.03 is about 30 dB down. Hops 20 to 24 are thus quiet voice, 25 to 29 stay
    // loud, and silence starts at hop 30.
    for (int i = 20 * kVoiceHop; i < 25 * kVoiceHop; ++i) s[size_t(i)] *= 0.03f;
    s = zbtest::micJoin(s, zbtest::micSilence(30 * kVoiceHop));
    hops(s, 0, 25);
    EXPECT_EQ(v.shouts, 0);
    // Two loud hops are not enough; the third, hop 27, counts the shout. The two loud hops after
    // it belong to the same shout and leave the count at 1.
    hops(s, 25, 2);
    EXPECT_EQ(v.shouts, 0);
    hops(s, 27, 1);
    EXPECT_EQ(v.shouts, 1);
    EXPECT_EQ(v.shout, 1);
    hops(s, 28, 2);
    EXPECT_EQ(v.shouts, 1);
    int lastActive = 29; // the filters' tail may keep the first silent hop active
    for (int h = 30; h < 54; ++h) {
        hops(s, h, 1);
        // A hold of 12 marks a hop that was itself active. If hop 29 was the last, the voice stays
        // on through hop 40 and is off at 41.
        if (v.voiceHold == 12) lastActive = h;
        EXPECT_EQ(v.shout, 1) << "silent hop " << h - 29;
        EXPECT_EQ(v.voice, h - lastActive < 12 ? 1 : 0) << "silent hop " << h - 29;
    }
    EXPECT_LE(lastActive, 31);
    // The last loud hop is 29, so the shout lasts through hop 53 and ends at 54, 25 hops later.
    hops(s, 54, 1);
    EXPECT_EQ(v.shout, 0);
}

TEST_F(VoiceFixture, HopsEndWhereTheirLastSampleFalls) {
    wantVoice();
    bw_audio_mic_set_hop_observer(noteHopEnd);
    const std::vector<float> s = zbtest::micSilence(640);
    bw_audio_mic_analyze_block(s.data(), 100, 5.0);
    EXPECT_TRUE(g_hopEnds.empty());
    // The first 100 samples left a hop open, and 220 of this block complete it. Its end is
    // therefore counted from this block's time: 7 + 220 / 16000 = 7.01375 s, not from the 5.0 of
    // the block before.
    bw_audio_mic_analyze_block(s.data() + 100, 540, 7.0);
    ASSERT_EQ(g_hopEnds.size(), 2u);
    EXPECT_DOUBLE_EQ(g_hopEnds[0], 7.0 + 220.0 / 16000.0);
    EXPECT_DOUBLE_EQ(g_hopEnds[1], 7.0 + 540.0 / 16000.0);
}

TEST_F(VoiceFixture, AStaleTickAnalysesNoHop) {
    bw_audio_mic_set_hop_observer(noteHopEnd);
    // The fields are set by hand because wantVoice() would stamp a fresh tick. The voice is wanted
    // here, so only the tick's age of 1.5 s stops the analysis.
    MicState& m = bw_audio_mic_state();
    m.wantVoice = true;
    m.tickTime = g_voiceClock - 1.5;
    const std::vector<float> s = zbtest::micSilence(640);
    bw_audio_mic_analyze_block(s.data(), 640, 0.0);
    EXPECT_TRUE(g_hopEnds.empty());
}

TEST_F(VoiceFixture, NotANumberNeverSticksInTheFilters) {
    std::vector<float> s = zbtest::micPulseVoice(150.0, 0.3, 4 * kVoiceHop);
    // The bad samples fall in hops 0 and 1, and two good hops follow. A recursive filter feeds its
    // memory back into itself, so one such value left in it would spoil all later output.
    s[5] = std::nanf("");
    s[400] = -INFINITY;
    hops(s, 0, 4);
    EXPECT_TRUE(std::isfinite(v.level));
    EXPECT_TRUE(std::isfinite(v.stage.section[1].z1));
    EXPECT_TRUE(std::isfinite(v.lowB.z1));
}

TEST_F(VoiceFixture, TheTickHandsTheVoiceAndTheWhistleToTheQuirksEachFrame) {
    bw_audio_mic_state().stopping = true; // no capture worker in this case
    zbtest::fake::CallLog& log = zbtest::fake::call_log();
    log.calls.clear();
    log.record = true;
    testing::internal::CaptureStdout();
    bw_audio_tick(2);
    testing::internal::GetCapturedStdout();
    log.record = false;
    // The order is part of the check: the voice is handed over before the whistle, once each per
    // tick. This holds even though no hop was analysed, as the empty report below shows.
    const std::vector<std::string> want = {"bw_quirks_hear_voice", "bw_quirks_hear_whistle"};
    EXPECT_EQ(log.calls, want);
    const pcvr::audio::VoiceReport empty = bw_audio_mic_voice_report();
    EXPECT_EQ(empty.fresh, 0);
    EXPECT_EQ(empty.level, -120.0f);
}

} // namespace
