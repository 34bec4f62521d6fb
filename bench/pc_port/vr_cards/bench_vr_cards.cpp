// The 760 x 652 welcome card on one core: with the TrueType card font (its
// glyphs rasterised afresh, thickened and haloed) at most 50 ms and at most
// twice the same card set in the built-in bitmap font, which this thread
// takes through a font override so both run in one process.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/prompt_cards.h"
#include "tests/support/bench_ratios.h"

namespace {

ButtonControlNames benchCardNames() {
    ButtonControlNames n;
    n.startControl = {"Menu", 'L'};
    n.startLabel = "the left Menu button";
    n.cardsControl = {"A", 0};
    n.cardsOther = {"X", 0};
    return n;
}

void benchLoadFont() {
    if (!bw_comfort_load_card_font(ZB_CARD_FONT_FILE)) {
        std::fprintf(stderr, "the card font %s could not be loaded\n", ZB_CARD_FONT_FILE);
        std::abort();
    }
}

void BM_WelcomeCardTrueType(benchmark::State& state) {
    benchLoadFont();
    const ButtonControlNames names = benchCardNames();
    for (auto _ : state)
        benchmark::DoNotOptimize(bw_comfort_build_welcome_card(Handedness::Right, names, TurnMode::Snap));
}
BENCHMARK(BM_WelcomeCardTrueType)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

void BM_WelcomeCardBitmap(benchmark::State& state) {
    benchLoadFont();
    static const CardFont bitmapFont; // never loaded: the bitmap font
    const CardFontOverride bitmap(&bitmapFont);
    const ButtonControlNames names = benchCardNames();
    for (auto _ : state)
        benchmark::DoNotOptimize(bw_comfort_build_welcome_card(Handedness::Right, names, TurnMode::Snap));
}
BENCHMARK(BM_WelcomeCardBitmap)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"welcome card, TrueType against bitmap font", "BM_WelcomeCardTrueType", "BM_WelcomeCardBitmap", 2.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"welcome card, TrueType font", "BM_WelcomeCardTrueType", 0.050}};
        });
}
