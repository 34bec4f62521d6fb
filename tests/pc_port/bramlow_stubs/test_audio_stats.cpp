// The audio diagnostics: drop counters and voice measurements, level taps,
// the five-second summary and the bus statistics. The switches are read once
// per process, so each setting runs in a fresh copy of this program.
#include <cstdlib>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/audio/pc_audio_stats.h"
#include "tests/pc_port/bramlow_stubs/dsp_fixture.h"
#include "tests/support/child_process.h"

namespace {

using zbtest::DspChannels;

// Feeds the drop counters, level taps and bus statistics known input, then compares totals and
// printed text. A parent test starts this same program again through run_child with one test name
// and a chosen environment, and failed expectations in the child reach the parent as a nonzero
// exit. Where the result is text, the parent searches the child's stderr once it has ended. Totals
// run on through a child's life, so the numbers expected in one body depend on the order of its
// steps.
constexpr uint32_t kBase = 0x30000;

// The exit check is nonfatal, so the result is returned even after a failure and the caller can
// still inspect r.err.
zbtest::ChildResult run_child(const std::string& test, std::map<std::string, std::string> env) {
    zbtest::ChildOptions opt;
    opt.env = std::move(env);
    auto r = zbtest::run_self(test, opt);
    EXPECT_TRUE(r.exited_with(0)) << test << "\n" << r.out << r.err;
    return r;
}

// GTEST_SKIP returns from the enclosing function, so this must stand directly in a test body.
#define CHILD_ONLY() \
    if (!zbtest::is_child()) GTEST_SKIP() << "runs in a child"

// Mixes `frames` in calls of at most 80.
void mix_frames(DspChannels& ch, uint32_t frames) {
    // Room for 80 stereo frames, the largest call made here. A remainder gets a shorter call: 1000
    // frames become twelve calls of 80 and one of 40.
    std::vector<int16_t> out(160);
    for (uint32_t at = 0; at < frames; at += 80)
        pc_dsp_mix(ch.data(), kPcDspChannels, out.data(), std::min(80u, frames - at));
}

uint32_t total(uint32_t cause) { return pc_audio_drop_total(cause); }

TEST(AudioDrops, OffCountsNothing) {
    // One body plays both roles. The parent starts it with the switch at 0 and again with it
    // unset, then returns; without this test each child would start further children.
    if (!zbtest::is_child()) {
        run_child("AudioDrops.OffCountsNothing", {{"ZIBBET_AUDIO_DROPS", "0"}});
        zbtest::ChildOptions opt;
        opt.unset_env = {"ZIBBET_AUDIO_DROPS"};
        EXPECT_TRUE(zbtest::run_self("AudioDrops.OffCountsNothing", opt).exited_with(0));
        return;
    }
    EXPECT_FALSE(pc_audio_drops_enabled());
    pc_audio_count_drop(3);
    pc_audio_stats_tick();
    EXPECT_EQ(total(3), 0u);
}

TEST(AudioDrops, VoiceMeasurementsChild) {
    CHILD_ONLY();
    ASSERT_TRUE(pc_audio_drops_enabled());
    zbtest::reset_dsp();
    zbtest::put_pcm16(kBase, std::vector<int16_t>(2000, 5000));

    // 1000 frames, then the sample ends: short, by its end.
    DspChannels a;
    zbtest::start_voice(a[0], kPcDspFormatPcm16, kBase, 1000);
    zbtest::steady_entry(a[0], 0, kPcBusLeft, 0x7FFF);
    // Thirteen full calls run 40 frames past the 1000-frame sample, so the mixer meets its end.
    mix_frames(a, 1040);
    EXPECT_EQ(total(kDropVoiceStarted), 1u);
    EXPECT_EQ(total(kDropVoiceShort), 1u);
    EXPECT_EQ(total(kDropShortSampleEnd), 1u);
    EXPECT_EQ(total(kDropVoiceInaudible), 0u);

    // 1000 frames, then the game releases it.
    DspChannels b;
    zbtest::start_voice(b[1], kPcDspFormatPcm16, kBase, 0);
    zbtest::steady_entry(b[1], 0, kPcBusLeft, 0x7FFF);
    mix_frames(b, 1000);
    // Set between two mixes, so the mixer needs the further 80 frames to act on it. Voice a is
    // still in the totals: two short voices, but one stopped by the game.
    b[1].end_request = 1;
    mix_frames(b, 80);
    EXPECT_EQ(total(kDropVoiceShort), 2u);
    EXPECT_EQ(total(kDropShortGameStopped), 1u);

    // Silent from the start: inaudible, the game's own volume.
    DspChannels c;
    // No steady_entry follows, so the voice has no bus level of its own and ends unheard within
    // the 160 frames.
    zbtest::start_voice(c[2], kPcDspFormatPcm16, kBase, 100);
    mix_frames(c, 160);
    EXPECT_EQ(total(kDropVoiceInaudible), 1u);
    EXPECT_EQ(total(kDropInaudibleGameVolume), 1u);

    // A long voice switched off by the library: not short.
    DspChannels d;
    zbtest::start_voice(d[3], kPcDspFormatPcm16, kBase, 0);
    zbtest::steady_entry(d[3], 0, kPcBusRight, 0x7FFF);
    mix_frames(d, 1600);
    d[3].enabled = 0;
    mix_frames(d, 80);
    EXPECT_EQ(total(kDropVoiceShort), 3u) << "the silent voice was short as well; this one is not";
    EXPECT_EQ(total(kDropShortChannelOff), 0u);

    // Sample data outside auxiliary RAM.
    QASDsp::TChannel far{};
    far.format = kPcDspFormatAdpcm;
    // Four bytes before the end of auxiliary RAM, so decoding even sample 0 runs past it. The read
    // must yield 0 and be counted once.
    far.base = kPcAramSize - 4;
    pc_dsp_voice v;
    EXPECT_EQ(pc_dsp_read_sample(&far, &v, 0), 0);
    EXPECT_EQ(total(kDropOutsideAram), 1u);

    // Cause 24 still reads 0 after being counted, and 100 must return without harm, since the
    // child has to exit with 0.
    pc_audio_count_drop(24);
    pc_audio_count_drop(100);
    EXPECT_EQ(total(24), 0u);
}
TEST(AudioDrops, VoiceMeasurements) { run_child("AudioDrops.VoiceMeasurementsChild", {{"ZIBBET_AUDIO_DROPS", "yes"}}); }

TEST(AudioDrops, SummaryChild) {
    CHILD_ONLY();
    pc_audio_count_drop(kDropSeRequested);
    // The same cause and wave twice: the summary counts sin-banco=2 but lists wave 77 once.
    pc_audio_count_wave_drop(5, 77);
    pc_audio_count_wave_drop(5, 77);
    pc_audio_count_wave_drop(11, 3);
    const int16_t loud[4] = {32767, -16384, 100, -100};
    // Two stereo frames. The 32767 sample gives both the peak, which rounds to -0.0 dBFS, and the
    // one SATURA count.
    pc_audio_level_add_block(kTapFinal, loud, 2);
    pc_audio_level_add(kTapMusic2D, 2.0 * 1995 * 1000 * 1000, 1000, 1995, 0);
    // With the call above this makes 1995 calls, seven for each of the 285 ticks, which the
    // summary shows as voces~1.0.
    for (int i = 1; i < 1995; ++i) pc_audio_level_add(kTapMusic2D, 0, 0, 1, 0);
    // 16384 / 32768 is the 0.50 expected as gananciaMax.
    pc_audio_level_gain(kTapMusic2D, 16384);
    for (int i = 0; i < 285; ++i) pc_audio_stats_tick(); // the 285th prints
    pc_audio_stats_print_summary();                      // nothing new: windows are empty now
    pc_audio_count_wave_drop(5, 91);                     // after the last five seconds
    pc_audio_stats_print_final();
    pc_audio_stats_print_final(); // told once
}
TEST(AudioDrops, Summary) {
    auto r = run_child("AudioDrops.SummaryChild", {{"ZIBBET_AUDIO_DROPS", "1"}});
    const std::string& e = r.err;
    const size_t first = e.find("[audio-drops] 5s:");
    ASSERT_NE(first, std::string::npos) << e;
    const std::string line = e.substr(first, e.find('\n', first) - first);
    EXPECT_EQ(line,
              "[audio-drops] 5s: se-pedidos=1 sin-banco=2 onda-no-cargada=1 | total: se-pedidos=1 sin-banco=2 "
              "onda-no-cargada=1 | ondas: sin-banco:77 onda-no-cargada:3");
    EXPECT_NE(e.find("[audio-levels] 5s (dBFS): efectos3D=silencio; musica/2D rms="), std::string::npos) << e;
    EXPECT_NE(e.find("voces~1.0 gananciaMax=0.50;"), std::string::npos) << e;
    EXPECT_NE(e.find("salidaDSP=silencio; stream=silencio; final rms="), std::string::npos) << e;
    EXPECT_NE(e.find("pico=-0.0 SATURA=1;\n"), std::string::npos) << e;
    // Printing empties the five-second window but keeps the totals.
    EXPECT_NE(e.find("[audio-drops] 5s: | total: se-pedidos=1"), std::string::npos) << "second summary, empty window";
    EXPECT_NE(e.find("[audio-levels] 5s (dBFS): efectos3D=silencio; musica/2D=silencio; salidaDSP=silencio; "
                     "stream=silencio; final=silencio;\n"),
              std::string::npos)
        << e;
    // The shutdown's last summary tells what came after the last one.
    const size_t last = e.find("[audio-drops] end:");
    ASSERT_NE(last, std::string::npos) << e;
    EXPECT_EQ(
        e.substr(last, e.find('\n', last) - last),
        "[audio-drops] end: sin-banco=1 | total: se-pedidos=1 sin-banco=3 onda-no-cargada=1 | ondas: sin-banco:77 "
        "onda-no-cargada:3 sin-banco:91");
    EXPECT_EQ(e.find("[audio-drops] end:", last + 1), std::string::npos) << "told once";
}

TEST(AudioBusStats, EveryFourHundredCallsChild) {
    CHILD_ONLY();
    zbtest::reset_dsp();
    DspChannels ch;
    zbtest::start_voice(ch[0], 5, 0, 0);
    ch[0].constant_mode = 1;
    zbtest::steady_entry(ch[0], 0, kPcBusLeft, 0x7FFF);
    // An address that is no known bus is reported under ffff, and the level -100 as its magnitude,
    // 100.
    zbtest::steady_entry(ch[0], 1, 0x1234, -100);
    zbtest::start_voice(ch[1], 5, 0, 0);
    ch[1].vol_pan_mode = 1;
    ch[1].vol_pan = 0x4040; // surround bucket 2
    ch[1].target_volume = 1000;
    ch[1].effect = 10 << 8;
    std::vector<int16_t> out(160);
    for (int i = 0; i < 400; ++i) pc_dsp_mix(ch.data(), kPcDspChannels, out.data(), 80);
}
TEST(AudioBusStats, EveryFourHundredCalls) {
    auto r = run_child("AudioBusStats.EveryFourHundredCallsChild", {{"ZIBBET_AUDIO_BUSLOG", "1"}});
    // Both voices play in all 400 calls, hence voices/frame=2.0; one of them is in vol_pan mode,
    // hence auto=1.0. The effect 10 << 8 prints as fx=10.
    EXPECT_NE(r.err.find("[PC DSP bus] voices/frame=2.0 auto=1.0 autoLvl=1000 fx=10 surr=[0 0 400 0] 0d00:400/32767 "
                         "ffff:400/100\n"),
              std::string::npos)
        << r.err;
}

} // namespace
