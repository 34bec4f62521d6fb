// The software DSP: sample reading and decoding, the fetch window, pitch,
// loops and the end of a voice.
#include <cmath>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "pc_port/bramlow_stubs/audio/pc_dsp_voice.h"
#include "tests/pc_port/bramlow_stubs/dsp_fixture.h"
#include "tests/support/adpcm_encoder.h"

namespace {

using zbtest::DspChannels;

constexpr uint32_t kBase = 0x10000;

// Each value is its index times the step, so a sample read back tells which index it came from.
// The largest used here, 999 * 10 = 9990, fits 16 bits.
std::vector<int16_t> ramp(size_t n, int step = 10) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(i * step);
    return v;
}

// The DSP keeps its voice states and tables outside the channels, so SetUp resets it before each
// test. Output is interleaved: frame i has its left sample at 2 * i and its right one at 2 * i +
// 1.
class DspTest : public ::testing::Test {
protected:
    void SetUp() override { zbtest::reset_dsp(); }
    void mix(uint32_t frames) {
        out.assign(frames * 2, 0);
        pc_dsp_mix(ch.data(), kPcDspChannels, out.data(), frames);
    }
    DspChannels ch;
    std::vector<int16_t> out;
};

TEST_F(DspTest, PitchStepsThePosition) {
    struct Case {
        uint16_t pitch;
        uint32_t frames;
        uint32_t position;
        uint16_t fraction;
    };
    // Pitch 4096 is one sample per output frame, and the fraction counts in 1/65536 of a sample.
    // At pitch 2048, 81 frames advance 40.5 samples: position 40, fraction 0x8000.
    const Case cases[] = {
        {4096, 80, 80, 0}, {0, 80, 80, 0}, {8192, 80, 160, 0}, {2048, 80, 40, 0}, {2048, 81, 40, 0x8000}};
    zbtest::put_pcm16(kBase, ramp(1000));
    for (const Case& c : cases) {
        zbtest::reset_dsp();
        DspChannels fresh;
        zbtest::start_voice(fresh[0], kPcDspFormatPcm16, kBase, 1000);
        fresh[0].pitch = c.pitch;
        std::vector<int16_t> o(c.frames * 2);
        pc_dsp_mix(fresh.data(), kPcDspChannels, o.data(), c.frames);
        EXPECT_EQ(fresh[0].position, c.position) << "pitch " << c.pitch;
        EXPECT_EQ(fresh[0].fraction, c.fraction) << "pitch " << c.pitch;
        // Mixing consumes the start request, so a later call carries on from the written-back
        // position.
        EXPECT_EQ(fresh[0].start_request, 0);
        EXPECT_EQ(fresh[0].mix_counter, 1u);
    }
}

// The window holds the samples at position - 1 to position + 2. At position 0 nothing precedes the
// first sample, so slot 0 is zero. Fraction 0x8000 lies halfway between slots 1 and 2: (100 + 200)
// / 2 = 150.
TEST_F(DspTest, WindowStartsWithZeroBeforeTheFirstSample) {
    zbtest::put_pcm16(kBase, {100, 200, 300, 400});
    zbtest::start_voice(ch[0], kPcDspFormatPcm16, kBase, 4);
    pc_dsp_voice v;
    pc_dsp_voice_start(ch[0], v);
    EXPECT_EQ(pc_dsp_voice_sample(ch[0], v, 0, 0), 100) << "linear interpolation at fraction 0";
    EXPECT_EQ(v.window[0], 0);
    EXPECT_EQ(v.window[1], 100);
    EXPECT_EQ(v.window[2], 200);
    EXPECT_EQ(v.window[3], 300);
    EXPECT_EQ(pc_dsp_voice_sample(ch[0], v, 0, 0x8000), 150);
}

TEST_F(DspTest, LoopReadsTheLoopStartAndWrapsThePosition) {
    zbtest::put_pcm16(kBase, ramp(300, 1));
    QASDsp::TChannel& c = ch[0];
    zbtest::start_voice(c, kPcDspFormatPcm16, kBase, 200);
    c.loop = 1;
    c.loop_start = 100;
    pc_dsp_voice v;
    pc_dsp_voice_start(c, v);
    // The window covers indices 198 to 201. The last two are at or past the end of 200, so they
    // come from 100 and 101; with a ramp step of 1 the values are the indices themselves.
    pc_dsp_voice_sample(c, v, 199, 0);
    EXPECT_EQ(v.window[2], 100) << "index 200 reads sample 100";
    EXPECT_EQ(v.window[3], 101);

    c.pitch = 6144; // a step of 1.5
    uint32_t p = 199, q = 0;
    // 199 + 1.5 = 200.5 passes the end, and the loop length of 100 is taken off, giving 100.5. The
    // fraction survives the wrap, which keeps the pitch steady across the loop.
    EXPECT_TRUE(pc_dsp_voice_advance(c, v, p, q, pc_dsp_voice_step(c)));
    EXPECT_EQ(p, 100u);
    EXPECT_EQ(q, 0x8000u);
}

