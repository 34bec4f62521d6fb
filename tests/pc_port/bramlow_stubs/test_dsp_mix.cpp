// The software DSP's mixer: ramps, volume and pan, sends and aux buses,
// releases, planar output and the DSP frames of seven subframes.
#include <cmath>
#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_dsp_internal.h"
#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "tests/pc_port/bramlow_stubs/dsp_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::DspChannels;

constexpr uint32_t kBase = 0x20000;

// The Part's pan gain g(x), and the gains of a volume/pan word.
int32_t g(int x) { return int32_t(std::sin(x * (M_PI / 2) / 127) * 32767); }
// left and right are what each side gets in stereo, the front product plus three quarters of the
// rear one. The other four are the single products, of which the effect send test uses front_left.
struct PanGains {
    int32_t left, right, front_left, front_right, rear_left, rear_right;
};
// Pan sits in the upper byte and surround in the lower, seven bits each; pan 0 is full left and
// surround 0 full front. For 0x007F, g(127) is 32767 and g(0) is 0, so rear_left is 32767 * 32767
// >> 15 = 32766, the front is 0 and left becomes 98298 >> 2 = 24574.
PanGains pan_gains(uint16_t word) {
    const int pan = (word >> 8) & 127, sur = word & 127;
    PanGains p;
    p.front_left = (g(127 - pan) * g(127 - sur)) >> 15;
    p.front_right = (g(pan) * g(127 - sur)) >> 15;
    p.rear_left = (g(127 - pan) * g(sur)) >> 15;
    p.rear_right = (g(sur) * g(pan)) >> 15;
    p.left = p.front_left + ((p.rear_left * 3) >> 2);
    p.right = p.front_right + ((p.rear_right * 3) >> 2);
    return p;
}

// The mixer keeps state outside the fixture, so it is reset before each test. The voices in ch
// belong to the fixture and keep their levels from one mix call to the next.
class MixTest : public ::testing::Test {
protected:
    void SetUp() override { zbtest::reset_dsp(); }
    void TearDown() override { zbtest::close_mixed_device(); }
    // A voice of constant samples: constant mode needs no sample data.
    QASDsp::TChannel& constant_voice(int i, int16_t value) {
        zbtest::start_voice(ch[i], 5, 0, 0);
        ch[i].constant_mode = 1;
        ch[i].constant_value = value;
        return ch[i];
    }
    void mix(uint32_t frames) {
        // Sizes the buffer to two samples a frame and drops the previous call's samples, so the
        // frame numbers given to left and right count from the start of the latest call.
        out.assign(frames * 2, 0);
        pc_dsp_mix(ch.data(), kPcDspChannels, out.data(), frames);
    }
    int16_t left(uint32_t f) const { return out[2 * f]; }
    int16_t right(uint32_t f) const { return out[2 * f + 1]; }
    DspChannels ch;
    std::vector<int16_t> out;
};

// A full level of 0x7FFF counts as a gain of 0x3FFF, reached over 80 frames. At frame 40 the gain
// is 16383 * 40 / 80 = 8191 and the sample 32767 * 8191 >> 15 = 8190; from frame 80 on the sample
// is 16382.
TEST_F(MixTest, MixEntryRampsOverTheFirstBlockOnly) {
    QASDsp::TChannel& c = constant_voice(0, 0x7FFF);
    c.mix[0] = {kPcBusLeft, 0x7FFF, 0, 0, 0};
    mix(160);
    for (uint32_t k : {0u, 1u, 40u, 79u}) {
        const int32_t gain = 0x3FFF * int32_t(k) / 80;
        EXPECT_EQ(left(k), (0x7FFF * gain) >> 15) << "frame " << k;
    }
    EXPECT_EQ(left(80), (0x7FFF * 0x3FFF) >> 15) << "the second block stays at the target";
    EXPECT_EQ(left(159), (0x7FFF * 0x3FFF) >> 15);
    EXPECT_EQ(right(79), 0);
    EXPECT_EQ(c.mix[0].current, 0x7FFF);
}

TEST_F(MixTest, RearEntriesFoldInAtThreeQuarters) {
    QASDsp::TChannel& c = constant_voice(0, 0x4000);
    zbtest::steady_entry(c, 0, kPcBusLeftRear, 0x7FFF);
    zbtest::steady_entry(c, 1, kPcBusRight, 0x7FFF);
    zbtest::steady_entry(c, 2, 0x0FA0, 0x7FFF); // not mixed
    mix(80);
    // The rear gain is 16383 * 3 >> 2 = 12287, which gives 6143 on the left, against 8191 on the
    // right for an entry of the same level.
    EXPECT_EQ(left(10), (0x4000 * ((0x3FFF * 3) >> 2)) >> 15);
    EXPECT_EQ(right(10), (0x4000 * 0x3FFF) >> 15);
}

