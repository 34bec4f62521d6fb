// The resampler, the test WAV's reader and its pump on a test clock, and
// the bleed switch's reading.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/mic_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

using pcvr::audio::Resampler;

namespace {

// The audio clock is a plain function without arguments, so the time it returns is kept in a
// global that the tests move by hand.
double g_inputClock = 0.0;
double inputClock() { return g_inputClock; }

// Output falls on every third input counted across calls, not from the start of each block. The
// first 1024 samples hold inputs 0, 3, ... 1023, which is 342; the next output is due two samples
// into the second block, which leaves 341. An empty block gives nothing and moves nothing.
TEST(MicResampler, CountsFollowThePhaseAndDcSettles) {
    Resampler down;
    bw_audio_resampler_init(down, 1, 3, 64, 0.9f, 7.0f);
    std::vector<float> in(1024, 0.25f), out(1024);
    EXPECT_EQ(bw_audio_resampler_process(down, in.data(), 1024, out.data()), 342);
    EXPECT_EQ(bw_audio_resampler_process(down, in.data(), 1024, out.data()), 341);
    EXPECT_EQ(bw_audio_resampler_process(down, in.data(), 0, out.data()), 0);
    bw_audio_resampler_free(down);

    Resampler up;
    bw_audio_resampler_init(up, 3, 1, 24, 0.9f, 7.0f);
    std::vector<float> ones(40, 1.0f), ups(200);
    EXPECT_EQ(bw_audio_resampler_process(up, ones.data(), 40, ups.data()), 120);
    // Three phases of 24 taps mean the first 72 outputs still mix in the empty history. From there
    // on a constant input must come out unchanged in every phase.
    for (int i = 3 * 24; i < 120; ++i) EXPECT_NEAR(ups[size_t(i)], 1.0f, 1e-3f) << i;
    bw_audio_resampler_free(up);
}

// Two resamplers with the same settings are fed the same noise, one through the fast path and one
// through the scalar one. Counts must agree exactly and samples within 1e-5, since adding in
// another order rounds differently.
TEST(MicResampler, TheFourWideSumReadsAsTheFilter) {
    Resampler a, b;
    bw_audio_resampler_init(a, 1, 3, 64, 0.9f, 7.0f);
    bw_audio_resampler_init(b, 1, 3, 64, 0.9f, 7.0f);
    const std::vector<float> in = zbtest::micNoise(0.5, 3000);
    std::vector<float> fast(1700), plain(1700);
    const int n = bw_audio_resampler_process(a, in.data(), 3000, fast.data());
    ASSERT_EQ(bw_audio_resampler_process_scalar(b, in.data(), 3000, plain.data()), n);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(fast[size_t(i)], plain[size_t(i)], 1e-5f) << i;
    // A 7 kHz tone passes at 48 kHz to 16 kHz, an 8.5 kHz one is stopped.
    bw_audio_resampler_reset(a);
    // At 16 kHz nothing above 8 kHz can be kept: an 8.5 kHz tone that got through would fold back
    // to 7.5 kHz.
    const std::vector<float> stop = zbtest::micSine(8500.0, 1.0, 4800, 48000.0);
    const int m = bw_audio_resampler_process(a, stop.data(), 4800, fast.data());
    double peak = 0.0;
    // The first 100 outputs are left out because the tone's sudden start is not a steady 8.5 kHz
    // signal.
    for (int i = 100; i < m; ++i) peak = std::max(peak, double(std::fabs(fast[size_t(i)])));
    EXPECT_LT(peak, 0.05);
    bw_audio_resampler_free(a);
    bw_audio_resampler_free(b);
}

// Each test gets its own temporary directory, and the loaded samples are dropped before and after
// it.
struct WavFixture : ::testing::Test {
    zbtest::TempDir dir;
    std::string path(const char* name) const { return (dir.path() / name).string(); }
    void SetUp() override { bw_audio_mic_input_reset_for_tests(); }
    void TearDown() override { bw_audio_mic_input_reset_for_tests(); }
};

// One second of sound must come out as 48000 samples from either rate: 16000 * 3, and 44100 * 160
// / 147. The stereo file is already at 48 kHz, so its values show the mix alone: (0.5 - 0.25) / 2
// = 0.125 and (1.0 + 0.0) / 2 = 0.5.
TEST_F(WavFixture, RatesAndChannelsBecomeMonoAtFortyEightKilohertz) {
    std::string error;
    zbtest::writeWav(path("a.wav"), {1, 1, 16000, 16}, zbtest::micSine(440.0, 0.5, 16000));
    ASSERT_TRUE(bw_audio_load_test_wav(path("a.wav").c_str(), error)) << error;
    EXPECT_EQ(bw_audio_test_wav_samples().size(), 48000u);

    zbtest::writeWav(path("b.wav"), {1, 1, 44100, 16}, zbtest::micSilence(44100));
    ASSERT_TRUE(bw_audio_load_test_wav(path("b.wav").c_str(), error)) << error;
    EXPECT_EQ(bw_audio_test_wav_samples().size(), 48000u);

    zbtest::WavFormat stereo{3, 2, 48000, 32};
    // An extra chunk ahead of the others makes the reader find its chunks by name and size, not at
    // fixed offsets.
    stereo.leadingJunk = true;
    zbtest::writeWav(path("c.wav"), stereo, {0.5f, -0.25f, 1.0f, 0.0f});
    ASSERT_TRUE(bw_audio_load_test_wav(path("c.wav").c_str(), error)) << error;
    ASSERT_EQ(bw_audio_test_wav_samples().size(), 2u);
    EXPECT_FLOAT_EQ(bw_audio_test_wav_samples()[0], 0.125f);
    EXPECT_FLOAT_EQ(bw_audio_test_wav_samples()[1], 0.5f);
}

TEST_F(WavFixture, UnusableFilesSayWhyAndLeaveTheSamples) {
    std::string error;
    zbtest::writeWav(path("good.wav"), {1, 1, 48000, 16}, zbtest::micSilence(480));
    ASSERT_TRUE(bw_audio_load_test_wav(path("good.wav").c_str(), error));
    std::vector<uint8_t> wraps = zbtest::wavBytes({1, 1, 48000, 16}, zbtest::micSilence(10));
    // A reader adding this size in 32 bits would land on the same chunk again and never finish.
    wraps.insert(wraps.begin() + 12, {'J', 'U', 'N', 'K', 0xF8, 0xFF, 0xFF, 0xFF}); // 12 + 8 + size wraps to 12
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // The extensible file holds plain 16-bit samples, yet its format tag alone turns it away. The
    // short one ends one byte into its first chunk header. The last has 20000 samples at 1 Hz, or
    // 20000 seconds, far over the 600 allowed, and is refused though the file itself is small.
    const Case cases[] = {
        {"extensible.wav", zbtest::wavBytes({65534, 1, 48000, 16}, zbtest::micSilence(10)), "needs PCM16 or float32"},
        {"24bit.wav", zbtest::wavBytes({1, 1, 48000, 24}, zbtest::micSilence(10)), "needs PCM16 or float32"},
        {"short.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0}, "needs PCM16 or float32"},
        {"text.wav", {'h', 'e', 'l', 'l', 'o'}, "not a RIFF/WAVE file"},
        {"wraps.wav", wraps, "needs PCM16 or float32"},
        {"one-hertz.wav", zbtest::wavBytes({1, 1, 1, 16}, zbtest::micSilence(20000)), "longer than ten minutes"},
    };
    for (const Case& c : cases) {
        zbtest::writeBytes(path(c.name), c.bytes);
        EXPECT_FALSE(bw_audio_load_test_wav(path(c.name).c_str(), error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_FALSE(bw_audio_load_test_wav(path("missing.wav").c_str(), error));
    EXPECT_EQ(error, "cannot open");
    // The 480 samples of the good file are still there after every failure, so a load replaces
    // them only when it succeeds.
    EXPECT_EQ(bw_audio_test_wav_samples().size(), 480u);
}

// The header claims 1000000 bytes while 101 samples of two bytes follow, so 202 bytes are what can
// be read.
TEST_F(WavFixture, AnOversizeDataChunkIsCutToTheFile) {
    zbtest::WavFormat format{1, 1, 48000, 16};
    format.claimedDataSize = 1000000;
    zbtest::writeWav(path("big.wav"), format, zbtest::micSilence(101));
    std::string error;
    ASSERT_TRUE(bw_audio_load_test_wav(path("big.wav").c_str(), error)) << error;
    EXPECT_EQ(bw_audio_test_wav_samples().size(), 101u);
}

// The gain is 10 ^ (dB / 20), so -20 gives 0.1 and -6 gives 0.501. Without the part after the
// colon the delay keeps what the caller put there, which is why it is set back to 0.03 between the
// calls.
TEST(MicBleedSwitch, GainAndDelayFromDecibelsAndMilliseconds) {
    float gain = 0.0f;
    double delay = 0.03;
    bw_audio_parse_mic_bleed("-20:50", gain, delay);
    EXPECT_NEAR(gain, 0.1f, 1e-6f);
    EXPECT_DOUBLE_EQ(delay, 0.05);
    delay = 0.03;
    bw_audio_parse_mic_bleed("-6", gain, delay);
    EXPECT_NEAR(gain, 0.501f, 1e-3f);
    EXPECT_DOUBLE_EQ(delay, 0.03);
}

// Adds a hand-moved clock, starting at 10 s, to the WAV tests. The teardown undoes the steps in
// reverse order.
struct PumpFixture : WavFixture {
    void SetUp() override {
        WavFixture::SetUp();
        bw_audio_reset_for_tests();
        g_inputClock = 10.0;
        bw_audio_set_clock_for_tests(inputClock);
    }
    void TearDown() override {
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
        WavFixture::TearDown();
    }
};

// The pump returns 1 while it waits or plays and 0 once the file has ended. Input starts one
// second after play, at 11.0. A quarter second later 25 blocks have gone through, so a block is 10
// ms. By 12.0 the whole half second is due, and the remaining 25 are pumped in one call.
TEST_F(PumpFixture, AHalfSecondWavPumpsFiftyBlocksThenEnds) {
    zbtest::writeWav(path("half.wav"), {1, 1, 48000, 16}, zbtest::micSilence(24000));
    std::string error;
    ASSERT_TRUE(bw_audio_load_test_wav(path("half.wav").c_str(), error));
    MicState& m = bw_audio_mic_state();
    EXPECT_EQ(bw_audio_test_wav_pump(), 1); // play has not started
    m.playStart = 10.0;
    g_inputClock = 10.5;
    EXPECT_EQ(bw_audio_test_wav_pump(), 1); // the second's delay
    testing::internal::CaptureStdout();
    g_inputClock = 11.0;
    EXPECT_EQ(bw_audio_test_wav_pump(), 1);
    EXPECT_TRUE(m.deviceOpen.load());
    g_inputClock = 11.25;
    EXPECT_EQ(bw_audio_test_wav_pump(), 1);
    EXPECT_EQ(m.hops.load(), 25u);
    g_inputClock = 12.0;
    EXPECT_EQ(bw_audio_test_wav_pump(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.hops.load(), 50u);
    EXPECT_NE(out.find("[VR audio] mic: test input starts (input time 0 = now)\n"), std::string::npos);
    EXPECT_NE(out.find("[VR audio] mic: test input ended at 0.50 s (0 whistle(s) detected)\n"), std::string::npos);
    EXPECT_FALSE(m.deviceOpen.load());
    EXPECT_EQ(bw_audio_test_wav_pump(), 0);
}

TEST_F(PumpFixture, AWhistleInTheWavIsHeardAtItsPlaceInTheFile) {
    const std::vector<float> wav = zbtest::micJoin(zbtest::micSilence(16000), zbtest::micSine(1000.0, 0.1, 16000));
    zbtest::writeWav(path("whistle.wav"), {1, 1, 16000, 16}, wav);
    std::string error;
    ASSERT_TRUE(bw_audio_load_test_wav(path("whistle.wav").c_str(), error));
    MicState& m = bw_audio_mic_state();
    // The clock already stands at 10, so the one second delay is long over and the first pump
    // starts the input.
    m.playStart = 0.0;
    m.wantWhistle = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(bw_audio_test_wav_pump(), 1);
    g_inputClock = 12.5;
    // Moved along with the clock so that the wish for whistles counts as a recent one.
    m.tickTime = g_inputClock;
    EXPECT_EQ(bw_audio_test_wav_pump(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // All two seconds are pumped in one call at 12.5, yet the whistle is logged by its place in
    // the file: the tone begins at 1.0 s and needs a little over 0.1 s to be recognised.
    EXPECT_NE(out.find("[VR audio] mic whistle ON  at 1.1"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR audio] mic: test input ended at 2.00 s (1 whistle(s) detected)\n"), std::string::npos)
        << out;
    // The tone runs to the last sample, so it is the end of the input that has to clear the
    // whistle.
    EXPECT_FALSE(m.whistling.load());
}

} // namespace