TEST_F(DspTest, LoopStartNotBelowEndWrapsButReadsZeros) {
    // Memory holds 1000 well past the end at 200, so the zero read at index 200 comes from the
    // loop rule and not from empty memory.
    zbtest::put_pcm16(kBase, std::vector<int16_t>(300, 1000));
    QASDsp::TChannel& c = ch[0];
    zbtest::start_voice(c, kPcDspFormatPcm16, kBase, 200);
    c.loop = 1;
    c.loop_start = 200;
    pc_dsp_voice v;
    pc_dsp_voice_start(c, v);
    pc_dsp_voice_sample(c, v, 199, 0);
    EXPECT_EQ(v.window[1], 1000);
    EXPECT_EQ(v.window[2], 0);
    uint32_t p = 199, q = 0;
    // The voice still counts as looping and goes on, although the wrap does not move it back.
    EXPECT_TRUE(pc_dsp_voice_advance(c, v, p, q, pc_dsp_voice_step(c)));
    EXPECT_EQ(p, 200u) << "moved by loop start - end = 0";
}

TEST_F(DspTest, NonLoopingVoiceEndsOnceAndStaysSilent) {
    // The data continues for 50 samples past the voice's end, so silence from frame 50 on shows
    // that the voice stopped, not that the data ran out.
    zbtest::put_pcm16(kBase, std::vector<int16_t>(100, 8000));
    zbtest::start_voice(ch[0], kPcDspFormatPcm16, kBase, 50);
    zbtest::steady_entry(ch[0], 0, kPcBusLeft, 0x7FFF);
    mix(80);
    EXPECT_EQ(ch[0].done, 1);
    EXPECT_EQ(ch[0].end_mark, 1);
    EXPECT_NE(out[2 * 49], 0) << "the last sample is mixed";
    EXPECT_EQ(out[2 * 50], 0) << "nothing after the end";
    // The second call must skip the voice: its counter stays at 1, and the number of voices mixed
    // falls to 0.
    mix(80);
    EXPECT_EQ(ch[0].mix_counter, 1u) << "a done voice is not processed";
    EXPECT_EQ(pc_dsp_voices_mixed(), 0u);
}

// An end of 0 means no end. Five calls of 560 frames move the position to 2800, far past the 16
// samples stored, without marking the voice done.
TEST_F(DspTest, EndZeroNeverEnds) {
    zbtest::put_pcm16(kBase, std::vector<int16_t>(16, 1));
    zbtest::start_voice(ch[0], kPcDspFormatPcm16, kBase, 0);
    for (int i = 0; i < 5; ++i) mix(560);
    EXPECT_EQ(ch[0].done, 0);
    EXPECT_EQ(ch[0].position, 2800u);
}

TEST_F(DspTest, OtherFormatsPlayTheirConstant) {
    for (uint16_t format : {uint16_t(5), uint16_t(1), uint16_t(0)}) {
        zbtest::reset_dsp();
        DspChannels fresh;
        zbtest::start_voice(fresh[0], format, kBase, 1000);
        fresh[0].constant_value = 1234;
        zbtest::steady_entry(fresh[0], 0, kPcBusLeft, 0x7FFF);
        std::vector<int16_t> o(160);
        pc_dsp_mix(fresh.data(), kPcDspChannels, o.data(), 80);
        // gain 0x3FFF (the level >> 1), output level 1
        EXPECT_EQ(o[0], (1234 * 0x3FFF) >> 15) << "format " << format;
        // 1234 * 0x3FFF >> 15 is 616, the same in the last frame as in the first. The right side
        // stays 0 because the only mix entry feeds the left bus.
        EXPECT_EQ(o[2 * 79], (1234 * 0x3FFF) >> 15);
        EXPECT_EQ(o[1], 0);
    }
}

// An 8-bit sample becomes the high byte of a 16-bit one: 0x40 gives 0x4000, and 0x80, which is
// -128, gives -0x8000.
TEST_F(DspTest, Pcm8IsScaledAndOutsideAramIsSilent) {
    zbtest::put_bytes(kBase, {0x40, 0x80});
    QASDsp::TChannel& c = ch[0];
    zbtest::start_voice(c, kPcDspFormatPcm8, kBase, 2);
    pc_dsp_voice v;
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 0), 0x4000);
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 1), -0x8000);
    c.format = kPcDspFormatPcm16;
    // Only the first byte of this 16-bit sample lies inside auxiliary RAM. A sample that does not
    // fit completely reads as 0.
    c.base = kPcAramSize - 1;
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 0), 0);
}

