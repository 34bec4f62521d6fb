// 200 life gauges at half life and 64 count pop-ups drawn through the
// translator to GL, as a player's frame draws them, held to 0.3 ms. The
// translator's own work is measured: everything reaches GL but the draw
// call itself, whose time is the driver's (a software rasteriser here), and
// the batch is flushed after each pass as the frame's next state change
// would. The frame's begin (and with it the turn to the next vertex store)
// is the frame's work, so it runs outside the timing, after every pass.
// The recording program beside it (bench_info_boards) holds the same boards
// against their floors there; the two cannot share one program, as the
// recorder and the translator define the same graphics API. Needs a GL
// context: run under xvfb-run.
#include <vector>

#include <benchmark/benchmark.h>

#include "info_boards_field.h"
#include "pc_port/gx/gx_batch.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/bench_translator_passes.h"

namespace {

// A player's frame draws the boards once, so every pass is a frame of its
// own (its begin outside the timing): the pass writes its 0.5 MB of
// vertices where a frame does, at the start of the frame's vertex store.
constexpr int kPassesAFrame = 1;

void GaugesAndPopUpsThroughTheTranslator(benchmark::State& state) {
    infoboards::Field& f = infoboards::field();
    const auto drawsBefore = pc_gx_batch_stats().draws;
    zbbench::translatorPasses(state, kPassesAFrame, [&f] {
        f.gauges.draw(f.gfx);
        f.popUps.draw(f.gfx);
    });
    // The boards reach GL: a pass that made no draw times nothing of it.
    const double passes = double(state.iterations()) * kPassesAFrame;
    zbbench::require_work(state, "draws_a_pass", double(pc_gx_batch_stats().draws - drawsBefore) / passes, 1.0);
}
BENCHMARK(GaugesAndPopUpsThroughTheTranslator)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, [] { return std::vector<zbbench::Ratio>{}; },
        [] {
            return std::vector<zbbench::Limit>{
                {"200 gauges and 64 pop-ups through the translator (no draw call)",
                 "GaugesAndPopUpsThroughTheTranslator", 0.3e-3},
            };
        });
}
