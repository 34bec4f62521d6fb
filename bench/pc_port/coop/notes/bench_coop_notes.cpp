#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pc_port/coop/coop_notes.h"
#include "tests/support/bench_ratios.h"

namespace {

// Four lines of text on a 1024 x 288 card cover some thousands of pixels: a
// paint that left the card one colour painted no text.
constexpr double kLeastInk = 2000;

// A full card: the title and three body lines, as the session's longest
// notes have them.
void BM_NotePaint(benchmark::State& state) {
    std::vector<std::uint8_t> picture(std::size_t(kCoopNoteWidth) * kCoopNoteHeight * 4);
    for (auto _ : state) {
        bw_coop_paint_note_card("Player 2's gamepad is gone",
                                "Their captain waits until\na gamepad is connected.\n"
                                "Co-op starts at the next day or floor.",
                                picture.data());
        benchmark::DoNotOptimize(picture.data());
    }
    zbbench::require_work(state, "ink_pixels", zbbench::pixels_unlike_first(picture), kLeastInk);
}

BENCHMARK(BM_NotePaint)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv, [] { return std::vector<zbbench::Ratio>{}; },
        [] {
            // 5 ms of a 90 Hz frame's 11.1 ms.
            return std::vector<zbbench::Limit>{{"a note's 1024 x 288 card painted", "BM_NotePaint", 5e-3}};
        });
}