TEST(Adpcm, HandMadeFramesDecode) {
    // pair 1 (c1 = 2048: repeat the newest), shift 0: codes add up
    auto up = zbtest::adpcm9_frame(0, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    // The header byte has the shift in its high nibble and the pair in its low one; eight bytes
    // with two codes each follow, making 16 samples from 9 bytes.
    EXPECT_EQ(up[0], 0x01);
    EXPECT_EQ(up[1], 0x11);
    int16_t n = 0, o = 0, s[16];
    pc_adpcm_decode_frame(up.data(), kPcAdpcmCoefficients, n, o, s);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s[i], i + 1);
    // pair 0, shift 2: code x 4; high nibble first; -8 is 0x8
    const uint8_t bytes[9] = {0x20, 0x1F, 0x87, 0, 0, 0, 0, 0, 0};
    // The decoder updates the history through its arguments, so it must be cleared before an
    // unrelated frame.
    n = o = 0;
    pc_adpcm_decode_frame(bytes, kPcAdpcmCoefficients, n, o, s);
    EXPECT_EQ(s[0], 4);
    EXPECT_EQ(s[1], -4);
    EXPECT_EQ(s[2], -32);
    EXPECT_EQ(s[3], 28);
    // without a table the prediction is 0
    n = 1000;
    // With the table, pair 1 would repeat the 1000 and give 1001; without one only the code itself
    // remains.
    pc_adpcm_decode_frame(up.data(), nullptr, n, o, s);
    EXPECT_EQ(s[0], 1);
}

TEST_F(DspTest, AdpcmVoiceFollowsTheEncodedSignal) {
    std::vector<int16_t> pcm(320);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(i * 0.05));
    zbtest::AdpcmHistory h;
    zbtest::put_bytes(kBase, zbtest::encode_adpcm9(pcm, h));
    pc_dsp_set_tables(nullptr, kPcAdpcmCoefficients);
    QASDsp::TChannel& c = ch[0];
    zbtest::start_voice(c, kPcDspFormatAdpcm, kBase, 320);
    pc_dsp_voice v;
    pc_dsp_voice_start(c, v);
    int worst = 0;
    // Samples are read in ascending order, so each frame continues from the history the previous
    // one left. The coding is lossy, hence a tolerance of 200 against an amplitude of 8000.
    for (uint32_t s = 0; s < 320; ++s) worst = std::max(worst, std::abs(pc_dsp_read_sample(&c, &v, s) - pcm[s]));
    EXPECT_LT(worst, 200);
}

TEST_F(DspTest, AdpcmStartInTheMiddleTakesTheLoopHistory) {
    // Frames of pair 1 with zero codes repeat the newest history sample.
    std::vector<uint8_t> data;
    for (int f = 0; f < 4; ++f) {
        auto frame = zbtest::adpcm9_frame(0, 1, {});
        data.insert(data.end(), frame.begin(), frame.end());
    }
    zbtest::put_bytes(kBase, data);
    pc_dsp_set_tables(nullptr, kPcAdpcmCoefficients);
    QASDsp::TChannel& c = ch[0];
    zbtest::start_voice(c, kPcDspFormatAdpcm, kBase, 64);
    // The two history values differ, so taking the older one for the newest would show as 500.
    c.loop_history1 = 1000;
    c.loop_history2 = 500;
    pc_dsp_voice v;
    pc_dsp_voice_start(c, v);
    // Sample 37 is in frame 37 / 16 = 2. Frame 1 was never decoded, so there is no running history
    // and the loop history stands in. Frame 3 then follows the cached frame 2 directly.
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 37), 1000) << "frame 2 first: the loop history";
    EXPECT_EQ(v.cached_frame, 2);
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 48), 1000) << "frame 3 continues the predictor";

    // A second voice state is needed because v already holds frame 3; this one shows that frame 0
    // ignores the loop history.
    pc_dsp_voice fresh;
    pc_dsp_voice_start(c, fresh);
    EXPECT_EQ(pc_dsp_read_sample(&c, &fresh, 0), 0) << "frame 0 after a start decodes from zero history";
}

TEST_F(DspTest, AdpcmOutsideAramIsSilentAndKeepsTheCache) {
    QASDsp::TChannel& c = ch[0];
    // A frame takes 9 bytes and only 4 are left, so nothing is decoded and the cached frame stays
    // at -1, meaning none.
    zbtest::start_voice(c, kPcDspFormatAdpcm, kPcAramSize - 4, 64);
    pc_dsp_voice v;
    pc_dsp_voice_start(c, v);
    EXPECT_EQ(pc_dsp_read_sample(&c, &v, 0), 0);
    EXPECT_EQ(v.cached_frame, -1);
}

TEST_F(DspTest, ResamplingTableWeighsTheWindow) {
    // Being static, the table starts as zeros, so the first two weights of each of the 64 rows
    // contribute nothing.
    static int16_t table[64 * 4];
    for (int p = 0; p < 64; ++p) table[4 * p + 2] = 0x4000, table[4 * p + 3] = 0x4000; // mean of p+1, p+2
    pc_dsp_set_tables(table, nullptr);
    zbtest::put_pcm16(kBase, {100, 200, 300, 400});
    zbtest::start_voice(ch[0], kPcDspFormatPcm16, kBase, 4);
    pc_dsp_voice v;
    pc_dsp_voice_start(ch[0], v);
    // At position 1 the window is 100, 200, 300, 400, and the weights give the mean of the last
    // two, 350. Linear interpolation at fraction 0 would return 200, so the result shows that the
    // table is used.
    EXPECT_EQ(pc_dsp_voice_sample(ch[0], v, 1, 0), (300 * 0x4000 + 400 * 0x4000) >> 15);
}

} // namespace
