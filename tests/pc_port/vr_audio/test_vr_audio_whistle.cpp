// The whistle detector fed directly: the transform against a direct sum,
// the start and end of a whistle, the frames that break or bridge a run,
// the coupling's slow sinking and the game's own tone seen through.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_whistle.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/mic_signals.h"

using pcvr::audio::WhistleDetector;
using pcvr::audio::WhistleFrame;

namespace {

struct WhistleLog {
    std::vector<WhistleFrame> frames;
};

// The detector passes back its user number with each frame, and here that number is the address of
// the fixture's log. The frame is copied, so the log does not depend on f after the call.
void whistleLogFrame(const WhistleFrame* f, uint64_t user) {
    reinterpret_cast<WhistleLog*>(static_cast<uintptr_t>(user))->frames.push_back(*f);
}

struct WhistleFixture : ::testing::Test {
    WhistleDetector d;
    WhistleLog log;
    void SetUp() override {
        bw_audio_whistle_init(d);
        d.report = whistleLogFrame;
        d.user = uint64_t(reinterpret_cast<uintptr_t>(&log));
    }
    void feed(const std::vector<float>& v) { bw_audio_whistle_feed(d, v.data(), int(v.size())); }
    // One whole frame of the given content analysed at once.
    void frameOf(const std::vector<float>& v) {
        // Fills the detector's buffer directly instead of going through bw_audio_whistle_feed, so
        // one call is one analysed frame that shares no samples with the one before. v must hold
        // at least kWhistleFrame samples.
        for (int i = 0; i < pcvr::audio::kWhistleFrame; ++i) d.frame[i] = v[size_t(i)];
        bw_audio_whistle_analyze_frame(d);
    }
    // Gives an index into the log since it was last cleared, or -1 when no logged frame was
    // whistling; the cases use -1 to mean that no whistle started.
    int firstWhistling() const {
        for (size_t i = 0; i < log.frames.size(); ++i)
            if (log.frames[i].whistling) return int(i);
        return -1;
    }
};

TEST(WhistleFft, MatchesADirectTransformForEveryPowerOfTwo) {
    for (int n = 2; n <= 1024; n *= 2) {
        std::vector<float> re = zbtest::micNoise(1.0, n, uint32_t(n)), im = zbtest::micNoise(1.0, n, uint32_t(n + 7));
        std::vector<std::complex<double>> want(static_cast<size_t>(n));
        // The reference is the plain forward sum with a negative exponent and no scaling, in
        // double precision. It has to be finished before bw_audio_fft runs, because the transform
        // overwrites re and im.
        for (int k = 0; k < n; ++k)
            for (int t = 0; t < n; ++t)
                want[size_t(k)] += std::complex<double>(re[size_t(t)], im[size_t(t)]) *
                                   std::polar(1.0, -2.0 * M_PI * double(k) * double(t) / double(n));
        bw_audio_fft(re.data(), im.data(), n);
        double worst = 0.0;
        for (int k = 0; k < n; ++k)
            worst = std::max(worst, std::abs(want[size_t(k)] - std::complex<double>(re[size_t(k)], im[size_t(k)])));
        // The allowed error grows with the number of terms summed: 4e-5 for n = 2, about 0.02 for
        // n = 1024.
        EXPECT_LT(worst, 2e-5 * n) << "n = " << n;
    }
    // Length 1 lies outside the loop; its sum has a single term with factor 1, so the input must
    // come back unchanged.
    float one[1] = {3.0f}, zero[1] = {0.0f};
    bw_audio_fft(one, zero, 1);
    EXPECT_EQ(one[0], 3.0f);
}

TEST_F(WhistleFixture, ASineAfterSilenceStartsAtItsSeventhTonalFrame) {
    feed(zbtest::micSilence(256 * 10));
    feed(zbtest::micSine(1000.0, 0.1, 256 * 20));
    int tonal = 0, seventh = -1;
    // The count goes up only on tonal frames, and the loop ends once the seventh is found. The
    // start must be reported in that very frame, not the one after.
    for (size_t i = 0; i < log.frames.size() && seventh < 0; ++i)
        if (log.frames[i].tonal && ++tonal == 7) seventh = int(i);
    ASSERT_GE(seventh, 0);
    EXPECT_EQ(firstWhistling(), seventh);
    const WhistleFrame& on = log.frames[size_t(seventh)];
    EXPECT_NEAR(on.whistlePitch, 1000.0f, 8.0f);
    // An amplitude of 0.1 is 20 * log10(0.1) = -20 dB, so a sine of amplitude 1 reads as 0.
    EXPECT_NEAR(on.level, -20.0f, 0.5f);
    EXPECT_GT(on.purity, 0.9f);
    EXPECT_LT(on.flatness, 0.05f);
    EXPECT_GT(on.isolation, 20.0f);
    EXPECT_GT(log.frames.back().strength, 0.9f);
}

TEST_F(WhistleFixture, OneMissingFrameIsBridgedTwoRestartTheRun) {
    const std::vector<float> tone = zbtest::micSine(1000.0, 0.1, 512), quiet = zbtest::micSilence(512);
    struct Case {
        const char* frames; // T a tonal frame, m a missing one; silence first sets the floor
        int onAt;
    };
    // Each letter is one logged frame, so onAt is an index into the string. In the first case
    // single gaps are bridged and the seventh T is at 13. In the second, two gaps discard five T's
    // and the seventh new one is at 14. In the third, six T's on either side of the double gap
    // never make seven.
    const Case cases[] = {
        {"mTmTmTmTmTmTmTmm", 13},
        {"mTTTTTmmTTTTTTT", 14},
        {"mTTTTTTmmTTTTTT", -1},
    };
    for (const Case& c : cases) {
        // The cases rely on the reset leaving report and user in place, since nothing sets them
        // again before the next frames.
        bw_audio_whistle_reset(d);
        log.frames.clear();
        for (const char* p = c.frames; *p; ++p) frameOf(*p == 'T' ? tone : quiet);
        EXPECT_EQ(firstWhistling(), c.onAt) << c.frames;
    }
}

TEST_F(WhistleFixture, AToneJumpingMoreThanTheToleranceNeverStarts) {
    struct Case {
        double ratio;
        bool starts;
    };
    // Consecutive frames alternate between 1000 and 1180 Hz, or 1000 and 1080 Hz. Twelve tone
    // frames are more than the seven a start needs, so only the size of the jump can prevent it.
    const Case cases[] = {{1.18, false}, {1.08, true}};
    for (const Case& c : cases) {
        bw_audio_whistle_reset(d);
        log.frames.clear();
        frameOf(zbtest::micSilence(512));
        for (int i = 0; i < 12; ++i) frameOf(zbtest::micSine(i % 2 ? 1000.0 * c.ratio : 1000.0, 0.1, 512));
        EXPECT_EQ(firstWhistling() >= 0, c.starts) << c.ratio;
    }
}

TEST_F(WhistleFixture, FramesComeEveryTwoHundredFiftySixSamples) {
    feed(zbtest::micSilence(255));
    EXPECT_TRUE(log.frames.empty());
    feed(zbtest::micSilence(1));
    ASSERT_EQ(log.frames.size(), 1u);
    EXPECT_LT(log.frames[0].level, -130.0f);
    EXPECT_FALSE(log.frames[0].tonal);
    // The first frame is stamped with the end of its 256 new samples, 0.016 s at 16 kHz.
    EXPECT_FLOAT_EQ(log.frames[0].time, 256.0f / 16000.0f);
}

TEST_F(WhistleFixture, SilenceSinksTheCouplingToItsFloorInThirtySeconds) {
    const std::vector<float> quiet = zbtest::micSilence(512);
    // At 16 ms a frame, 1860 frames are 29.76 s, just short of the floor. The 20 that follow go
    // past 30 s, so the equality also shows that the coupling stops at -60 and does not sink
    // further.
    for (int i = 0; i < 1860; ++i) frameOf(quiet);
    EXPECT_GT(d.coupling, -60.0f);
    for (int i = 0; i < 20; ++i) frameOf(quiet); // 1875 frames and float rounding's one more
    EXPECT_FLOAT_EQ(d.coupling, -60.0f);
}

TEST_F(WhistleFixture, NotANumberNeverSticksInTheFilter) {
    std::vector<float> tone = zbtest::micJoin(zbtest::micSilence(2560), zbtest::micSine(1000.0, 0.1, 256 * 20));
    // The NaN hits the fourth sample of the tone and the infinity comes 737 samples later. Over
    // 4000 good samples follow, enough for a whistle to start if neither value has stayed in the
    // detector's state.
    tone[2563] = std::nanf("");
    tone[3300] = INFINITY;
    feed(tone);
    EXPECT_TRUE(std::isfinite(d.dcOut));
    EXPECT_GE(firstWhistling(), 0);
}

// The game's own sine through the bleed ring, as the audio thread records it.
struct WhistleBleedFixture : WhistleFixture {
    static double clockNow() { return 10.0; }
    void SetUp() override {
        WhistleFixture::SetUp();
        bw_audio_reset_for_tests();
        bw_audio_set_clock_for_tests(clockNow);
        bw_audio_bleed_spectrum_clear();
        MicState& m = bw_audio_mic_state();
        m.bleedOn = true;
        const std::vector<float> game = zbtest::micSine(1000.0, 0.01, 2048, 32000.0);
        std::vector<int16_t> block;
        // Each sample goes in twice, as left and right of an interleaved stereo block, so 2048
        // frames take 4096 values.
        for (float s : game) block.insert(block.end(), 2, int16_t(std::lround(s * 32768.0f)));
        bw_audio_bleed_feed(block.data(), 2048, 32000, 0);
        bw_audio_bleed_spectrum_update(m.bleedTime.load());
    }
    // The clock, the mic state and the bleed spectrum are shared by the whole process, so they are
    // put back for the cases that follow.
    void TearDown() override {
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
        bw_audio_bleed_spectrum_clear();
    }
};

TEST_F(WhistleBleedFixture, TheGamesOwnToneIsFlaggedAndALouderOneStillCounts) {
    ASSERT_NE(bw_audio_bleed_spectrum(), nullptr);
    const std::vector<float> heard = zbtest::micSine(1000.0, 0.01, 512);
    for (int i = 0; i < 120; ++i) {
        bw_audio_whistle_set_reference(d, bw_audio_bleed_spectrum());
        frameOf(heard);
    }
    // The microphone hears the tone at the amplitude the game plays it, 0.01, so the learned
    // coupling must come close to 0 dB.
    EXPECT_GT(d.coupling, -3.0f);
    EXPECT_EQ(firstWhistling(), -1);
    EXPECT_TRUE(log.frames.back().bleed);
    EXPECT_NEAR(log.frames.back().level, -40.0f - 13.0f, 1.5f);
    // Only the log is cleared; the detector keeps the coupling it has learned. The louder tone is
    // 13 dB up, an amplitude of about 0.045, and index 6 is its seventh frame.
    log.frames.clear();
    const std::vector<float> louder = zbtest::micSine(1000.0, 0.01 * std::pow(10.0, 13.0 / 20.0), 512);
    for (int i = 0; i < 10; ++i) {
        bw_audio_whistle_set_reference(d, bw_audio_bleed_spectrum());
        frameOf(louder);
    }
    EXPECT_EQ(firstWhistling(), 6);
}

} // namespace
