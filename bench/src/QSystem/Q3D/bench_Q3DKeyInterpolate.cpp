// Key-frame curves: Q3DKeyInterpolate and Q3DKeyInterpolateS16 against a
// plain evaluation of the same keys (a linear walk to the segment and the
// textbook Hermite polynomial in float), over a track of 32 keys sampled at
// 4096 times spread over it and past its ends.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "QSystem/Q3D/Q3DKeyInterpolate.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr uint32_t kKeys = 32;
constexpr int kSamples = 4096;

struct Track {
    std::vector<float> keys;
    std::vector<int16_t> keys16;
    std::vector<float> times;
    Q3DAnmKeyTable table;
};

const Track& track(uint32_t mode) {
    static Track tracks[2];
    Track& t = tracks[mode];
    if (!t.keys.empty()) return t;
    uint32_t stride = mode == 0 ? 3 : 4;
    std::mt19937 rng(99);
    int time = 0;
    for (uint32_t k = 0; k < kKeys; k++) {
        time += 1 + int(rng() % 8);
        int16_t v[4] = {int16_t(time), int16_t(int(rng() % 2000) - 1000), int16_t(int(rng() % 20) - 10),
                        int16_t(int(rng() % 20) - 10)};
        for (uint32_t i = 0; i < stride; i++) {
            t.keys.push_back(float(v[i]));
            t.keys16.push_back(v[i]);
        }
    }
    for (int i = 0; i < kSamples; i++) t.times.push_back(-2.0f + float(rng() % 100000) * 1e-5f * float(time + 4));
    t.table = {uint16_t(kKeys), 0, uint16_t(mode)};
    return t;
}

template <typename T>
float plainHermite(float x, const Q3DAnmKeyTable& table, const T* keys) {
    uint32_t stride = table.tangentMode == 0 ? 3 : 4;
    uint32_t n = table.count;
    if (x < float(keys[0])) return float(keys[1]);
    if (x >= float(keys[(n - 1) * stride])) return float(keys[(n - 1) * stride + 1]);
    uint32_t k = 0;
    while (x >= float(keys[(k + 1) * stride])) k++;
    const T* a = keys + k * stride;
    const T* b = a + stride;
    float t0 = float(a[0]), d = float(b[0]) - t0;
    float u = (x - t0) / d, u2 = u * u, u3 = u2 * u;
    return float(a[1]) * (2 * u3 - 3 * u2 + 1) + float(b[1]) * (3 * u2 - 2 * u3) +
           float(a[stride - 1]) * d * (u3 - 2 * u2 + u) + float(b[2]) * d * (u3 - u2);
}

// The samples of the last pass whose value is the curve's: the plain
// evaluation's within a thousandth of the keys' range. A curve that answered
// a constant, or walked to the wrong segment, agrees at few of them.
template <typename T, typename Evaluate>
double samplesOnTheCurve(const Track& t, const T* keys, Evaluate evaluate) {
    double agreed = 0;
    for (float x : t.times) agreed += std::fabs(evaluate(x) - plainHermite(x, t.table, keys)) <= 2.0f ? 1 : 0;
    return agreed;
}

void BM_Q3DKeyInterpolate(benchmark::State& state) {
    const Track& t = track(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (float x : t.times) benchmark::DoNotOptimize(Q3DKeyInterpolate(x, t.table, t.keys.data()));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    const double agreed =
        samplesOnTheCurve(t, t.keys.data(), [&](float x) { return Q3DKeyInterpolate(x, t.table, t.keys.data()); });
    zbbench::require_work(state, "keys_evaluated", agreed, kSamples * 0.99);
}

void BM_PlainHermiteFloat(benchmark::State& state) {
    const Track& t = track(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (float x : t.times) benchmark::DoNotOptimize(plainHermite(x, t.table, t.keys.data()));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_Q3DKeyInterpolateS16(benchmark::State& state) {
    const Track& t = track(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (float x : t.times) benchmark::DoNotOptimize(Q3DKeyInterpolateS16(x, t.table, t.keys16.data()));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    const double agreed = samplesOnTheCurve(t, t.keys16.data(),
                                            [&](float x) { return Q3DKeyInterpolateS16(x, t.table, t.keys16.data()); });
    zbbench::require_work(state, "keys_evaluated", agreed, kSamples * 0.99);
}

void BM_PlainHermiteS16(benchmark::State& state) {
    const Track& t = track(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (float x : t.times) benchmark::DoNotOptimize(plainHermite(x, t.table, t.keys16.data()));
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// Argument: the tangent mode (0: one tangent per key, 1: two).
BENCHMARK(BM_Q3DKeyInterpolate)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainHermiteFloat)->Arg(0)->Arg(1);
BENCHMARK(BM_Q3DKeyInterpolateS16)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainHermiteS16)->Arg(0)->Arg(1);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
