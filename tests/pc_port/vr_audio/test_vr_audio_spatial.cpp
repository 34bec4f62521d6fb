// 3D Sound's parameters, its kernel and the mix round it beside the software DSP.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_audio/vr_audio.h"

namespace {

using pcvr::audio::SpatialParams;
using pcvr::audio::SpatialState;

struct SpatialFixture : ::testing::Test {
    void SetUp() override { bw_audio_reset_for_tests(); }
    void TearDown() override { bw_audio_reset_for_tests(); }
};

// Places slot `slot` straight to the right and lets voice `voice` play it.
void placeVoiceRight(uint32_t voice, uint32_t slot) {
    // The order matters: the placement is published before the mix pass begins, so the pass can
    // see it, and the voice is tied to its slot within that pass. 50 units at 10 per metre make a
    // ratio of 5.
    bw_audio_placement_begin(true);
    bw_audio_placement_set(slot, 50.0f, 0.0f, 0.0f, 10.0f, false);
    bw_audio_placement_publish();
    bw_audio_mix_begin(80);
    bw_audio_voice_set_slot(voice, int32_t(slot));
}

struct ParamCase {
    const char* name;
    float x, y, z, ratio;
    SpatialParams want;
};

TEST_F(SpatialFixture, ParamsFollowTheDirection) {
    // Minus z is ahead and plus x is right. The wanted values are the delay in samples, the two
    // gains, the two shadows and the high band. A positive delay holds back the left ear, and a
    // source behind differs from one ahead only in its high band.
    const ParamCase cases[] = {
        {"ahead", 0, 0, -1, 3, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"zero vector is ahead", 0, 0, 0, 3, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {"right", 1, 0, 0, 1, {17.84f, 0.83f, 1.17f, 0.552f, 1.405f, 1.0f}},
        {"behind", 0, 0, 1, 3, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.35f}},
    };
    for (const ParamCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SpatialParams p = bw_audio_spatial_params(c.x, c.y, c.z, c.ratio);
        EXPECT_NEAR(p.itd, c.want.itd, 0.01f);
        EXPECT_NEAR(p.gainL, c.want.gainL, 1e-3f);
        EXPECT_NEAR(p.gainR, c.want.gainR, 1e-3f);
        EXPECT_NEAR(p.shadowL, c.want.shadowL, 2e-3f);
        EXPECT_NEAR(p.shadowR, c.want.shadowR, 2e-3f);
        EXPECT_NEAR(p.highBand, c.want.highBand, 1e-4f);
    }
}

std::vector<int32_t> earResponse(const SpatialParams& p, int ear) {
    SpatialState s;
    // The initialiser sets the first sample and leaves the other 79 at zero, which makes an
    // impulse. The state is new on each call, so nothing of an earlier response is mixed in.
    int32_t mono[80] = {10000};
    int32_t left[80] = {}, right[80] = {};
    bw_audio_spatialize_block_s16(s, mono, 80, p, 1.0f, 1.0f, BwResetBlock::Reset, left, right);
    return ear == 0 ? std::vector<int32_t>(left, left + 80) : std::vector<int32_t>(right, right + 80);
}

// A response that is silent throughout gives its size, 80, so it fails the comparisons below and
// does not pass as an early arrival.
int firstNonZero(const std::vector<int32_t>& v) {
    return int(std::find_if(v.begin(), v.end(), [](int32_t x) { return x != 0; }) - v.begin());
}

TEST_F(SpatialFixture, AnImpulseReachesEachEarAfterItsDelay) {
    const SpatialParams ahead = bw_audio_spatial_params(0, 0, -1, 3);
    // Both ears have a base delay of 2 samples even without a difference between them. The left
    // ear's 19.84 below is these 2 plus the 17.84 that a source at the right gives.
    EXPECT_EQ(firstNonZero(earResponse(ahead, 0)), 2);
    EXPECT_EQ(firstNonZero(earResponse(ahead, 1)), 2);
    EXPECT_EQ(earResponse(ahead, 0), earResponse(ahead, 1));

    const SpatialParams right = bw_audio_spatial_params(1, 0, 0, 3);
    EXPECT_EQ(firstNonZero(earResponse(right, 1)), 2);
    // The left ear's delay of 19.84 samples: the 4-point interpolation
    // first touches the impulse two samples early and peaks at the nearest
    // whole sample.
    const std::vector<int32_t> left = earResponse(right, 0);
    EXPECT_EQ(firstNonZero(left), 18);
    EXPECT_EQ(int(std::max_element(left.begin(), left.end()) - left.begin()), 20);
}

TEST_F(SpatialFixture, A200SampleVoiceIsRenderedAs80And80And40WithOneReset) {
    placeVoiceRight(3, 17);
    // Starts a new pass with 200 frames. The slot was noted in the pass before this one and is
    // still recent enough to be used.
    bw_audio_mix_begin(200);
    int32_t mainL[200] = {}, mainR[200] = {};
    int32_t* left = mainL;
    int32_t* right = mainR;
    // On a return of 1 the two pointers have been turned from the main mix to separate buffers.
    // The voice is written there, and bw_audio_voice_spatialize then adds its placed form to the
    // main mix.
    ASSERT_EQ(bw_audio_voice_begin(3, 1, 200, &left, &right), 1);
    ASSERT_NE(left, mainL);
    std::vector<int32_t> mono(200);
    for (int i = 0; i < 200; ++i) {
        left[i] = right[i] = int32_t(3000.0 * std::sin(i * 0.3));
        mono[i] = left[i];
    }
    bw_audio_voice_spatialize(3, 200, mainL, mainR);

    // One state runs through all three chunks and only the first resets it. A reset at 80 or 160
    // would clear the delay and filter memory, and the exact comparison below would fail.
    SpatialState s;
    const SpatialParams p = bw_audio_spatial_params(1, 0, 0, 5);
    int32_t wantL[200] = {}, wantR[200] = {};
    const int chunks[3][2] = {{0, 80}, {80, 80}, {160, 40}};
    for (const auto& c : chunks)
        bw_audio_spatialize_block_s16(s, mono.data() + c[0], c[1], p, 1.0f, 1.0f,
                                      c[0] == 0 ? BwResetBlock::Reset : BwResetBlock::Keep, wantL + c[0], wantR + c[0]);
    EXPECT_TRUE(std::equal(mainL, mainL + 200, wantL));
    EXPECT_TRUE(std::equal(mainR, mainR + 200, wantR));
}

struct BypassCase {
    const char* name;
    uint32_t voice;
    uint32_t frames;
    int passesSinceSlot;
};

TEST_F(SpatialFixture, UnusableVoicesAreMixedAsWithout3D) {
    // The first three cases are one pass old, which is recent enough, so each is refused for its
    // own reason: 0 frames, more than 1024 frames, or a voice number past 63. Only the last fails
    // by age.
    const BypassCase cases[] = {{"no samples", 2, 0, 1},
                                {"more than 1024", 2, 1025, 1},
                                {"voice 64", 64, 80, 1},
                                {"slot 3 passes old", 2, 80, 3}};
    for (const BypassCase& c : cases) {
        SCOPED_TRACE(c.name);
        bw_audio_reset_for_tests();
        placeVoiceRight(c.voice, 9);
        for (int i = 0; i < c.passesSinceSlot; ++i) bw_audio_mix_begin(80);
        int32_t mainL[4] = {}, mainR[4] = {};
        int32_t* left = mainL;
        int32_t* right = mainR;
        // A refusal leaves both pointers on the main mix, so the caller can write the voice there
        // as usual. The spatialize call that follows must then add nothing.
        EXPECT_EQ(bw_audio_voice_begin(c.voice, 0, c.frames, &left, &right), 0);
        EXPECT_EQ(left, mainL);
        EXPECT_EQ(right, mainR);
        bw_audio_voice_spatialize(c.voice, 4, mainL, mainR);
        EXPECT_EQ(mainL[0] | mainL[3] | mainR[0] | mainR[3], 0);
    }
}

TEST_F(SpatialFixture, CentrePanKeepsThePowerOnBothSides) {
    int32_t ls = 300, le = 0, rs = 400, re = 100;
    bw_audio_center_pan(&ls, &le, &rs, &re);
    // Each side gets the root of the mean square, cut to a whole number: sqrt((300^2 + 400^2) / 2)
    // = 353.55 gives 353, and the end values 0 and 100 give 70.71 and so 70.
    EXPECT_EQ(ls, 353);
    EXPECT_EQ(rs, 353);
    EXPECT_EQ(le, 70);
    EXPECT_EQ(re, 70);
}

} // namespace