TEST_F(MixTest, VolumePanGainsFollowTheFormula) {
    const uint16_t words[] = {0x0000, 0x7F00, 0x007F, 0x4000, 0x2010, 0x7F7F};
    for (uint16_t w : words) {
        // Every word gets a reset mixer and new voices, so voice state 0 holds the gains of this
        // word alone.
        zbtest::reset_dsp();
        DspChannels fresh;
        zbtest::start_voice(fresh[0], 5, 0, 0);
        QASDsp::TChannel& c = fresh[0];
        c.constant_mode = 1;
        c.vol_pan_mode = 1;
        c.vol_pan = w;
        // Equal current and target volumes leave nothing to ramp, so the gains at the end of the
        // block are the steady ones. A volume of 0xFFFF scales by 0x7FFF: 32766 becomes 32765.
        c.current_volume = c.target_volume = 0xFFFF;
        std::vector<int16_t> o(160);
        pc_dsp_mix(fresh.data(), kPcDspChannels, o.data(), 80);
        const PanGains p = pan_gains(w);
        EXPECT_EQ(pc_dsp_voice_state(0)->end_gain_left, (p.left * 0x7FFF) >> 15) << std::hex << w;
        EXPECT_EQ(pc_dsp_voice_state(0)->end_gain_right, (p.right * 0x7FFF) >> 15) << std::hex << w;
    }
    // The loop compares the mixer with pan_gains, so these fixed values check the helper itself at
    // the corners.
    EXPECT_EQ(pan_gains(0x0000).left, 32766);
    EXPECT_EQ(pan_gains(0x0000).right, 0);
    EXPECT_EQ(pan_gains(0x7F00).left, 0);
    EXPECT_EQ(pan_gains(0x7F00).right, 32766);
    EXPECT_EQ(pan_gains(0x007F).left, (32766 * 3) >> 2);
}

TEST_F(MixTest, VolumePanReleaseHalvesPerBlock) {
    QASDsp::TChannel& c = constant_voice(0, 1000);
    c.vol_pan_mode = 1;
    c.current_volume = 0x8000;
    c.target_volume = 0x8000;
    c.end_request = 1;
    uint32_t expected = 0x8000;
    int blocks = 0;
    // The bound of 40 blocks turns a release that never ends into a failure instead of a hang.
    // After 15 blocks the volume is 1; the 16th makes it 0 and sets done.
    while (c.done == 0 && blocks < 40) {
        mix(80);
        expected >>= 1;
        ++blocks;
        EXPECT_EQ(c.current_volume, expected) << "block " << blocks;
    }
    EXPECT_EQ(blocks, 16) << "0x8000 halves to 0 in 16 blocks";
    EXPECT_EQ(c.end_mark, 1);
}

// A voice with mix entries has no fade: the block that meets end_request is already silent, and
// the voice does not count as mixed.
TEST_F(MixTest, MixEntryReleaseSilencesAtOnce) {
    QASDsp::TChannel& c = constant_voice(0, 10000);
    zbtest::steady_entry(c, 0, kPcBusLeft, 0x7FFF);
    c.end_request = 1;
    mix(80);
    EXPECT_EQ(c.done, 1);
    EXPECT_EQ(c.end_mark, 1);
    for (uint32_t f = 0; f < 80; ++f) ASSERT_EQ(left(f), 0);
    EXPECT_EQ(pc_dsp_voices_mixed(), 0u);
}

// An impulse sent to aux bus 0, returned to the right channel through a ring
// of `ring` blocks and the tap c7 alone.
std::vector<int16_t> aux_impulse_response(uint32_t ring, uint32_t calls, uint32_t frames) {
    // The reset is done here because one test calls this several times, and ring and filter must
    // start empty each time.
    zbtest::reset_dsp();
    zbtest::put_pcm16(kBase, {0x7FFF, 0, 0, 0});
    DspChannels c;
    zbtest::start_voice(c[0], kPcDspFormatPcm16, kBase, 4);
    zbtest::steady_entry(c[0], 0, kPcBusAux0, 0x7FFF);
    const int16_t taps[8] = {0, 0, 0, 0, 0, 0, 0, 0x7FFF};
    pc_dsp_set_aux_bus(0, 1, ring, kPcBusRight, 0, 0x7FFF, 0, taps);
    std::vector<int16_t> right;
    for (uint32_t i = 0; i < calls; ++i) {
        std::vector<int16_t> o(frames * 2);
        pc_dsp_mix(c.data(), kPcDspChannels, o.data(), frames);
        // Joins the right samples of all calls, so an index in the result is the frame number
        // since the start.
        for (uint32_t f = 0; f < frames; ++f) right.push_back(o[2 * f + 1]);
    }
    return right;
}

