// One wire sphere of the graphics object (512 two-vertex line primitives, a
// new position matrix every 16) through the real translator, against its
// peer in the same run: the same 32 matrix loads, each followed by one
// 32-vertex line list. Target: the sphere merges into 32 GL draws and costs
// at most 0.5 us of processor time a segment. Run under Xvfb (Release).
//
// Three pairs, and the set-up alone: the whole sphere as a section draws it;
// its segments with their GL draws but without the set-up; and the segments
// with the draw call left out of both sides, which is the translator's own
// cost and what the target is held to. The set-up starts a pass; only a
// frame's first pass start runs the frame begin (with its fresh vertex
// store), so within the frame these spheres are drawn in, the set-up is the
// translator's state alone.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "Graphics.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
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

// The line drawing's set-up, which starts a pass of the translator (the
// frame's first prepares the vertex ring).
void primDrawSetup() {
    Matrix34f identity;
    graphics().initPrimDraw(&identity);
}

void sphereSegments() {
    graphics().drawSphere({0.0f, 0.0f, -500.0f}, 100.0f);
    pc_gx_flush_batch();
}

void sphere() {
    primDrawSetup();
    sphereSegments();
}

// The peer: the matrices of the sphere's 32 rings, each with its 16 segments
// sent as one list of 32 vertices.
void lineListSegments() {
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

void lineLists() {
    primDrawSetup();
    lineListSegments();
}

// Times `draw`, with the GL draw call replaced by nothing unless `withDraw`.
// Everything else of the flush (program, uniforms, the upload into the
// vertex ring) still reaches GL.
void run(benchmark::State& state, void (*draw)(), bool withDraw) {
    if (!started()) {
        state.SkipWithError("no GL 3.3 context (run under xvfb-run)");
        return;
    }
    primDrawSetup();
    const auto glDraw = pc_gl.glDrawArrays;
    if (!withDraw) pc_gl.glDrawArrays = [](GLenum, GLint, GLsizei) {};
    const uint64_t verticesBefore = pc_gx_batch_stats().vertices;
    for (auto _ : state) draw();
    pc_gl.glFinish();
    pc_gl.glDrawArrays = glDraw;
    // Both sides send the sphere's 512 segments, two vertices each, through
    // the flush (whose count stands with the draw call left out too): a
    // sphere the translator dropped sent none. The set-up alone sends none.
    if (draw != primDrawSetup)
        zbbench::require_work(state, "vertices_flushed",
                              double(pc_gx_batch_stats().vertices - verticesBefore) / double(state.iterations()),
                              2.0 * kSegments);
}

// The whole sphere as a section draws it: set-up, segments, the GL draws.
void BM_WireSphere(benchmark::State& state) { run(state, sphere, true); }
void BM_LineListsPeer(benchmark::State& state) { run(state, lineLists, true); }
// The segments with their GL draws, without the set-up.
void BM_WireSphereSegments(benchmark::State& state) { run(state, sphereSegments, true); }
void BM_LineListsPeerSegments(benchmark::State& state) { run(state, lineListSegments, true); }
// The translator's own work for the segments: no set-up (the pass start is
// timed apart below) and no GL draw call.
void BM_WireSphereNoDraw(benchmark::State& state) { run(state, sphereSegments, false); }
void BM_LineListsPeerNoDraw(benchmark::State& state) { run(state, lineListSegments, false); }
// The set-up alone, once a sphere in the first pair.
void BM_PrimDrawSetup(benchmark::State& state) { run(state, primDrawSetup, false); }
BENCHMARK(BM_WireSphere)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_LineListsPeer)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_WireSphereSegments)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_LineListsPeerSegments)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_WireSphereNoDraw)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_LineListsPeerNoDraw)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_PrimDrawSetup)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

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

// A segment's share of the translator's own work, at most.
constexpr double kSegmentAim = 0.5e-6;

// One line of figures for a pair; `target` holds it to the 0.5 us a segment.
void report(const zbbench::MedianRecorder& medians, const char* what, const char* oursName, const char* peerName,
            bool target) {
    const double ours = medians.seconds(oursName);
    const double peer = medians.seconds(peerName);
    if (!zbbench::figuresTaken() || ours <= 0 || peer <= 0) return;
    const double perSegment = ours / kSegments;
    std::printf("wire sphere, %s: %s a segment; %s a sphere against %s for the line lists, ratio %.2f\n", what,
                zbbench::human_time(perSegment).c_str(), zbbench::human_time(ours).c_str(),
                zbbench::human_time(peer).c_str(), ours / peer);
    // The aim in the line every program prints for one.
    if (target)
        std::printf("wire sphere, %s, a segment: %s (target at most %s): %s\n", what,
                    zbbench::human_time(perSegment).c_str(), zbbench::human_time(kSegmentAim).c_str(),
                    perSegment <= kSegmentAim ? "met" : "NOT met");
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
    report(medians, "with the GL draw", "BM_WireSphere", "BM_LineListsPeer", false);
    report(medians, "segments with the GL draw, no set-up", "BM_WireSphereSegments", "BM_LineListsPeerSegments", false);
    report(medians, "translator alone (no set-up, draw call left out)", "BM_WireSphereNoDraw", "BM_LineListsPeerNoDraw",
           true);
    const double setup = medians.seconds("BM_PrimDrawSetup");
    if (setup > 0) std::printf("line drawing set-up (a pass start): %s\n", zbbench::human_time(setup).c_str());
    zbbench::print_work(medians);
    return zbbench::work_exit_code();
}
