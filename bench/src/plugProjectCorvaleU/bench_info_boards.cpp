// 200 life gauges at half life and 64 count pop-ups drawn into the
// recording graphics API (its record cleared between passes), against
// writing the same vertices (their board matrices, positions, colours and
// texture coordinates) straight into a buffer, and against the floor: the
// graphics API's calls for those vertices made bare into the recorder.
//
// The graphics API takes three calls a vertex (position, colour, texture
// coordinates) where the buffer takes one store, and the recorder keeps a
// record of some 180 bytes per call: its floor alone is many times the
// buffer. So the drawing is measured as well with the recorder keeping
// nothing, where what is left is the drawing code and the calls themselves,
// against the same calls made bare the same way: the aims are set against
// those floors, which the benchmark prints beside the buffer. There is no
// absolute bound here: the recorder's cost is judged against its floor, and
// what a player pays (the drawing code and the real translator) is held to
// its 0.3 ms in bench_info_boards_gl.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "CarryInfoMgr.h"
#include "FrameTiming.h"
#include "Graphics.h"
#include "LifeGaugeMgr.h"
#include "Matrix34f.h"
#include "Viewport.h"
#include "pc_port/gx/gx.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"
#include "info_boards_field.h"

namespace {

using infoboards::Field;
using infoboards::field;
using infoboards::kFullPie;
using infoboards::kGauges;
using infoboards::kPopUps;
using infoboards::kSegments;

// The calls the last pass recorded: every board drawn, a call each at
// least.
void requireBoardCalls(benchmark::State& state) {
    zbbench::require_work(state, "calls", double(gxrec::calls().size()), double(kGauges + kPopUps));
}

void drawBoards(Field& f) {
    gxrec::clear();
    f.gauges.draw(f.gfx);
    f.popUps.draw(f.gfx);
    benchmark::DoNotOptimize(gxrec::calls().data());
}

void GaugesAndPopUpsIntoTheRecorder(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) drawBoards(f);
    requireBoardCalls(state);
}

// The recorder keeps nothing for as long as a benchmark runs.
struct KeepingNothing {
    KeepingNothing() { gxrec::keep(gxrec::Keeping::Nothing); }
    ~KeepingNothing() { gxrec::keep(gxrec::Keeping::Calls); }
};

void GaugesAndPopUpsKeepingNothing(benchmark::State& state) {
    Field& f = field();
    const KeepingNothing discarding;
    for (auto _ : state) {
        drawBoards(f);
        benchmark::ClobberMemory();
    }
}

struct Vertex {
    float x, y, z;
    uint8_t colour[4];
    float u, v;
};

// The board's matrix as the draws make it: the view times the board.
void boardMatrix(const Matrix34f& view, const Vector3f& at, float scale, float out[3][4]) {
    const float board[3][4] = {{view.m[0][0] * scale, view.m[1][0] * scale, view.m[2][0] * scale, at.x},
                               {view.m[0][1] * scale, view.m[1][1] * scale, view.m[2][1] * scale, at.y},
                               {view.m[0][2] * scale, view.m[1][2] * scale, view.m[2][2] * scale, at.z}};
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            out[r][c] = view.m[r][0] * board[0][c] + view.m[r][1] * board[1][c] + view.m[r][2] * board[2][c] +
                        (c == 3 ? view.m[r][3] : 0.0f);
}