TEST_F(MixTest, AuxBusDelaysThroughRingAndFilter) {
    const std::vector<int16_t> r = aux_impulse_response(2, 3, 80);
    const int32_t in = (0x7FFF * 0x3FFF) >> 15; // the send
    const int32_t y = (0x7FFF * in) >> 15;      // c7
    const int32_t back = (y * 0x7FFF) >> 15;    // return level
    // The ring holds 2 * 80 = 160 frames and the filter adds one, so the impulse returns at frame
    // 161. Its level falls from 16382 at the send to 16381 after the filter and 16380 on return;
    // every other frame must be 0.
    for (size_t f = 0; f < r.size(); ++f) ASSERT_EQ(r[f], f == 161 ? back : 0) << "frame " << f;
}

// Buses advance by whole 80-frame blocks. The ring of four blocks is longer than any of these
// calls, so the position cannot have come round to 0.
TEST_F(MixTest, TrailingPartOfACallSkipsTheBuses) {
    aux_impulse_response(4, 1, 100);
    EXPECT_EQ(pc_dsp_state().aux[0].ring_position, 1u) << "a 100-frame call runs one block";
    aux_impulse_response(4, 1, 160);
    EXPECT_EQ(pc_dsp_state().aux[0].ring_position, 2u);
    aux_impulse_response(4, 1, 60);
    EXPECT_EQ(pc_dsp_state().aux[0].ring_position, 0u) << "below 80 frames nothing runs";
}

TEST_F(MixTest, EffectSendFeedsTheBusesByPosition) {
    // Full left, no surround: only the front-left source (bus 2) is not 0.
    QASDsp::TChannel& c = constant_voice(0, 0x4000);
    c.vol_pan_mode = 1;
    c.vol_pan = 0x0000;
    c.current_volume = c.target_volume = 0xFFFF;
    c.effect = 64 << 8; // unity
    const int16_t taps[8] = {0, 0, 0, 0, 0, 0, 0, 0x7FFF};
    // All four buses return to the right, where this full-left voice adds nothing directly. The
    // sum there is therefore the return of the one bus that gets a signal.
    for (uint32_t b = 0; b < 4; ++b) pc_dsp_set_aux_bus(b, 1, 1, kPcBusRight, 0, 0x7FFF, 0, taps);
    mix(80);
    // The first block only fills the one-block ring; its return is heard in this second call.
    mix(80);
    const PanGains p = pan_gains(0);
    // 64 * 512 is 32768, so the effect factor leaves the 32766 of front_left as it is, and the
    // volume makes it 32765.
    const int32_t send = (((p.front_left * 64 * 512) >> 15) * 0x7FFF) >> 15;
    const int32_t in = (send * 0x4000) >> 15;
    const int32_t back = (((0x7FFF * in) >> 15) * 0x7FFF) >> 15;
    EXPECT_EQ(right(0), 0) << "the filter's one frame";
    EXPECT_EQ(right(1), back);

    c.effect = 0;
    // More blocks run before the check so that what the rings and the filter still hold can play
    // out.
    mix(80);
    mix(80);
    mix(80);
    EXPECT_EQ(right(40), 0) << "effect byte 0 sends nothing";
}

TEST_F(MixTest, PlanarOutputPutsTheRightPlaneFirst) {
    QASDsp::TChannel& c = constant_voice(0, 0x4000);
    zbtest::steady_entry(c, 0, kPcBusLeft, 0x7FFF);
    std::vector<int16_t> o(160);
    pc_dsp_mix_planar(ch.data(), kPcDspChannels, o.data(), 80);
    EXPECT_EQ(o[5], 0) << "plane 0: right";
    EXPECT_EQ(o[80 + 5], (0x4000 * 0x3FFF) >> 15) << "plane 1: left";
}

TEST_F(MixTest, OutputLevelScalesAndClamps) {
    QASDsp::TChannel& c = constant_voice(0, 0x7FFF);
    zbtest::steady_entry(c, 0, kPcBusLeft, 0x7FFF);
    zbtest::steady_entry(c, 1, kPcBusLeft, 0x7FFF);
    zbtest::steady_entry(c, 2, kPcBusRight, 0x2000);
    pc_dsp_set_output_level(1.2f);
    mix(80);
    EXPECT_EQ(left(3), 32767) << "clamped";
    // Level 0x2000 is a gain of 0x1000, so acc is 4095, and 1.2 makes it 4913. On the left the two
    // entries add up to 32764, which goes over the limit only through the output level.
    const int64_t acc = (0x7FFF * 0x1000) >> 15;
    EXPECT_EQ(right(3), (acc * int64_t(double(1.2f) * 32768)) >> 15);
}

