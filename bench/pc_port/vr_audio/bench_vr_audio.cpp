// 3D Sound's kernel: one output block of 560 samples (7 passes of 80, 17.5
// ms at 32000 Hz) for 16 and 64 voices, each placed somewhere else round the
// head. Its peer is the plain stereo mix of the same voices (a gain per ear
// ramped over each pass), which is what the mixer does without 3D Sound.
// 64 voices must take at most 5 % of a core: 0.875 ms a block. The output
// push hook runs for every block inside the host's output mutex: at most 20
// us.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pc_port/vr_audio/vr_audio.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kBenchPass = 80;
constexpr int kBenchPasses = 7;
constexpr int kBenchBlock = kBenchPass * kBenchPasses;

struct BenchVoices {
    std::vector<pcvr::audio::SpatialState> states;
    std::vector<pcvr::audio::SpatialParams> params;
    std::vector<int32_t> input;
    int32_t left[kBenchBlock] = {};
    int32_t right[kBenchBlock] = {};
};

BenchVoices makeVoices(int count) {
    BenchVoices v;
    v.states.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * float(i) / float(count);
        v.params.push_back(bw_audio_spatial_params(std::sin(a), 0.2f * std::cos(3.0f * a), -std::cos(a), 2.0f));
    }
    v.input.resize(size_t(kBenchBlock));
    for (int k = 0; k < kBenchBlock; ++k) v.input[size_t(k)] = int32_t(8000.0 * std::sin(k * 0.07));
    return v;
}

// The samples of the block the voices reached, in either ear: a kernel
// that mixed no voice in leaves the block silent. The input is a sine, so
// only the few samples at its zero crossings stay silent.
int samplesSounding(const BenchVoices& v) {
    int n = 0;
    for (int k = 0; k < kBenchBlock; ++k) n += v.left[k] != 0 || v.right[k] != 0 ? 1 : 0;
    return n;
}

void BM_SpatialKernelBlock(benchmark::State& state) {
    BenchVoices v = makeVoices(int(state.range(0)));
    for (auto _ : state) {
        for (int pass = 0; pass < kBenchPasses; ++pass) {
            const int at = pass * kBenchPass;
            for (size_t i = 0; i < v.states.size(); ++i)
                bw_audio_spatialize_block_s16(v.states[i], v.input.data() + at, kBenchPass, v.params[i], 1.0f, 1.0f,
                                              BwResetBlock::Keep, v.left + at, v.right + at);
        }
        benchmark::DoNotOptimize(v.left);
        benchmark::ClobberMemory();
    }
    zbbench::require_work(state, "samples_sounding", double(samplesSounding(v)), 0.9 * double(kBenchBlock));
}

void BM_PlainStereoMixBlock(benchmark::State& state) {
    BenchVoices v = makeVoices(int(state.range(0)));
    for (auto _ : state) {
        for (int pass = 0; pass < kBenchPasses; ++pass) {
            const int at = pass * kBenchPass;
            for (size_t i = 0; i < v.params.size(); ++i) {
                const float gl = v.params[i].gainL, gr = v.params[i].gainR;
                for (int k = 0; k < kBenchPass; ++k) {
                    const float ramp = float(k + 1) / float(kBenchPass);
                    const float x = float(v.input[size_t(at + k)]);
                    v.left[at + k] += int32_t(x * gl * ramp);
                    v.right[at + k] += int32_t(x * gr * ramp);
                }
            }
        }
        benchmark::DoNotOptimize(v.left);
        benchmark::ClobberMemory();
    }
}

void BM_OutputPushHook(benchmark::State& state) {
    std::vector<int16_t> block(size_t(kBenchBlock) * 2, 1000);
    for (auto _ : state) bw_audio_after_output_push(block.data(), kBenchBlock, 32000, 1120);
}

BENCHMARK(BM_SpatialKernelBlock)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_PlainStereoMixBlock)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_OutputPushHook)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"3D Sound's kernel against the plain stereo mix, 16 voices",
                                                "BM_SpatialKernelBlock/16", "BM_PlainStereoMixBlock/16", 0},
                                               {"3D Sound's kernel against the plain stereo mix, 64 voices",
                                                "BM_SpatialKernelBlock/64", "BM_PlainStereoMixBlock/64", 0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"3D Sound's kernel, 64 voices over a 17.5 ms block (5 % of a core)",
                                                "BM_SpatialKernelBlock/64", 0.000875},
                                               {"the output push hook, one block", "BM_OutputPushHook", 0.00002}};
        });
}
