// The software DSP's output pinned over a busy, varied scene: 64 voices of
// every format, pitch, loop and gain mode, four aux buses, subframes and
// whole-frame calls, the library moving voices between calls. The mixer's fast
// paths must leave every output sample and every written-back field exactly
// as the plain per-sample reading does; the pinned hashes were taken from it.
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_audio_output.h"
#include "tests/pc_port/bramlow_stubs/dsp_fixture.h"
#include "pc_port/bramlow_stubs/audio/pc_adpcm.h"
#include "tests/support/adpcm_encoder.h"
#include "tests/support/dsp_resample_table.h"

namespace {

using zbtest::DspChannels;

constexpr uint32_t kAdpcmBase = 0x40000;
constexpr uint32_t kNoiseBase = 0x80000; // ADPCM of random bytes: saturates often
constexpr uint32_t kPcmBase = 0xC0000;
constexpr uint32_t kSamples = 6000;

struct Fnv {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(const void* data, size_t n) {
        const auto* b = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void value(const T& v) {
        add(&v, sizeof v);
    }
};

std::vector<int16_t> tone(size_t n) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t((i * 7919u) % 30000) - 15000 + int16_t((i / 50) % 2 ? 9000 : -9000);
    return v;
}

uint32_t pick(std::mt19937& rng, uint32_t n) { return uint32_t(rng() % n); }

void place_data(std::mt19937& rng) {
    zbtest::AdpcmHistory h;
    zbtest::put_bytes(kAdpcmBase, zbtest::encode_adpcm9(tone(kSamples), h));
    std::vector<uint8_t> noise(kSamples / 16 * 9);
    for (uint8_t& b : noise) b = uint8_t(rng());
    zbtest::put_bytes(kNoiseBase, noise);
    zbtest::put_pcm16(kPcmBase, tone(kSamples));
}

// One voice with settings drawn from the generator: format, pitch (often
// past four samples a frame), start, end, loop, gain mode and sends.
void draw_voice(QASDsp::TChannel& c, uint32_t i, std::mt19937& rng) {
    std::memset(&c, 0, sizeof c);
    static const uint16_t formats[] = {kPcDspFormatAdpcm, kPcDspFormatAdpcm, kPcDspFormatAdpcm,
                                       kPcDspFormatPcm16, kPcDspFormatPcm8,  5};
    c.format = formats[pick(rng, 6)];
    c.base = c.format == kPcDspFormatAdpcm ? (pick(rng, 3) ? kAdpcmBase : kNoiseBase) : kPcmBase;
    if (i == 63) c.base = kPcAramSize - 64; // runs out of auxiliary RAM
    const uint32_t ends[] = {kSamples, 0, 300, 1000 + pick(rng, 4000), 5};
    c.end = ends[pick(rng, 5)];
    c.loop = pick(rng, 3) != 0;
    c.loop_start = pick(rng, 4) ? pick(rng, c.end ? c.end : 2000) : c.end + 2;
    c.loop_history1 = int16_t(rng());
    c.loop_history2 = int16_t(rng());
    const uint16_t pitches[] = {4096, 0, 8192, 2048, uint16_t(pick(rng, 20000)), uint16_t(pick(rng, 65536)), 6000};
    c.pitch = pitches[pick(rng, 7)];
    c.position = pick(rng, 2) ? pick(rng, 3000) : 37;
    c.fraction = uint16_t(rng());
    c.constant_mode = pick(rng, 12) == 0;
    c.constant_value = int16_t(rng());
    c.vol_pan_mode = pick(rng, 3) == 0;
    c.vol_pan = uint16_t(rng() & 0x7F7F);
    c.effect = uint16_t(pick(rng, 2) ? rng() & 0xFF00 : 0);
    c.current_volume = uint16_t(rng());
    c.target_volume = uint16_t(rng());
    static const uint16_t buses[] = {kPcBusLeft, kPcBusRight, kPcBusLeftRear, kPcBusRightRear, kPcBusAux0,
                                     kPcBusAux1, kPcBusAux2,  kPcBusAux3,     0x1234,          0};
    for (QASDsp::TMixEntry& e : c.mix) {
        e.bus_id = buses[pick(rng, 10)];
        e.current = int16_t(rng());
        e.target = pick(rng, 2) ? e.current : int16_t(rng());
    }
    c.start_request = 1;
    c.enabled = pick(rng, 10) != 0;
}

// What the library does between calls: restarts, releases, moves and retunes
// a few voices.
void disturb(DspChannels& ch, std::mt19937& rng) {
    for (int n = 0; n < 6; ++n) {
        QASDsp::TChannel& c = ch[pick(rng, kPcDspChannels)];
        switch (pick(rng, 6)) {
        case 0: draw_voice(c, 0, rng); break;
        case 1: c.end_request = 1; break;
        case 2: c.position = pick(rng, 5000), c.fraction = uint16_t(rng()); break;
        case 3: c.pitch = uint16_t(pick(rng, 30000)); break;
        case 4: c.target_volume = uint16_t(rng()), c.mix[0].target = int16_t(rng()); break;
        default: c.done = 0, c.enabled = 1; break;
        }
    }
}

void hash_state(Fnv& f, DspChannels& ch) {
    for (uint32_t i = 0; i < kPcDspChannels; ++i) {
        f.add(&ch[i], sizeof(QASDsp::TChannel));
        const pc_dsp_voice& v = *pc_dsp_voice_state(i);
        f.add(v.decoded, sizeof v.decoded);
        f.value(v.cached_frame);
        f.value(v.history_new);
        f.value(v.history_old);
        f.value(v.end_gain_left);
        f.value(v.end_gain_right);
        f.add(v.window, sizeof v.window);
        f.value(v.next_fetch);
    }
}

// Runs the scene; `filter` picks the four-tap resampling table over the
// linear interpolation.
uint64_t run_scene(bool filter) {
    std::mt19937 rng(20240611);
    zbtest::reset_dsp();
    place_data(rng);
    static int16_t table[64 * 4];
    for (int p = 0; p < 64; ++p) {
        const int f = p * 512;
        table[4 * p + 0] = int16_t(-f / 16);
        table[4 * p + 1] = int16_t(32767 - f + f / 8);
        table[4 * p + 2] = int16_t(f);
        table[4 * p + 3] = int16_t(-f / 16 + p * 3);
    }
    pc_dsp_set_tables(filter ? table : nullptr, kPcAdpcmCoefficients);
    pc_dsp_set_pitch_unit(4096);
    // Taps of a small sum, and ones whose sums need more than 32 bits.
    const int16_t soft[8] = {900, -3000, 1200, 4000, 20000, 16000, -7000, 3000};
    const int16_t loud[8] = {9000, -3000, 12000, 4000, 20000, 16000, -7000, 30000};
    for (uint32_t b = 0; b < 4; ++b)
        pc_dsp_set_aux_bus(b, b == 2 ? 0 : 1, 2 + b, b == 1 ? kPcBusLeftRear : kPcBusLeft,
                           b == 3 ? kPcBusRightRear : kPcBusRight, int16_t(0x7FFF - b * 5000), int16_t(0x6000 + b),
                           b == 1 ? loud : soft);
    DspChannels ch;
    for (uint32_t i = 0; i < kPcDspChannels; ++i) draw_voice(ch[i], i, rng);

    Fnv f;
    std::vector<int16_t> planar(2 * 560), stereo(2 * 560);
    for (int round = 0; round < 12; ++round) {
        if (round % 4 == 3) {
            pc_dsp_mix(ch.data(), kPcDspChannels, stereo.data(), 100);
            f.add(stereo.data(), 200 * sizeof(int16_t));
            pc_dsp_mix_frame(ch.data(), planar.data(), 560);
        } else {
            pc_dsp_set_output(ch.data(), planar.data(), 560, 7);
            for (uint32_t s = 0; s < 7; ++s) pc_dsp_run_subframe(s);
        }
        f.add(planar.data(), planar.size() * sizeof(int16_t));
        hash_state(f, ch);
        disturb(ch, rng);
    }
    zbtest::close_mixed_device();
    return f.h;
}

// The busy game-like frame the DSP's benchmark times: 64 looping ADPCM voices,
// each at its own resampling pitch and start, steady gains on both sides,
// their rear folds and one aux send each, four buses on. `level` and
// `spread` set the gains; a `sixth` entry to the left makes its sum leave 16
// bits when they are loud.
uint64_t run_steady_scene(int16_t level, int16_t spread, uint16_t sixth) {
    zbtest::reset_dsp();
    std::vector<int16_t> wave(kSamples);
    for (uint32_t i = 0; i < kSamples; ++i)
        wave[i] = int16_t(9000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.031 * 3.1));
    zbtest::AdpcmHistory h;
    zbtest::put_bytes(kAdpcmBase, zbtest::encode_adpcm9(wave, h));
    static int16_t table[64 * 4];
    zbtest::fill_resample_table(table);
    pc_dsp_set_tables(table, kPcAdpcmCoefficients);
    const int16_t taps[8] = {1000, 2000, 3000, 4000, 4000, 3000, 2000, 1000};
    for (uint32_t b = 0; b < 4; ++b) pc_dsp_set_aux_bus(b, 1, 4 + b, kPcBusLeft, kPcBusRight, 0x3000, 0x3000, taps);
    DspChannels ch;
    for (uint32_t i = 0; i < kPcDspChannels; ++i) {
        QASDsp::TChannel& c = ch[i];
        zbtest::start_voice(c, kPcDspFormatAdpcm, kAdpcmBase, kSamples);
        c.loop = 1;
        c.loop_start = 1600;
        c.pitch = uint16_t(3000 + i * 37);
        c.position = (i * 997) % kSamples;
        const uint16_t ids[6] = {
            kPcBusLeft, kPcBusRight, kPcBusLeftRear, kPcBusRightRear, uint16_t(kPcBusAux0 + 0x60 * (i % 4)), sixth};
        for (int e = 0; e < 6; ++e) zbtest::steady_entry(c, e, ids[e], int16_t(level + int32_t(i) * spread));
    }
    Fnv f;
    std::vector<int16_t> planar(2 * 560);
    for (int round = 0; round < 8; ++round) {
        pc_dsp_set_output(ch.data(), planar.data(), 560, 7);
        for (uint32_t s = 0; s < 7; ++s) pc_dsp_run_subframe(s);
        f.add(planar.data(), planar.size() * sizeof(int16_t));
        hash_state(f, ch);
    }
    zbtest::close_mixed_device();
    return f.h;
}

