// The 760 x 652 welcome card on one core: with the TrueType card font (its
// glyphs rasterised afresh, thickened and haloed) at most 50 ms and at most
// twice the same card set in the built-in bitmap font, which this thread
// takes through a font override so both run in one process. Likewise the
// controls card (both pages and the strip): at most 100 ms with the TrueType
// font and at most twice the bitmap font's build.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr_cards/card_font.h"
#include "pc_port/vr_cards/controls_card.h"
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

// A card's picture painted over a quarter of its size at least: a build that
// gave back an empty or clear picture built nothing of the card.
void requirePainted(benchmark::State& state, const CardImage& card) {
    zbbench::require_work(state, "painted_pixels", zbbench::painted_pixels(card.rgba),
                          std::max(1.0, double(card.width) * double(card.height) / 4));
}

void welcomeCards(benchmark::State& state) {
    const ButtonControlNames names = benchCardNames();
    CardImage card;
    for (auto _ : state) {
        card = bw_comfort_build_welcome_card(Handedness::Right, names, TurnMode::Snap);
        benchmark::DoNotOptimize(card.rgba.data());
    }
    requirePainted(state, card);
}

void BM_WelcomeCardTrueType(benchmark::State& state) {
    benchLoadFont();
    welcomeCards(state);
}
BENCHMARK(BM_WelcomeCardTrueType)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

void BM_WelcomeCardBitmap(benchmark::State& state) {
    benchLoadFont();
    static const CardFont bitmapFont; // never loaded: the bitmap font
    const CardFontOverride bitmap(&bitmapFont);
    welcomeCards(state);
}
BENCHMARK(BM_WelcomeCardBitmap)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

// The controls card as the card job builds it: both pages of two Touch
// controllers and the confirm strip under them.
ControlsCardOptions benchControlsOptions() {
    ControlsCardOptions o;
    o.controls = benchCardNames();
    o.controls.secondary[0] = {"Y", 0};
    o.controls.secondary[1] = {"B", 0};
    o.controls.primary[0] = {"X", 0};
    o.controls.primary[1] = {"A", 0};
    o.controls.menuPair = "menu and B";
    return o;
}

void benchControlsCard(benchmark::State& state) {
    const ControlsCardOptions o = benchControlsOptions();
    ControlsCardImages pages;
    for (auto _ : state) {
        pages = bw_comfort_build_controls_card(o);
        CardImage strip;
        bw_comfort_build_got_it_card(strip, pages.left.width + pages.right.width + 40, "got it", o.controls);
        benchmark::DoNotOptimize(pages);
        benchmark::DoNotOptimize(strip);
    }
    requirePainted(state, pages.left);
}

void BM_ControlsCardTrueType(benchmark::State& state) {
    benchLoadFont();
    benchControlsCard(state);
}
BENCHMARK(BM_ControlsCardTrueType)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

void BM_ControlsCardBitmap(benchmark::State& state) {
    benchLoadFont();
    static const CardFont bitmapFont; // never loaded: the bitmap font
    const CardFontOverride bitmap(&bitmapFont);
    benchControlsCard(state);
}
BENCHMARK(BM_ControlsCardBitmap)->Unit(benchmark::kMillisecond)->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"welcome card, TrueType against bitmap font", "BM_WelcomeCardTrueType", "BM_WelcomeCardBitmap", 2.0},
                {"controls card, TrueType against bitmap font", "BM_ControlsCardTrueType", "BM_ControlsCardBitmap",
                 2.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"welcome card, TrueType font", "BM_WelcomeCardTrueType", 0.050},
                                               {"controls card, TrueType font", "BM_ControlsCardTrueType", 0.100}};
        });
}
