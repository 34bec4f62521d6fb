// The randomizer's world builder at its worst: every one of the 64 attempts
// shuffles, places the globes and the landing treasure, checks the debt and
// the places and fails (a slot holds a treasure the catalog does not know),
// so the last one lifts the debt too (20000 asked) and the unchanged layout
// comes back.
// Over the 201 slots of the game, held against an eighth of a 60 Hz frame,
// and over a synthetic table ten times as long, held against linear growth.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc_port/modes/randomizer_world.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/randomizer_slots.h"

namespace {

// `copies` synthetic tables one after the other, each with a slot no
// attempt can fill.
std::vector<RndSlot> failingTable(int copies) {
    std::vector<RndSlot> one = zbtest::rnd::syntheticSlots();
    one[5].code = 0x2ff;
    std::vector<RndSlot> slots;
    for (int i = 0; i < copies; ++i) slots.insert(slots.end(), one.begin(), one.end());
    return slots;
}

void BM_FailingBuild(benchmark::State& state) {
    const std::vector<RndSlot> slots = failingTable(int(state.range(0)));
    RndWorld w;
    for (auto _ : state) {
        rnd_build_world(slots, RndCatalogState::kWhole, 0x0123456789ABCDEFull, 0x3855, RndBuild::kRandomized, nullptr,
                        w);
        benchmark::DoNotOptimize(w.manifest);
    }
    if (w.success || w.attempts != kRndBuildAttempts) zbbench::fail_check(state, "the build did not fail 64 times");
    state.SetLabel(std::to_string(slots.size()) + " slots");
}
BENCHMARK(BM_FailingBuild)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a failing build over 2,010 slots against 201 (linear: 10)", "BM_FailingBuild/10", "BM_FailingBuild/1",
                 10.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a failing build of 64 attempts over 201 slots, an eighth of a 60 Hz frame", "BM_FailingBuild/1",
                 2e-3},
            };
        });
}
