// The emulated headset's pacing at 90 Hz over 300 periods on the real clock,
// after the same series of frame work: the frame starts' mean distance from
// their period boundary minus the margin, against a plain SDL_Delay of the
// whole milliseconds to the same deadlines (at most half of it).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr double kHz = 90.0;
// Display periods waited in a run: real time at 90 Hz, so a sanitizer tree,
// where CTest only sees that the benchmark runs, waits a hundredth of them.
constexpr int kPeriods = zbbench::scaledWork(300);
constexpr double kPeriod = 1.0 / kHz;
constexpr double kMargin = 0.003;

double seconds_since(std::uint64_t epoch) {
    return double(SDL_GetPerformanceCounter() - epoch) / double(SDL_GetPerformanceFrequency());
}

// The game's work in frame i before it waits: 0 to 5.9 ms, the same series
// for both ways of waiting.
void frame_work(int i) {
    const std::uint64_t until =
        SDL_GetPerformanceCounter() + std::uint64_t(double(SDL_GetPerformanceFrequency()) * ((i * 37) % 60) / 10000.0);
    while (SDL_GetPerformanceCounter() < until) {}
}

void BM_EmuPace(benchmark::State& state) {
    double boundaries = 0;
    for (auto _ : state) {
        bw_vr_emu_reset_for_tests();
        bw_vr_frame()->refreshHz = float(kHz);
        pcvr::EmuState& emu = bw_vr_emu_state();
        bw_vr_emu_pace();
        const std::int64_t first = emu.pacing.lastIndex;
        double off = 0.0;
        for (int i = 0; i < kPeriods; ++i) {
            frame_work(i);
            bw_vr_emu_pace();
            const double deadline = double(emu.pacing.lastIndex) * kPeriod - kMargin;
            off += std::fabs(seconds_since(emu.pacing.epoch) - deadline);
        }
        state.SetIterationTime(off / kPeriods);
        boundaries += double(emu.pacing.lastIndex - first);
    }
    // The period boundaries the pacing moved on by, one a frame at least: a
    // pace that kept no boundary (no refresh rate, no epoch) measures its
    // distance from a deadline it never waited for.
    zbbench::require_work(state, "periods_paced", boundaries / double(state.iterations()), kPeriods);
}
BENCHMARK(BM_EmuPace)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(5))
    ->Unit(benchmark::kMicrosecond);

// The plain way to the same deadlines: the next boundary at least the margin
// away, reached by sleeping its whole milliseconds.
void BM_EmuPlainDelay(benchmark::State& state) {
    for (auto _ : state) {
        const std::uint64_t epoch = SDL_GetPerformanceCounter();
        std::int64_t last = 0;
        double off = 0.0;
        for (int i = 0; i < kPeriods; ++i) {
            frame_work(i);
            const double e = seconds_since(epoch);
            std::int64_t n = std::int64_t(std::floor(e / kPeriod)) + 1;
            if (e > double(n) * kPeriod - kMargin) ++n;
            if (n <= last) n = last + 1;
            last = n;
            const double deadline = double(n) * kPeriod - kMargin;
            const double ahead = deadline - seconds_since(epoch);
            if (ahead > 0.0) SDL_Delay(std::uint32_t(ahead * 1000.0));
            off += std::fabs(seconds_since(epoch) - deadline);
        }
        state.SetIterationTime(off / kPeriods);
    }
}
BENCHMARK(BM_EmuPlainDelay)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(zbbench::repetitions(5))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    SDL_Init(SDL_INIT_TIMER);
    const int rc = zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"emulated pacing's mean distance from boundary minus margin against a plain SDL_Delay",
             "BM_EmuPace/iterations:1/manual_time", "BM_EmuPlainDelay/iterations:1/manual_time", 0.5},
        };
    });
    SDL_Quit();
    return rc;
}
