// Drawing a cached shape packet (the per-shape step of a material packet's
// draw) into the recording fake of the graphics API, per packet: its
// preparation, the vertex setup check, the array bases, the matrix arrays
// and one indexed matrix group. The fake's record is emptied every 256
// packets, inside the timing (as a frame's worth of calls would be).
#include <benchmark/benchmark.h>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DShapeMtx.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"

namespace {

void BM_DrawCachedShapePacket(benchmark::State& state) {
    static uint8_t setup[kQ3DVertexSetupSize] = {};
    static const uint8_t primitives[32] = {0x90, 0, 3, 0, 0, 0, 1, 0, 2};
    static pc_mtx34 draw[4];
    static Q3DMtx33 normal[4];
    static pc_mtx34* drawViews[1] = {draw};
    static Q3DMtx33* normalViews[1] = {normal};
    Q3DShapeMtx mtx(1);
    Q3DShapeDraw group(32, primitives);
    Q3DShapeMtx* mtxs[1] = {&mtx};
    Q3DShapeDraw* draws[1] = {&group};
    Q3DShape shape;
    shape.vertexSetup = setup;
    shape.groupCount = 1;
    shape.shapeMtx = mtxs;
    shape.draws = draws;
    Q3DMtxBuffer buffer;
    buffer.mDraw[1] = drawViews;
    buffer.mNormal[1] = normalViews;
    uint8_t flags[4] = {1, 1, 1, 1};
    buffer.jointScaleFlags = flags;
    Q3DModel model;
    Q3DShapePacket packet;
    packet.shape = &shape;
    packet.mtxBuffer = &buffer;
    packet.model = &model;
    q3dDraw.lastVertexSetup = setup;
    uint32_t n = 0;
    for (auto _ : state) {
        packet.drawCached();
        if (++n % 256 == 0) gxrec::clear();
    }
    state.SetItemsProcessed(state.iterations());
    // The packets since the record was last emptied (one more, untimed,
    // when it was emptied just now) each loaded their matrices.
    if (n % 256 == 0) packet.drawCached();
    const double packets = double(n % 256 == 0 ? 1 : n % 256);
    zbbench::require_work(state, "gx_calls_a_packet", double(gxrec::calls().size()) / packets, 2.0);
}
BENCHMARK(BM_DrawCachedShapePacket);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
