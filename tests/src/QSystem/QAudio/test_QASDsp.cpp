// The DSP voice records' operations, wave set-up, the effect send as the
// host reads it, and the effect lines.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/src/QSystem/QAudio/audio_system_fixture.h"

namespace {

using QASDsp::TChannel;

// A local TChannel holds indeterminate values, so the zeroing makes fields that an operation
// leaves alone read as 0.
TChannel freshVoice() {
    TChannel v;
    std::memset(&v, 0, sizeof v);
    return v;
}

TEST(QASDspRecord, StoresAsTheOperationsWriteThem) {
    TChannel v = freshVoice();
    v.setPitch(0x9000);
    EXPECT_EQ(v.pitch, 0x7fff);
    v.setPitch(0x1234);
    EXPECT_EQ(v.pitch, 0x1234);

    struct FilterCase {
        uint16_t value;
        uint16_t stored;
    };
    // Some bit combinations are reduced when stored: 0x3f keeps 0x20, 0x10 and 0x04, and 0x1f
    // keeps 0x10 and 0x08, while 0x25 and 0x05 pass unchanged.
    for (const FilterCase c :
         {FilterCase{0x3f, 0x34}, FilterCase{0x1f, 0x18}, FilterCase{0x25, 0x25}, FilterCase{0x05, 0x05}}) {
        v.setFilterMode(c.value);
        EXPECT_EQ(v.filter_switch, c.stored) << std::hex << c.value;
    }

    v.setMixVolumeNow(2, 900);
    v.setMixControl(2, 5);
    v.requestStop();
    v.setMixVolume(2, 100); // a stopping voice keeps its fade
    EXPECT_EQ(v.mix[2].target, 900);
    EXPECT_EQ(v.mix[2].control_high, 5);
    v.end_request = 0;
    // With the stop request cleared the same call takes effect: it sets the target, clears the
    // high control half and leaves 5 in the low one.
    v.setMixVolume(2, 100);
    EXPECT_EQ(v.mix[2].target, 100);
    EXPECT_EQ(v.mix[2].control_high, 0);
    EXPECT_EQ(v.mix[2].control_low, 5);

    // Bus 3 is stored as 0x0D00 + 3 × 0x40; the effect line test below shows bus 0 as 0x0D00.
    v.setMixBus(0, 3);
    EXPECT_EQ(v.mix[0].bus_id, 0x0DC0);
}

TEST(QASDspRecord, StartAndResetClearTheirFields) {
    TChannel v = freshVoice();
    // Filled with a non-zero pattern so that the zero at index 55 can only come from start().
    std::memset(v.start_cleared, 0xAB, sizeof v.start_cleared);
    v.constant_value = 9;
    v.mix_counter = 4;
    v.start();
    EXPECT_EQ(v.enabled, 1);
    EXPECT_EQ(v.start_request, 1);
    EXPECT_EQ(v.constant_value, 0);
    EXPECT_EQ(v.mix_counter, 0u);
    EXPECT_EQ(v.start_cleared[55], 0);
    v.position = 77;
    v.fir[3] = 4;
    v.resetForStart();
    // resetForStart also clears enabled, so it has to come before start() on a voice that is to
    // play.
    EXPECT_EQ(v.enabled, 0);
    EXPECT_EQ(v.position, 0u);
    EXPECT_EQ(v.fir[0], 0x7fff);
    EXPECT_EQ(v.fir[3], 0);
    EXPECT_EQ(v.iir[0], 0x7fff);
}

// The effect send of 64 is unity where the host applies it: the library
// writes send x 256 | send x 2, the host scales the high byte by 512/32768.
TEST(QASDspRecord, AnEffectSendOfSixtyFourIsUnityForTheHost) {
    TChannel v = freshVoice();
    v.setDspPan(0x4000, 64, 10, 64);
    EXPECT_EQ(v.effect, 0x4080);
    EXPECT_EQ(QASDsp::effect_send(v) * 512, 32768);
    EXPECT_EQ(v.vol_pan, (64 << 8) | 10);
    EXPECT_EQ(v.vol_pan_mode, 1);
    v.setDspPan(0x4000, 64, 10, 200); // the OR reaches the high byte
    // 200 × 256 is 0xC800 and 400 is 0x0190; together they give 0xC990, so the high byte is 201,
    // not 200.
    EXPECT_EQ(v.effect, uint16_t((200 * 256) | 400));
}

QASWaveInfo adpcmWave(bool looped) {
    QASWaveInfo w{};
    w.format = 0;
    w.sampleCount = 3200;
    w.loopFlag = looped ? 1 : 0;
    w.loopStart = 1600;
    w.loopEnd = 3200;
    w.loopHist1 = 11;
    w.loopHist2 = -12;
    return w;
}

TEST(QASDspRecord, WaveSetUpKeepsTheBaseAndStartsAtTheOffset) {
    // An offset such as 40 is used as given, even in the middle of a 16-sample block. Two cases
    // differ: 1 on a looped wave means the loop start, 1600, and 5000, past the 3200 samples,
    // falls back to 0. Offset 100 is kept although it lies before the loop start.
    struct Case {
        const char* name;
        bool looped;
        uint32_t offset;
        uint32_t position;
    };
    for (const Case c :
         {Case{"no offset", false, 0, 0}, Case{"offset 40", false, 40, 40}, Case{"offset 1 on a loop", true, 1, 1600},
          Case{"past the end", false, 5000, 0}, Case{"inside a loop", true, 100, 100}}) {
        TChannel v = freshVoice();
        std::memset(v.wave_cleared, 0xCD, sizeof v.wave_cleared);
        v.setWave(adpcmWave(c.looped), 0x8000, c.offset);
        EXPECT_EQ(v.base, 0x8000u) << c.name;
        EXPECT_EQ(v.position, c.position) << c.name;
        EXPECT_EQ(v.format, 9) << c.name;
        EXPECT_EQ(v.samples_per_block, 16) << c.name;
        EXPECT_EQ(v.end, 3200u) << c.name;
        EXPECT_EQ(v.loop, c.looped ? 1 : 0) << c.name;
        if (c.looped) {
            EXPECT_EQ(v.loop_start, 1600u) << c.name;
            EXPECT_EQ(v.loop_history1, 11) << c.name;
        }
        EXPECT_EQ(v.wave_cleared[31], 0) << c.name;
    }
    TChannel none = freshVoice();
    QASWaveInfo silent{};
    silent.format = 5;
    silent.sampleCount = 10;
    none.setWave(silent, 0x40, 3);
    EXPECT_EQ(none.format, 1);
    EXPECT_EQ(none.sample_count, 0u); // formats without data stop after the base
}

TEST(QASDspTables, TheInterpolationPhasesMirrorAndTheCoefficientsStart) {
    const int16_t* t = QASDsp::interpolationTable();
    EXPECT_EQ(t[0], 3129);
    EXPECT_EQ(t[1], 26285);
    EXPECT_EQ(t[31 * 4 + 1], 16970);
    EXPECT_EQ(t[63 * 4 + 0], -33);
    EXPECT_EQ(t[63 * 4 + 3], 3129);
    // The table reads the same from either end: phase p, tap k equals phase 63 - p, tap 3 - k. So
    // the 16970 at index 125 also stands at 32 × 4 + 2 = 130.
    for (int p = 0; p < 64; ++p)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t[p * 4 + k], t[(63 - p) * 4 + 3 - k]);
    EXPECT_EQ(QASDsp::kAdpcmCoefficients[8], 4096);
    EXPECT_EQ(QASDsp::kAdpcmCoefficients[9], -2048);
}

