// The microphone's costs on the capture thread and the parrot's on the main
// thread: a 16 ms block of 768 samples at 48 kHz through the resampler, the
// whistle detector and the voice analysis (a voiced signal, so that the
// correlations run); the resampler's four-wide sum against the same filter
// with one running sum; the pitch shift of a 1.5 s phrase.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pc_port/vr_audio/mic_input.h"
#include "pc_port/vr_audio/mic_state.h"
#include "pc_port/vr_audio/mic_voice.h"
#include "pc_port/vr_audio/parrot.h"
#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/mic_signals.h"

namespace {

double g_benchClock = 10.0;
double benchClock() { return g_benchClock; }

constexpr int kBlock = 768;

void BM_MicChainPerCaptureBlock(benchmark::State& state) {
    bw_audio_set_clock_for_tests(benchClock);
    MicState& m = bw_audio_mic_state();
    m.stopping = true;
    m.wantWhistle = m.wantVoice = true;
    bw_audio_mic_analysis_start(BwMicInput::Device);
    const std::vector<float> voice = zbtest::micPulseVoice(180.0, 0.3, kBlock * 64, 48000.0);
    std::vector<uint8_t> bytes(size_t(kBlock) * 4);
    size_t at = 0;
    const uint64_t hopsBefore = m.hops.load();
    for (auto _ : state) {
        m.tickTime = g_benchClock;
        std::memcpy(bytes.data(), voice.data() + at, bytes.size());
        at = (at + kBlock) % (voice.size() - kBlock);
        bw_audio_capture_callback(nullptr, bytes.data(), int(bytes.size()));
        benchmark::ClobberMemory();
    }
    bw_audio_set_clock_for_tests(nullptr);
    // The blocks the analysis took, by its own count: a callback that dropped
    // its block analysed nothing.
    zbbench::require_work(state, "hops_a_block", double(m.hops.load() - hopsBefore) / double(state.iterations()), 0.25);
}
BENCHMARK(BM_MicChainPerCaptureBlock)->Repetitions(zbbench::repetitions(5));

template <int (*kProcess)(pcvr::audio::Resampler&, const float*, int, float*)>
void resampleBench(benchmark::State& state) {
    pcvr::audio::Resampler r;
    bw_audio_resampler_init(r, 1, 3, 64, 0.9f, 7.0f);
    const std::vector<float> in = zbtest::micNoise(0.5, 4800);
    std::vector<float> out(1700);
    for (auto _ : state) {
        benchmark::DoNotOptimize(kProcess(r, in.data(), int(in.size()), out.data()));
        benchmark::ClobberMemory();
    }
    bw_audio_resampler_free(r);
}
void BM_ResamplerFourWide(benchmark::State& state) { resampleBench<bw_audio_resampler_process>(state); }
void BM_ResamplerOneSum(benchmark::State& state) { resampleBench<bw_audio_resampler_process_scalar>(state); }
BENCHMARK(BM_ResamplerFourWide)->Repetitions(zbbench::repetitions(5));
BENCHMARK(BM_ResamplerOneSum)->Repetitions(zbbench::repetitions(5));

void BM_ParrotPitchShiftOfAPhrase(benchmark::State& state) {
    const std::vector<float> phrase = zbtest::micPulseVoice(150.0, 0.3, 24000 + 480);
    std::vector<float> work;
    for (auto _ : state) {
        work = phrase;
        bw_audio_parrot_pitch_shift(work);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_ParrotPitchShiftOfAPhrase)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"resampler, four-wide against one sum", "BM_ResamplerFourWide", "BM_ResamplerOneSum", 0.5},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"microphone chain per 16 ms capture block", "BM_MicChainPerCaptureBlock", 0.5e-3},
                {"parrot pitch shift of a 1.5 s phrase", "BM_ParrotPitchShiftOfAPhrase", 2e-3},
            };
        });
}
