// The quirk driver's frame on the tests' fake Zibbi world: Zibbis in rings
// about the player's head (squads and idle ones), the gaze on some of them,
// both hands open over a head, with the log off as in play; against a plain walk of the 512 records.
#include <benchmark/benchmark.h>

#include <cmath>

#include "pc_port/vr/hooks/vr_quirks.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"
#include "tests/support/bench_ratios.h"

namespace {

void setUpWorld(int creatures) {
    zbtest::freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    for (int i = 0; i < creatures; ++i)
        zbtest::addQuirkZibbi(i, 0.8f + 0.02f * float(i % 400), float(i) * 37.0f, i % 4 == 3 ? 2 : 1);
    zbtest::fakeQuirkWorld().frame.headWorld[1] = 1.0f;
    // Both hands open over the first Zibbi's head, so that the petting
    // tracker and the hand looks measure every creature each frame.
    for (QuirkVrHand& hand : zbtest::fakeQuirkWorld().frame.hands) {
        hand.tracked = true;
        hand.palmWorld[1] = 3.5f;
        hand.palmWorld[2] = 12.5f;
        hand.palmNormalWorld[1] = -1.0f;
        hand.roomPosition[1] = 3.5f / 15.625f;
        hand.roomPosition[2] = 0.8f;
    }
    // The first frames: the switches, the live line and the census report.
    for (int i = 0; i < 3; ++i) zbtest::quirkFrame(1.0 + i / 90.0);
}

void BM_QuirksFrame(benchmark::State& state) {
    const int creatures = int(state.range(0));
    setUpWorld(creatures);
    double t = 2.0;
    for (auto _ : state) {
        t += 1.0 / 90.0;
        zbtest::quirkFrame(t);
        benchmark::DoNotOptimize(bw_quirks_state().censusCount);
    }
    const int expected = creatures < kQuirkCensusMax ? creatures : kQuirkCensusMax;
    zbbench::require_work(state, "zibbis_in_the_census", double(bw_quirks_state().censusCount), double(expected));
}
BENCHMARK(BM_QuirksFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The floor: one pass over the 512 records reading what the census reads.
void BM_RecordWalk(benchmark::State& state) {
    setUpWorld(100);
    const QuirkState& st = bw_quirks_state();
    for (auto _ : state) {
        double sum = 0.0;
        for (const QuirkRecord& r : st.records) sum += double(r.nearTime) + r.lookUntil + double(r.kind);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RecordWalk)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                // 500 Zibbis are five times 100, of which the census keeps 160: linear is 5.
                {"the driver's frame at the pool's 500 against 100 (linear: 5)", "BM_QuirksFrame/500",
                 "BM_QuirksFrame/100", 5.0},
                {"the driver's frame with 100 Zibbis against a plain walk of the 512 records", "BM_QuirksFrame/100",
                 "BM_RecordWalk", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the driver's frame with 100 Zibbis about the player, of a 90 Hz frame's 11.1 ms",
                 "BM_QuirksFrame/100", 0.3e-3},
            };
        });
}