namespace {

// The audio thread mixes and pushes while the main thread places and ticks
// the queue: the placement table, the counters and the queue target are
// shared (ThreadSanitizer watches this case).
TEST_F(SpatialFixture, TheAudioThreadAndTheTickShareTheirStateSafely) {
    bw_vr_set_backend(pcvr::Backend::Emulated);
    std::thread audio([] {
        int32_t mainL[80] = {}, mainR[80] = {};
        int16_t block[2 * 560] = {};
        for (int pass = 0; pass < 400; ++pass) {
            bw_audio_mix_begin(80);
            bw_audio_voice_set_slot(1, 5);
            int32_t* left = mainL;
            int32_t* right = mainR;
            // The first passes may run before the main thread has published slot 5, so a refusal
            // is normal here and is not checked.
            if (bw_audio_voice_begin(1, 0, 80, &left, &right)) {
                left[0] = right[0] = 1000;
                bw_audio_voice_spatialize(1, 80, mainL, mainR);
            }
            bw_audio_mix_end();
            // Seven passes of 80 frames fill one block of 560. The pushes fall on passes 6, 13, 20
            // and so on, which are even and odd in turn, so the queue is reported empty and filled
            // alternately.
            if (pass % 7 == 6) bw_audio_after_output_push(block, 560, 32000, pass % 2 ? 1120 : 0);
        }
    });
    for (int frame = 0; frame < 200; ++frame) {
        bw_audio_placement_begin(true);
        bw_audio_placement_set(5, float(frame % 40) - 20.0f, 1.0f, -30.0f, 10.0f, false);
        bw_audio_placement_publish();
        bw_audio_queue_tick(true, true);
        (void)bw_audio_queue_target(4);
    }
    audio.join();
    // How far the target was raised depends on how the threads interleave. The one thing certain
    // is that it never falls below the 4 passed in.
    EXPECT_GE(bw_audio_queue_target(4), 4);
    bw_vr_state_reset_for_tests();
}

} // namespace