TEST(QASDspEffectLine, ALineIsOnOnlyWithABuffer) {
    qastest::AudioKernel k;
    QASDsp::setup();
    QASDsp::TEffectConfig config{};
    config.enable = 1;
    config.busA = 0;
    config.busB = 11;
    config.volumeA = 0x3000;
    config.length = 2;
    config.taps[0] = 0x7fff;
    // A null buffer is no error, but it overrides enable in the configuration. Bus 11 is stored as
    // 0, which differs from bus 0's 0x0D00.
    ASSERT_TRUE(QASDsp::setEffectLine(1, nullptr, &config));
    EXPECT_EQ(QASDsp::getEffectLine(1)->enable, 0);
    EXPECT_EQ(QASDsp::getEffectLine(1)->busA, 0x0D00);
    EXPECT_EQ(QASDsp::getEffectLine(1)->busB, 0);
    int16_t buffer[160];
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_TRUE(QASDsp::setEffectLine(1, buffer, &config));
    EXPECT_EQ(QASDsp::getEffectLine(1)->enable, 1);
    EXPECT_EQ(buffer[159], 0); // length x 160 bytes cleared
    // A null configuration switches the line off, here also before the local buffer it was given
    // goes out of scope.
    ASSERT_TRUE(QASDsp::setEffectLine(1, nullptr, nullptr));
    EXPECT_EQ(QASDsp::getEffectLine(1)->enable, 0);
}

} // namespace
