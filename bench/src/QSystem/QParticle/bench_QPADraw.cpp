// Drawing one group of 2000 billboards (the game's particle pool) into the
// recording graphics fake, against a plain loop that builds the same 2000
// matrices and makes the same per-particle calls on the same fake; and the
// same draw of 20000 billboards against ten draws of 2000.
//
// The second aim asks whether the drawing's cost a billboard grows with the
// count, so it is measured with the recorder keeping nothing (the calls are
// made, their records are not kept). Kept, a billboard's eleven calls are
// about 2 KB of records: 40 MB for 20000 against 4 MB for 2000, which is
// the fake's own memory leaving the cache (three quarters of the kept run's
// time is the recorder); that ratio prints beside it for scale.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/qpc_writer.h"

using namespace zbtest::qpc;

namespace {

constexpr int kRepetitions = 7;

QKRHeap* drawBenchHeap() {
    static QKRHeap* heap = zbbench::arenaHeap(64u << 20, 48u << 20);
    return heap;
}

// One emitter of `count` billboards made in one tick, spread on a line.
struct Billboards {
    std::vector<uint8_t> archive;
    QPAEmitterManager* emitters = nullptr;
    QPADrawRecord record;

    explicit Billboards(std::uint32_t count) {
        QKRHeap* heap = drawBenchHeap();
        Block bem = emitter(0, 0);
        bem.f32(kRate, float(count)).s16(kLifetime, 1000).s16(kVolumeSize, 500);
        Resource r = resource(1, std::move(bem));
        r.blocks[1].u32(0x08, 2).u8(0x1A, 0xE7);
        archive = write({r});
        auto* resources = new (heap, 4) QPAResourceManager(archive.data(), std::uint32_t(archive.size()), heap);
        emitters = new (heap, 4) QPAEmitterManager(count, 1, heap, 1, 1);
        emitters->registerResourceManager(resources, 0);
        emitters->createEmitter({0.0f, 0.0f, 0.0f}, 1, 0, 0);
        emitters->calcAll();
        pc_mtx_identity(record.mCamera);
        pc_mtx_identity(record.mProjection);
        record.mCamera[2][3] = -1000.0f;
    }
};

// The sanitizer trees draw fewer of the ten times as many.
Billboards& pool(std::uint32_t count) {
    static Billboards game(2000);
    static Billboards ten(std::uint32_t(zbbench::scaledWork(20000)));
    return count == 2000 ? game : ten;
}

void drawOnce(Billboards& b) {
    b.emitters->draw(b.record, 0);
    gxrec::clear();
}

void BM_DrawBillboards_2000(benchmark::State& state) {
    Billboards& b = pool(2000);
    for (auto _ : state) drawOnce(b);
    zbbench::require_work(state, "particles",
                          double(b.emitters->mParticleCapacity - b.emitters->getFreeParticleCount()), 2000.0);
}

// The recorder keeps nothing for as long as a benchmark runs.
struct KeepingNothing {
    KeepingNothing() { gxrec::keep(gxrec::Keeping::Nothing); }
    ~KeepingNothing() { gxrec::keep(gxrec::Keeping::Calls); }
};

void BM_DrawBillboards_2000_TenTimes(benchmark::State& state) {
    Billboards& b = pool(2000);
    const KeepingNothing discarding;
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) drawOnce(b);
}

void BM_DrawBillboards_20000(benchmark::State& state) {
    Billboards& b = pool(20000);
    const KeepingNothing discarding;
    for (auto _ : state) drawOnce(b);
}

void BM_DrawBillboards_2000_TenTimes_Kept(benchmark::State& state) {
    Billboards& b = pool(2000);
    for (auto _ : state)
        for (int i = 0; i < 10; ++i) drawOnce(b);
}

void BM_DrawBillboards_20000_Kept(benchmark::State& state) {
    Billboards& b = pool(20000);
    for (auto _ : state) drawOnce(b);
}

// The peer: the same positions, the same view-space matrices, the same
// calls per particle (matrix, quad of four vertices) on the same fake.
void BM_PlainBillboardLoop_2000(benchmark::State& state) {
    Billboards& b = pool(2000);
    std::vector<pc_vec3> positions;
    for (QPAParticleNode* n = b.emitters->mEmitters[0].mParticles.mFirst; n; n = n->mNext)
        positions.push_back(n->mParticle.mPosition);
    static const float kQuad[4][3] = {{-25, 25, 0}, {25, 25, 0}, {25, -25, 0}, {-25, -25, 0}};
    static const float kTex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (auto _ : state) {
        for (const pc_vec3& at : positions) {
            pc_vec3 p;
            pc_mtx_mult_vec(b.record.mCamera, &at, &p);
            const pc_mtx34 m = {{1.0f, 0.0f, 0.0f, p.x}, {0.0f, 1.0f, 0.0f, p.y}, {0.0f, 0.0f, 1.0f, p.z}};
            GXLoadPositionMatrix(m, GX_PNMTX0);
            GXBegin(GX_PRIM_QUADS, 1, 4);
            for (int v = 0; v < 4; ++v) {
                GXPosition3f(kQuad[v][0], kQuad[v][1], kQuad[v][2]);
                GXTexCoord2f(kTex[v][0], kTex[v][1]);
            }
            GXEnd();
        }
        gxrec::clear();
    }
}

BENCHMARK(BM_DrawBillboards_2000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainBillboardLoop_2000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawBillboards_2000_TenTimes)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawBillboards_20000)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawBillboards_2000_TenTimes_Kept)
    ->Repetitions(zbbench::repetitions(kRepetitions))
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawBillboards_20000_Kept)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> drawRatios() {
    return {
        {"one group of 2000 billboards drawn against a plain loop of the same matrices and calls",
         "BM_DrawBillboards_2000", "BM_PlainBillboardLoop_2000", 1.5},
        {"20000 billboards drawn against ten draws of 2000", "BM_DrawBillboards_20000",
         "BM_DrawBillboards_2000_TenTimes", 1.25},
        {"20000 billboards drawn against ten draws of 2000, the recorder keeping every call (its records' memory)",
         "BM_DrawBillboards_20000_Kept", "BM_DrawBillboards_2000_TenTimes_Kept", 0},
    };
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, drawRatios); }