TEST_F(MixTest, DspFrameRunsSevenSubframesIntoPlanes) {
    if (!zbtest::is_child()) {
        // The frame starts the output; without an audio driver it stays silent.
        zbtest::ChildOptions opt;
        opt.env["SDL_AUDIODRIVER"] = "dsp";
        auto r = zbtest::run_self("MixTest.DspFrameRunsSevenSubframesIntoPlanes", opt);
        EXPECT_TRUE(r.exited_with(0)) << r.out;
        return;
    }
    QASDsp::TChannel& c = constant_voice(0, 0x4000);
    zbtest::steady_entry(c, 0, kPcBusLeft, 0x7FFF);
    // The fill of -1 lets the zeros expected in the right plane prove that it was written. Seven
    // subframes of 80 frames make up the 560 of each plane, and the left one starts at 560.
    std::vector<int16_t> frame(2 * 560, -1);
    EXPECT_EQ(pc_dsp_set_output(ch.data(), frame.data(), 560, 7), 1);
    for (uint32_t i = 0; i < 7; ++i) pc_dsp_run_subframe(i);
    pc_dsp_run_subframe(7); // past the count: ignored
    EXPECT_EQ(frame[0], 0);
    EXPECT_EQ(frame[559], 0);
    EXPECT_EQ(frame[560], (0x4000 * 0x3FFF) >> 15);
    EXPECT_EQ(frame[1119], (0x4000 * 0x3FFF) >> 15);
    EXPECT_EQ(c.mix_counter, 7u);
    EXPECT_EQ(pc_dsp_pitch_unit(), 4096u) << "the output start sets the pitch unit";

    std::vector<int16_t> big(2 * 8400, 7);
    pc_dsp_set_output(ch.data(), big.data(), 8400, 7); // 1200 frames a subframe: too many
    pc_dsp_run_subframe(0);
    // The fill value is still there, so a subframe of refused size writes nothing.
    EXPECT_EQ(big[0], 7);
}

// The gains are read once per process: each case runs in a fresh copy of this
// program (the parent may have read them already).
TEST(MixGains, Child) {
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child of the cases below";
    zbtest::reset_dsp();
    pc_dsp_set_output_level(1.2f);
    // The effect case leaves here, before ZBTEST_FACTOR is read, because its parent does not set
    // that variable.
    if (std::getenv("ZIBBET_FX_GAIN")) {
        EXPECT_NE(aux_impulse_response(2, 3, 80)[161], 0);
        return;
    }
    DspChannels c;
    zbtest::start_voice(c[0], 5, 0, 0);
    c[0].constant_mode = 1;
    c[0].constant_value = 1000;
    zbtest::steady_entry(c[0], 0, kPcBusLeft, 0x7FFF);
    std::vector<int16_t> o(160);
    pc_dsp_mix(c.data(), kPcDspChannels, o.data(), 80);
    const int64_t acc = (1000 * 0x3FFF) >> 15;
    const double factor = std::atof(std::getenv("ZBTEST_FACTOR"));
    // acc is 499, so a factor of 4 gives 1996. The tolerance of one allows for the factor being
    // rounded differently on its way through the mixer.
    EXPECT_NEAR(o[0], double((acc * int64_t(factor * 32768)) >> 15), 1.0);
}

TEST(MixGains, OverallGainIsClampedAndNotANumberIsOne) {
    // Each factor is the gain times the output level of 1.2 that the child sets: 0.5 gives 0.6,
    // while 10 would give 12 and is held at 4. Text that is no number counts as a gain of 1, and a
    // negative gain ends at 0.
    const std::pair<const char*, const char*> cases[] = {
        {"10", "4"}, {"nan", "1.2"}, {"abc", "1.2"}, {"-3", "0"}, {"0.5", "0.6"}};
    for (const auto& [se, factor] : cases) {
        zbtest::ChildOptions opt;
        opt.env["ZIBBET_SE_GAIN"] = se;
        opt.env["ZBTEST_FACTOR"] = factor;
        auto r = zbtest::run_self("MixGains.Child", opt);
        EXPECT_TRUE(r.exited_with(0)) << "ZIBBET_SE_GAIN=" << se << "\n" << r.out;
    }
}

TEST(MixGains, EffectReturnGainNotANumberIsOne) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_FX_GAIN"] = "nan";
    auto r = zbtest::run_self("MixGains.Child", opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out;
}

} // namespace
