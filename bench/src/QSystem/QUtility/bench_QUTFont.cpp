// Drawing 2000 glyphs with the built-in console font into the recording
// graphics fake, against a plain loop that sends the same quads (texture
// load, vertex format, four vertices, end) with nothing looked up. Each
// side fails unless its last pass left a quad a glyph in the record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QSystem/QUtility/QUTResFont.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"

namespace {

constexpr int kGlyphs = 2000;

const std::string& text() {
    static const std::string s = [] {
        std::string t;
        for (int i = 0; i < kGlyphs; ++i) t += char(0x21 + i % 94);
        return t;
    }();
    return s;
}

QUTResFont& font() {
    static QUTResFont f(kQUTSystemFontResource.data(), nullptr);
    return f;
}

// The quads the last pass recorded: one a glyph.
void requireQuads(benchmark::State& state) {
    zbbench::require_work(state, "quads_a_pass", double(gxrec::count(gxrec::Fn::GXBegin)), double(kGlyphs));
}

void BM_DrawString(benchmark::State& state) {
    QUTResFont& f = font();
    const std::string& t = text();
    for (auto _ : state) {
        gxrec::clear();
        benchmark::DoNotOptimize(f.drawString(0.0f, 20.0f, 12.0f, 12.0f, t.c_str(), kGlyphs, true));
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    requireQuads(state);
}
BENCHMARK(BM_DrawString)->Unit(benchmark::kMicrosecond);

// The same calls with every coordinate worked out beforehand.
void BM_PlainQuads(benchmark::State& state) {
    struct Quad {
        float x0, x1;
        std::uint16_t s0, s1, t0, t1;
    };
    std::vector<Quad> quads;
    for (int i = 0; i < kGlyphs; ++i) {
        const int glyph = (0x21 + i % 94) - 0x20;
        const std::uint32_t cx = std::uint32_t(glyph % 42) * 12, cy = std::uint32_t(glyph / 42) * 12;
        quads.push_back({float(i * 12), float(i * 12 + 12), std::uint16_t(cx * 32768 / 512),
                         std::uint16_t((cx + 12) * 32768 / 512), std::uint16_t(cy * 32768 / 64),
                         std::uint16_t((cy + 12) * 32768 / 64)});
    }
    GXTexObj obj{};
    for (auto _ : state) {
        gxrec::clear();
        for (const Quad& q : quads) {
            GXLoadTexObj(&obj, 0);
            GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
            GXBegin(GX_PRIM_QUADS, 0, 4);
            GXPosition3f(q.x0, 8.0f, 0.0f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2Int(q.s0, q.t0);
            GXPosition3f(q.x1, 8.0f, 0.0f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2Int(q.s1, q.t0);
            GXPosition3f(q.x1, 20.0f, 0.0f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2Int(q.s1, q.t1);
            GXPosition3f(q.x0, 20.0f, 0.0f);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2Int(q.s0, q.t1);
            GXEnd();
            GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_S16, 0);
        }
    }
    state.SetItemsProcessed(state.iterations() * kGlyphs);
    requireQuads(state);
}
BENCHMARK(BM_PlainQuads)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