void SameVerticesIntoABuffer(benchmark::State& state) {
    Field& f = field();
    std::vector<Vertex> buffer;
    std::vector<float> matrices;
    buffer.reserve(size_t(kGauges * (4 + kSegments + 2) + kPopUps * 16));
    matrices.reserve(size_t(12 * (kGauges + kPopUps)));
    for (auto _ : state) {
        buffer.clear();
        matrices.clear();
        float m[3][4];
        for (const auto& e : f.enemies) {
            boardMatrix(f.view, e->at, 1.0f, m);
            matrices.insert(matrices.end(), &m[0][0], &m[0][0] + 12);
            const float h = 12.5f;
            buffer.push_back({-h, h, 0, {255, 255, 255, 255}, 0, 0});
            buffer.push_back({h, h, 0, {255, 255, 255, 255}, 1, 0});
            buffer.push_back({-h, -h, 0, {255, 255, 255, 255}, 0, 1});
            buffer.push_back({h, -h, 0, {255, 255, 255, 255}, 1, 1});
            // The pie as a fan: its centre, then its rim.
            buffer.push_back({0, 0, 0, {255, 255, 0, 255}, 0, 0});
            for (int i = 0; i <= kSegments; i++)
                buffer.push_back({10.0f * f.rim[i][0], 10.0f * f.rim[i][1], 0, {255, 255, 0, 255}, 0, 0});
        }
        for (const auto& c : f.carried) {
            boardMatrix(f.view, c->at, 1.0f, m);
            matrices.insert(matrices.end(), &m[0][0], &m[0][0] + 12);
            const float cells[4][3] = {{0, 0, 1}, {-4.2f, 7.7f, 0.75f}, {4.2f, 7.7f, 0.75f}, {0, -10.15f, 1.1f}};
            for (const auto& cell : cells) {
                const float hs = 7.0f * cell[2];
                buffer.push_back({cell[0] - hs, cell[1] + hs, 0, {102, 211, 211, 255}, 0, 0});
                buffer.push_back({cell[0] + hs, cell[1] + hs, 0, {102, 211, 211, 255}, 1.0f / 12, 0});
                buffer.push_back({cell[0] - hs, cell[1] - hs, 0, {102, 211, 211, 255}, 0, 1});
                buffer.push_back({cell[0] + hs, cell[1] - hs, 0, {102, 211, 211, 255}, 1.0f / 12, 1});
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(matrices.data());
    }
    state.counters["vertices"] = double(buffer.size());
}

// The floor: the calls the graphics API asks for the same vertices, made
// bare into the recorder: one matrix per board, a begin and an end per
// primitive, and per vertex its position, colour and (on the ring and the
// cells) texture coordinates; no state, no layout, no owner asked. The
// recorder's own cost per call is most of it.
constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint8_t kCountColour[4] = {102, 211, 211, 255};

// Four corners (x, y, s, t) as a strip in one colour.
void texturedStrip(const float corners[4][4], const uint8_t colour[4]) {
    GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, 4);
    for (int k = 0; k < 4; k++) {
        GXPosition3f(corners[k][0], corners[k][1], 0.0f);
        GXColor4u8(colour[0], colour[1], colour[2], colour[3]);
        GXTexCoord2f(corners[k][2], corners[k][3]);
    }
    GXEnd();
}

void sameVertexCallsBare(Field& f, int shown) {
    gxrec::clear();
    float m[3][4];
    for (const auto& e : f.enemies) {
        boardMatrix(f.view, e->at, 1.0f, m);
        GXLoadPositionMatrix(m, GX_PNMTX0);
        const float h = 12.5f;
        const float corners[4][4] = {{-h, h, 0, 0}, {h, h, 1, 0}, {-h, -h, 0, 1}, {h, -h, 1, 1}};
        texturedStrip(corners, kWhite);
        GXBegin(GX_PRIM_TRIANGLE_FAN, GX_VTXFMT0, uint16_t(shown + 2));
        GXPosition3f(0.0f, 0.0f, 0.0f);
        GXColor4u8(255, 255, 0, 255);
        for (int i = 0; i <= shown; i++) {
            GXPosition3f(10.0f * f.rim[i][0], 10.0f * f.rim[i][1], 0.0f);
            GXColor4u8(255, 255, 0, 255);
        }
        GXEnd();
    }
    for (const auto& c : f.carried) {
        boardMatrix(f.view, c->at, 1.0f, m);
        GXLoadPositionMatrix(m, GX_PNMTX0);
        const float cells[4][3] = {{0, 0, 1}, {-4.2f, 7.7f, 0.75f}, {4.2f, 7.7f, 0.75f}, {0, -10.15f, 1.1f}};
        for (const auto& cell : cells) {
            const float hs = 7.0f * cell[2];
            const float corners[4][4] = {{cell[0] - hs, cell[1] + hs, 0, 0},
                                         {cell[0] + hs, cell[1] + hs, 1.0f / 12, 0},
                                         {cell[0] - hs, cell[1] - hs, 0, 1},
                                         {cell[0] + hs, cell[1] - hs, 1.0f / 12, 1}};
            texturedStrip(corners, kCountColour);
        }
    }
    benchmark::DoNotOptimize(gxrec::calls().data());
}

void SameVertexCallsBareIntoTheRecorder(benchmark::State& state) {
    Field& f = field();
    const int shown = f.gauges.mActive.next->gauge.shown;
    for (auto _ : state) sameVertexCallsBare(f, shown);
    requireBoardCalls(state);
}

// The API's floor without the recorder's records: the calls alone.
void SameVertexCallsBareKeepingNothing(benchmark::State& state) {
    Field& f = field();
    const int shown = f.gauges.mActive.next->gauge.shown;
    const KeepingNothing discarding;
    for (auto _ : state) {
        sameVertexCallsBare(f, shown);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(GaugesAndPopUpsIntoTheRecorder)->Repetitions(zbbench::repetitions(9));
BENCHMARK(SameVerticesIntoABuffer)->Repetitions(zbbench::repetitions(9));
BENCHMARK(SameVertexCallsBareIntoTheRecorder)->Repetitions(zbbench::repetitions(9));
BENCHMARK(GaugesAndPopUpsKeepingNothing)->Repetitions(zbbench::repetitions(9));
BENCHMARK(SameVertexCallsBareKeepingNothing)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                // No aim against the buffer: the floors printed below it
                // are above 3x by themselves.
                {"200 gauges and 64 pop-ups into the recorder against the same vertices into a buffer",
                 "GaugesAndPopUpsIntoTheRecorder", "SameVerticesIntoABuffer", 0.0},
                {"the floor, the vertices' calls made bare into the recorder, against the same vertices into a buffer",
                 "SameVertexCallsBareIntoTheRecorder", "SameVerticesIntoABuffer", 0.0},
                {"200 gauges and 64 pop-ups into the recorder: x the floor, their vertices' calls made bare",
                 "GaugesAndPopUpsIntoTheRecorder", "SameVertexCallsBareIntoTheRecorder", 1.5},
                {"200 gauges and 64 pop-ups, the recorder keeping nothing, against the same vertices into a buffer",
                 "GaugesAndPopUpsKeepingNothing", "SameVerticesIntoABuffer", 0.0},
                {"the floor, the vertices' calls made bare, the recorder keeping nothing, against the buffer",
                 "SameVertexCallsBareKeepingNothing", "SameVerticesIntoABuffer", 0.0},
                {"200 gauges and 64 pop-ups, the recorder keeping nothing: x the floor, their vertices' calls bare",
                 "GaugesAndPopUpsKeepingNothing", "SameVertexCallsBareKeepingNothing", 1.5},
            };
        },
        // No bound of its own: the recorder's records are most of the time
        // here and no player pays them, so its aim is the 1.5x of the floor
        // above (whose line prints the time beside the floor's); the 0.3 ms a
        // player's frame grants the boards is held in bench_info_boards_gl.
        [] { return std::vector<zbbench::Limit>{}; });
}
