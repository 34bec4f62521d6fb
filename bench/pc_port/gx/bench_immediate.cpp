// Immediate vertices: 1 M quad vertices sent as sprites (GXBegin, four
// GXPosition3f / GXColor4u8 / GXTexCoord2f, GXEnd), with an empty submission,
// against a memcpy of the same number of 80-byte batch vertices.
//
// Merging: 10,000 four-vertex strips expanded one by one into one fresh
// batch list, as each merge into the open batch does, within 2x of
// appending the same 60,000 vertices to a plain std::vector in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "tests/support/bench_ratios.h"

namespace {

// Vertices per iteration, whole quads (a token amount in a sanitizer tree,
// where CTest only sees that every case runs).
constexpr int kVertices = 4 * zbbench::scaledWork(1 << 18);

void use_sprite_layout() {
    pc_gx_reset_state();
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
}

// The quads the translator handed on, as the submit hook saw them: each a
// primitive of its own.
size_t g_submitted = 0;

void BM_ImmediateQuadVertices(benchmark::State& state) {
    use_sprite_layout();
    g_submitted = 0;
    pc_gx_set_submit_hook([](const PcGxSubmission& s) {
        benchmark::DoNotOptimize(s.vertices);
        ++g_submitted;
    });
    for (auto _ : state) {
        for (int q = 0; q < kVertices / 4; ++q) {
            const float x = static_cast<float>(q & 511), y = static_cast<float>(q >> 9);
            GXBegin(GX_PRIM_QUADS, 0, 4);
            GXPosition3f(x, y, 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f(0, 0);
            GXPosition3f(x + 1, y, 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f(1, 0);
            GXPosition3f(x + 1, y + 1, 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f(1, 1);
            GXPosition3f(x, y + 1, 0);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f(0, 1);
            GXEnd();
        }
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
    pc_gx_set_submit_hook(nullptr);
    zbbench::require_work(state, "quads_submitted",
                          static_cast<double>(g_submitted) / static_cast<double>(state.iterations()), kVertices / 4);
}
BENCHMARK(BM_ImmediateQuadVertices)->Unit(benchmark::kMillisecond);

void BM_MemcpyBatchVertices(benchmark::State& state) {
    std::vector<BatchVertex> src(kVertices), dst(kVertices);
    std::memset(src.data(), 1, src.size() * sizeof(BatchVertex));
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(BatchVertex));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_MemcpyBatchVertices)->Unit(benchmark::kMillisecond);

constexpr int kMergedStrips = 10000;

// Four strip corners that differ per strip.
void strip_corners(BatchVertex (&v)[4], int strip) {
    for (int i = 0; i < 4; ++i) {
        v[i].pos[0] = static_cast<float>(strip + (i >> 1));
        v[i].pos[1] = static_cast<float>(i & 1);
    }
}

void BM_MergeSmallStrips(benchmark::State& state) {
    BatchVertex v[4] = {};
    size_t merged = 0;
    for (auto _ : state) {
        BatchVertexList batch; // a batch that grows from empty, as after a bigger one never came
        for (int s = 0; s < kMergedStrips; ++s) {
            strip_corners(v, s);
            pc_gx_expand_primitive(v, 4, GX_PRIM_TRIANGLE_STRIP, batch);
        }
        benchmark::DoNotOptimize(batch.data());
        merged = batch.size();
    }
    state.SetItemsProcessed(state.iterations() * kMergedStrips);
    // Each strip of four corners is two triangles in the batch.
    zbbench::require_work(state, "vertices_merged", static_cast<double>(merged), 6.0 * kMergedStrips);
}

void BM_MergeSmallStripsPeer_VectorAppend(benchmark::State& state) {
    BatchVertex v[4] = {};
    for (auto _ : state) {
        std::vector<BatchVertex> out;
        for (int s = 0; s < kMergedStrips; ++s) {
            strip_corners(v, s);
            // The strip's two triangles, the second with its first corners swapped.
            for (int i : {0, 1, 2, 2, 1, 3}) out.push_back(v[i]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kMergedStrips);
}

constexpr int kRepetitions = 9;
BENCHMARK(BM_MergeSmallStrips)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(kRepetitions));
BENCHMARK(BM_MergeSmallStripsPeer_VectorAppend)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(kRepetitions));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"10,000 strips merged into one batch over appending them to a vector", "BM_MergeSmallStrips",
             "BM_MergeSmallStripsPeer_VectorAppend", 2.0},
        };
    });
}
