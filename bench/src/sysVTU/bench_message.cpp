// The game's rendering processor measuring a 1000-character message and then
// drawing it whole with a font that draws nothing, against its floor: a loop
// of the same characters' width lookups in the same font. The draw must stay
// within 200 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QSystem/QMessage/QMSResource.h"
#include "Z2QME/TRenderingProcessor.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/fake_font.h"

namespace {

constexpr int kRepetitions = 5;

// 1000 characters in 20 lines of 49 and their line feeds.
constexpr int kCharacters = 1000;
constexpr int kLines = 20;
std::string thousandCharacters() {
    std::string text;
    while (text.size() < 1000) {
        text += std::string(49, char('a' + text.size() % 26));
        text += '\n';
    }
    text.resize(1000);
    return text;
}

struct Message {
    std::vector<uint8_t> file = zbtest::BmgWriter().group(1).message(thousandCharacters()).build();
    QMessage::TResourceContainer container;
    Z2QME::TReference reference;
    Message() {
        reference.mContainer = &container;
        QMessage::TParse(&container).parseResource(file.data(), uint32_t(file.size()), 0);
    }
};

void BM_MeasureAndDraw(benchmark::State& state) {
    Message m;
    zbtest::FakeFont font;
    font.record = false;
    Z2QME::TRenderingProcessor p(&m.reference);
    p.setFont(&font);
    p.setTextBox(2000.0f, 2000.0f);
    for (auto _ : state) p.drawMessage(1, 0);
    // One draw more, recorded, shows what each timed one drew: a message the
    // parse left out, or a box that takes no line, draws no glyph at all.
    font.record = true;
    p.drawMessage(1, 0);
    zbbench::require_work(state, "glyphs_drawn", double(font.glyphs.size()), double(kCharacters - kLines));
}

void BM_WidthLookupsFloor(benchmark::State& state) {
    const std::string text = thousandCharacters();
    zbtest::FakeFont font;
    for (auto _ : state) {
        float x = 0.0f;
        for (char c : text) {
            std::uint8_t pair[2];
            font.getGlyphWidth(std::uint8_t(c), pair);
            x += float(pair[1]) * float(font.getWidth()) / float(font.getCellWidth());
        }
        benchmark::DoNotOptimize(x);
    }
}

BENCHMARK(BM_MeasureAndDraw)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_WidthLookupsFloor)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"measuring and drawing 1000 characters against their width lookups", "BM_MeasureAndDraw",
                 "BM_WidthLookupsFloor", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"measuring and drawing 1000 characters", "BM_MeasureAndDraw", 200e-6},
            };
        });
}
