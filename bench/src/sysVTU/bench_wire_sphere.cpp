// One wire sphere of the graphics object (512 two-vertex line primitives, a
// new position matrix every 16) through the real translator, against its
// peer in the same run: the same 32 matrix loads, each followed by one
// 32-vertex line list. Target: the sphere merges into 32 GL draws and costs
// at most 0.5 us of processor time a segment. Run under Xvfb (Release).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Graphics.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "sysMath.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gl_call_counter.h"
#include "tests/support/gl_fixture.h"

namespace {

constexpr int kRepetitions = 5;
constexpr int kSegments = 512;
constexpr float kStep = 0.3926991f;

bool started() {
    if (!zbtest::gl_context()) return false;
    if (!g_gx_backend.started) GXInit(nullptr, 0);
    return g_gx_backend.started;
}

Graphics& graphics() {
    static Graphics* g = new Graphics();
    return *g;
}

void sphere() {
    Graphics& g = graphics();
    Matrix34f identity;
    g.initPrimDraw(&identity);
    g.drawSphere({0.0f, 0.0f, -500.0f}, 100.0f);
    pc_gx_flush_batch();
}

// The peer: the matrices of the sphere's 32 rings, each with its 16 segments
// sent as one list of 32 vertices.
void lineLists() {
    Graphics& g = graphics();
    Matrix34f identity;
    g.initPrimDraw(&identity);
    for (int ring = 0; ring < 32; ++ring) {
        Matrix34f m;
        m.setTranslation({0.0f, 0.0f, -500.0f});
        m.m[0][0] = tableCos(float(ring % 16) * kStep);
        GXLoadPositionMatrix(m.m, GX_PNMTX0);
        GXBegin(GX_PRIM_LINES, 0, 32);
        for (int k = 0; k < 16; ++k) {
            for (int end = 0; end < 2; ++end) {
                const float a = float(k + end) * kStep;
                GXPosition3f(tableSin(a) * 100.0f, tableCos(a) * 100.0f, 0.0f);
                GXColor4u8(255, 255, 255, 255);
            }
        }
        GXEnd();
    }
    pc_gx_flush_batch();
}

void BM_WireSphere(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("no GL 3.3 context (run under xvfb-run)");
        return;
    }
    for (auto _ : state) sphere();
    state.counters["segments"] = kSegments;
}
BENCHMARK(BM_WireSphere)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_LineListsPeer(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("no GL 3.3 context (run under xvfb-run)");
        return;
    }
    for (auto _ : state) lineLists();
}
BENCHMARK(BM_LineListsPeer)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The GL draws one sphere makes, counted once before the timing.
size_t drawsOf(void (*draw)()) {
    gltest::install();
    gltest::clear();
    draw();
    const size_t n = gltest::count("glDrawArrays") + gltest::count("glDrawElements") +
                     gltest::count("glDrawArraysInstanced") + gltest::count("glDrawElementsBaseVertex") +
                     gltest::count("glMultiDrawArrays");
    gltest::uninstall();
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (started()) {
        std::printf("GL draws: wire sphere %zu (target 32), line lists %zu\n", drawsOf(sphere), drawsOf(lineLists));
        std::fflush(stdout);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    zbbench::MedianRecorder medians;
    benchmark::RunSpecifiedBenchmarks(&medians);
    benchmark::Shutdown();
    const double ours = medians.seconds("BM_WireSphere");
    const double peer = medians.seconds("BM_LineListsPeer");
    if (ours > 0 && peer > 0) {
        const double perSegment = ours / kSegments;
        std::printf(
            "wire sphere: %s a segment (target at most 0.5 us): %s; %s a sphere against %s for the line "
            "lists, ratio %.2f\n",
            zbbench::human_time(perSegment).c_str(), perSegment <= 0.5e-6 ? "met" : "NOT met",
            zbbench::human_time(ours).c_str(), zbbench::human_time(peer).c_str(), ours / peer);
    }
    return 0;
}