namespace {

// Passes of a 440 Hz tone on voice 3, placed right, 80 samples each.
void playRightPasses(int passes, int32_t* mainL, int32_t* mainR) {
    for (int pass = 0; pass < passes; ++pass) {
        placeVoiceRight(3, 17);
        int32_t* left = mainL + pass * 80;
        int32_t* right = mainR + pass * 80;
        // The restart flag is set for the first pass only, so the delay and filters carry on
        // across the others. An ASSERT in a helper returns from the helper alone, and the calling
        // test goes on.
        ASSERT_EQ(bw_audio_voice_begin(3, pass == 0, 80, &left, &right), 1);
        for (int i = 0; i < 80; ++i)
            left[i] = right[i] = int32_t(8000.0 * std::sin((pass * 80 + i) * 2.0 * 3.14159265 * 440.0 / 32000.0));
        bw_audio_voice_spatialize(3, 80, mainL + pass * 80, mainR + pass * 80);
    }
}

TEST_F(SpatialFixture, TheOrbitTestsTableHasTheRightEarLouderAndLaterOnTheLeft) {
    constexpr int kPasses = 8;
    int32_t plainL[kPasses * 80] = {}, plainR[kPasses * 80] = {};
    playRightPasses(kPasses, plainL, plainR);
    // The second run has to start from the same state as the first, as the two are compared sample
    // by sample. The follow request comes after the reset, which would clear it.
    bw_audio_reset_for_tests();
    bw_audio_orbit_follow_voice(17);
    int32_t mainL[kPasses * 80] = {}, mainR[kPasses * 80] = {};
    playRightPasses(kPasses, mainL, mainR);
    EXPECT_TRUE(std::equal(std::begin(mainL), std::end(mainL), plainL)) << "measuring changes nothing heard";
    EXPECT_TRUE(std::equal(std::begin(mainR), std::end(mainR), plainR));

    // The request prints nothing by itself; the table comes out when a mix pass begins. Two passes
    // follow so that a second copy of the table would show up.
    bw_audio_orbit_request_result();
    testing::internal::CaptureStdout();
    bw_audio_mix_begin(80);
    bw_audio_mix_begin(80);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(out.find("[VR audio] orbit result: per-ear level against the original centred mix, and the ITD\n"
                       "[VR audio]   az(deg) gainL  gainR   ILD |  ITD meas  model (ms)  n\n"),
              0u)
        << out;
    double az = 0, gainL = 0, gainR = 0, ild = 0, itd = 0, model = 0;
    unsigned long long n = 0;
    // The search begins past the start of the heading, and the four spaces after the tag match a
    // row of numbers, since the column titles have only three.
    const size_t row = out.find("[VR audio]    ", 80);
    ASSERT_NE(row, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + row, "[VR audio]   %lf %lf %lf %lf | %lf %lf %llu", &az, &gainL, &gainR, &ild,
                          &itd, &model, &n),
              7)
        << out;
    EXPECT_NEAR(az, 90.0, 0.01);
    EXPECT_GT(ild, 3.0);
    EXPECT_NEAR(ild, gainR - gainL, 0.11);
    EXPECT_NEAR(model, 17.84 * 1000.0 / 32000.0, 0.005);
    // The delay the correlation finds reads as the model's, the left ear
    // later; at 440 Hz the ears' head-shadow filters add a little phase.
    EXPECT_GT(itd, model - 0.02) << out;
    EXPECT_LT(itd, model + 0.15) << out;
    EXPECT_EQ(n, uint64_t(kPasses * 80));
    EXPECT_EQ(out.find("orbit result", 20), std::string::npos) << "printed once";
}

