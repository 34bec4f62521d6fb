// The parrot with fake creatures on a test clock: which phrases are kept,
// the piece taken from a phrase's end, whistles refused, the squeak's level
// by distance, the centred mix, and a squeak from pick to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/mic_signals.h"

using pcvr::audio::ParrotCreature;

namespace {

// The tests' time in seconds. It stands still unless SetUp, say() or a test moves it, so waits of
// many seconds cost no real time.
double g_parrotClock = 0.0;
double parrotClock() { return g_parrotClock; }

int g_parrotCreatures = 0;
bool parrotCaptain(float pos[3]) {
    pos[0] = pos[1] = pos[2] = 0.0f;
    return true;
}
// Writes at most `capacity` entries, whatever count a test has set, so the caller's array is never
// overrun. Each entry is first cleared, so the fields not set below hold their defaults and
// nothing left over from an earlier call.
int parrotNearby(float, float, float, ParrotCreature* out, int capacity) {
    const int n = std::min(g_parrotCreatures, capacity);
    for (int i = 0; i < n; ++i) {
        out[i] = ParrotCreature{};
        out[i].pos[0] = out[i].head[0] = 20.0f + float(i);
        out[i].head[1] = 10.0f;
        out[i].colour = 1;
        out[i].role = 2;
        out[i].available[0] = 1;
    }
    return n;
}

// The clock and the world are hooks that outlive a test, so TearDown takes both out again.
// Otherwise a later test would run on a stopped clock among these fake creatures.
struct ParrotFixture : ::testing::Test {
    void SetUp() override {
        bw_audio_reset_for_tests();
        bw_vr_state_reset_for_tests();
        bw_audio_parrot_reset_for_tests();
        g_parrotClock = 100.0;
        g_parrotCreatures = 1;
        bw_audio_set_clock_for_tests(parrotClock);
        bw_audio_parrot_set_world({parrotCaptain, parrotNearby});
    }
    void TearDown() override {
        bw_audio_parrot_set_world({});
        bw_audio_parrot_reset_for_tests();
        bw_audio_set_clock_for_tests(nullptr);
        bw_audio_reset_for_tests();
    }
    // A phrase of `hops` voiced hops, then one unvoiced hop that ends it.
    static std::string say(const std::vector<float>& phrase) {
        // The capture covers the hops as well as the closing one, so a line printed at any point
        // of the phrase is returned. GoogleTest allows one stdout capture at a time, so a caller
        // must not have its own open while calling say().
        testing::internal::CaptureStdout();
        // Samples beyond a whole number of hops are dropped. A hop of 320 samples at 16 kHz is 20
        // ms, which is the step the clock takes below, so 60 hops move it by 1.2 s.
        const int hops = int(phrase.size()) / 320;
        for (int h = 0; h < hops; ++h) {
            bw_audio_parrot_hear(phrase.data() + h * 320, 320, true);
            g_parrotClock += 0.02;
        }
        const std::vector<float> quiet(320, 0.0f);
        bw_audio_parrot_hear(quiet.data(), 320, false);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(ParrotFixture, PhrasesUnderSixTenthsOfASecondAreDroppedSilently) {
    // 29 hops are 0.58 s and leave neither a line nor a phrase. One hop more makes 0.6 s, which is
    // just enough, and its 30 * 320 = 9600 samples are all kept.
    EXPECT_EQ(say(zbtest::micPulseVoice(150.0, 0.3, 29 * 320)), "");
    EXPECT_FALSE(bw_audio_parrot_peek_phrase().pending);
    say(zbtest::micPulseVoice(150.0, 0.3, 30 * 320));
    const BwParrotPhrase p = bw_audio_parrot_peek_phrase();
    ASSERT_TRUE(p.pending);
    EXPECT_EQ(p.samples.size(), 9600u);
}

TEST_F(ParrotFixture, ALongPhraseGivesAPieceFromItsEnd) {
    say(zbtest::micPulseVoice(150.0, 0.3, 150 * 320));
    const BwParrotPhrase p = bw_audio_parrot_peek_phrase();
    ASSERT_TRUE(p.pending);
    const double piece = double(p.samples.size()) / 16000.0;
    EXPECT_GE(piece, 0.6);
    EXPECT_LE(piece, 1.5);
    // 150 hops of 20 ms make 3.0 s. The length is that of the whole phrase, and the start is
    // counted from its beginning: a piece of 1.2 s would have to start at 1.8 s.
    EXPECT_NEAR(p.length, 3.0, 1e-9);
    EXPECT_NEAR(p.start, 3.0 - piece, 1e-4);
    float peak = 0.0f;
    for (float x : p.samples) peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, 0.9f + 1e-6f);
    EXPECT_EQ(p.samples.front(), 0.0f); // faded in
}

TEST_F(ParrotFixture, AWhistleIsNeverParroted) {
    // 60 hops are 1.2 s, twice the least length, so it is the single tone and not the duration
    // that gets this phrase refused.
    const std::string out = say(zbtest::micSine(1000.0, 0.1, 60 * 320));
    EXPECT_NE(out.find("[VR audio] parrot: a whistle, not talk (1.00 of it one tone): nobody parrots it\n"),
              std::string::npos);
    EXPECT_FALSE(bw_audio_parrot_peek_phrase().pending);
}

TEST(ParrotLevel, FallsWithDistance) {
    EXPECT_FLOAT_EQ(bw_audio_parrot_level(2.0f), 0.8f);
    // 22 is eleven times the 2 at which the level is 0.8, and 0.8 * 11^-0.6 is about 0.19. From 35
    // on the level is exactly zero, not just small.
    EXPECT_NEAR(bw_audio_parrot_level(22.0f), 0.8f * std::pow(11.0f, -0.6f), 1e-4f);
    EXPECT_NEAR(bw_audio_parrot_level(22.0f), 0.19f, 0.005f);
    EXPECT_EQ(bw_audio_parrot_level(35.0f), 0.0f);
    EXPECT_EQ(bw_audio_parrot_level(40.0f), 0.0f);
}

TEST_F(ParrotFixture, WithoutThreeDeeTheSqueakIsCentredThreeDecibelsDown) {
    pcvr::audio::ParrotPlayer& p = bw_audio_parrot_player();
    {
        // The lock guards the player's fields while they are filled in, and the braces release it
        // before the mix is called. A std::mutex is not recursive, so it must not still be held if
        // the mix locks it too.
        std::lock_guard<std::mutex> lock(p.mutex);
        p.samples.assign(4000, 0.5f);
        p.playing = 1;
        p.spatial = 0;
        p.gain = p.targetGain = 1.0f;
        p.step = 0.5;
    }
    std::vector<int16_t> block(2 * 560, 0);
    bw_audio_parrot_mix(block.data(), 560, 32000);
    // 0.5 * 32767 * 0.7071 rounds to 11585. The block is interleaved, so entries 200 and 201 are
    // the left and right samples of frame 100.
    const int16_t want = int16_t(std::lround(0.5f * 32767.0f * 0.70710677f));
    EXPECT_EQ(block[200], want);
    EXPECT_EQ(block[201], want);
    bw_audio_parrot_mix(block.data(), 560, 44100); // another rate: untouched
    EXPECT_EQ(block[200], want);
}

TEST_F(ParrotFixture, AnIdleCreatureSqueaksThePhraseBackAndItsEndIsLogged) {
    bw_audio_parrot_tick(true, false); // arms: the first squeak comes 8 to 15 s later
    g_parrotClock += 16.0;
    say(zbtest::micPulseVoice(150.0, 0.3, 60 * 320));
    testing::internal::CaptureStdout();
    bw_audio_parrot_tick(true, false);
    const std::string started = testing::internal::GetCapturedStdout();
    EXPECT_EQ(started.rfind("[VR audio] parrot 1 at ", 0), 0u) << started;
    EXPECT_NE(started.find("a red Zibbet (idle)"), std::string::npos) << started;
    EXPECT_NE(started.find("centred:"), std::string::npos) << started;
    std::vector<int16_t> block(2 * 560, 0);
    double loudest = 0.0;
    // The count is a stop for a squeak that never ends: 200 blocks of 560 frames at 32 kHz are 3.5
    // s of sound.
    for (int i = 0; i < 200 && bw_audio_parrot_player().playing; ++i) {
        std::fill(block.begin(), block.end(), int16_t(0));
        bw_audio_parrot_tick(true, false);
        bw_audio_parrot_mix(block.data(), 560, 32000);
        for (int16_t s : block) loudest = std::max(loudest, double(std::abs(s)));
    }
    EXPECT_GT(loudest, 1000.0);
    // The loop leaves as soon as `playing` drops, before another tick, so the line about the end
    // must come from this tick. The capture has to be open before it.
    testing::internal::CaptureStdout();
    bw_audio_parrot_tick(true, false);
    const std::string ended = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ended.rfind("[VR audio] parrot 1 played: ", 0), 0u) << ended;
}

TEST_F(ParrotFixture, NobodyNearMeansNoSqueak) {
    g_parrotCreatures = 0;
    bw_audio_parrot_tick(true, false);
    g_parrotClock += 16.0;
    say(zbtest::micPulseVoice(150.0, 0.3, 60 * 320));
    testing::internal::CaptureStdout();
    bw_audio_parrot_tick(true, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The phrase does not stay pending when nobody is there to squeak it, so a creature that turns
    // up later has no old phrase to repeat.
    EXPECT_FALSE(bw_audio_parrot_peek_phrase().pending);
}

} // namespace
