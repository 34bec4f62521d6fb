// Immediate vertices: 1 M quad vertices sent as sprites (GXBegin, four
// GXPosition3f / GXColor4u8 / GXTexCoord2f, GXEnd), with an empty submission,
// against a memcpy of the same number of 80-byte batch vertices.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"

namespace {

constexpr int kVertices = 1 << 20;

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

void BM_ImmediateQuadVertices(benchmark::State& state) {
    use_sprite_layout();
    pc_gx_set_submit_hook([](const PcGxSubmission& s) { benchmark::DoNotOptimize(s.vertices); });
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

} // namespace