TEST_F(SpatialFixture, TheDistanceTestsLevelsArePerSoundAndStep) {
    // Results are looked up by place in this list and not by slot: slot 17, which the helper
    // plays, is sound 1, and slot 4 is sound 0, which never plays.
    const int32_t followed[] = {4, 17};
    bw_audio_distance_follow_voices(followed, 2);
    bw_audio_distance_set_step(2);
    int32_t mainL[3 * 80] = {}, mainR[3 * 80] = {};
    playRightPasses(3, mainL, mainR);
    double peak = 0, mean = 0, left = 0, right = 0;
    uint64_t samples = 0;
    ASSERT_TRUE(bw_audio_distance_measurement(1, 2, &peak, &mean, &left, &right, &samples));
    EXPECT_EQ(samples, 240u);
    // An 8000 sine: a mean energy of 8000^2 / 2 against 16-bit full scale.
    EXPECT_NEAR(mean, 10.0 * std::log10(32e6 / 1073741824.0), 0.2);
    EXPECT_GE(peak, mean);
    EXPECT_GT(right, left);
    // In turn: a followed sound that was not played, a step that was not set, a sound number
    // beyond the list, and a step number out of range.
    const struct { unsigned sound, step; } none[] = {{0, 2}, {1, 1}, {4, 2}, {1, 16}};
    for (const auto& c : none) {
        EXPECT_FALSE(bw_audio_distance_measurement(c.sound, c.step, &peak, &mean, &left, &right, &samples))
            << c.sound << " " << c.step;
    }
    EXPECT_FALSE(bw_audio_distance_measurement(0, 2, &peak, &mean, &left, &right, &samples));
    // A failed lookup still writes its results, -200 dB and no samples, so the figures of the good
    // lookup above do not linger.
    EXPECT_EQ(mean, -200.0);
    EXPECT_EQ(samples, 0u);
}

} // namespace