// Each row's hash was taken from the mixer that added a block into each of
// its destinations in a pass of its own and copied every frame decoded ahead
// through the voice's frame.
TEST(DspGolden, SteadyScenesMatchThePerSampleReading) {
    struct Row {
        int16_t level, spread;
        uint16_t sixth;
        uint64_t hash;
        const char* why;
    } rows[] = {
        {0x2000, 50, 0, 0x370f79fcf68bdaf6ull, "the benchmark's gains: every steady gain fits 16 bits"},
        {0x7000, 40, kPcBusLeft, 0xd7905509215ce55aull, "loud: the left sum leaves 16 bits, outputs clamp"},
        {-0x6000, -30, 0, 0xf987fa4968d86e92ull, "negative gains"},
    };
    for (const Row& r : rows) EXPECT_EQ(run_steady_scene(r.level, r.spread, r.sixth), r.hash) << r.why;
}

// Frames decoded side by side equal frames decoded one at a time: random
// bytes (every shift, pair and saturation), random histories, every lane
// count, with and without coefficients.
TEST(DspGolden, SideBySideDecodingMatchesSingleFrames) {
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        const uint32_t lanes = 1 + round % kPcAdpcmLanes;
        const int16_t* coefficients = round % 5 == 4 ? nullptr : kPcAdpcmCoefficients;
        uint8_t bytes[kPcAdpcmLanes][9];
        int16_t side[kPcAdpcmLanes][16], single[16];
        PcAdpcmJob jobs[kPcAdpcmLanes];
        for (uint32_t l = 0; l < lanes; ++l) {
            for (uint8_t& b : bytes[l]) b = uint8_t(rng());
            jobs[l] = PcAdpcmJob{bytes[l], int16_t(rng()), int16_t(rng()), side[l]};
        }
        PcAdpcmJob before[kPcAdpcmLanes];
        std::memcpy(before, jobs, sizeof jobs);
        pc_adpcm_decode_lanes(jobs, lanes, coefficients);
        for (uint32_t l = 0; l < lanes; ++l) {
            int16_t newest = before[l].newest, older = before[l].older;
            pc_adpcm_decode_frame(bytes[l], coefficients, newest, older, single);
            ASSERT_EQ(0, std::memcmp(single, side[l], sizeof single)) << "round " << round << " lane " << l;
            ASSERT_EQ(newest, jobs[l].newest);
            ASSERT_EQ(older, jobs[l].older);
        }
    }
}

TEST(DspGolden, FilteredSceneMatchesThePerSampleReading) { EXPECT_EQ(run_scene(true), 0xed18ca2d63c841e1ull); }

TEST(DspGolden, LinearSceneMatchesThePerSampleReading) { EXPECT_EQ(run_scene(false), 0xfe84bb6e42befd37ull); }

} // namespace
