// Per-call cost of the material blocks' loads: a full sixteen-stage TEV block
// (sixteen stages, eight textures) and a default material's five blocks
// (light-off colour, basic texture generation, one TEV stage, no indirect
// stages, opaque pixel engine), each into a display list rewound per call.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "QSystem/Q3D/GDBase.h"
#include "QSystem/Q3D/Q3DColorBlock.h"
#include "QSystem/Q3D/Q3DPEBlock.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fake_texture_table.h"

namespace {

constexpr int kListBytes = 4096;

struct List {
    uint8_t* buffer = static_cast<uint8_t*>(std::aligned_alloc(32, kListBytes));
    GDList list{};
    List() { GDCurrentList = &list; }
    ~List() {
        GDCurrentList = nullptr;
        std::free(buffer);
    }
    void rewind() { GDInitDisplayList(&list, buffer, kListBytes); }
};

void BM_LoadTevBlock16Full(benchmark::State& state) {
    zbtest::FakeTextureTable textures(std::vector<zbtest::FakeTexture>(8));
    q3dSys.textureTable = textures.table();
    Q3DTevBlock16 tev;
    tev.setStageCount(uint8_t(16));
    for (uint16_t i = 0; i < 8; i++) tev.setTexture(i, i);
    for (uint32_t i = 0; i < 16; i++) tev.setOrder(i, Q3DTevOrder{uint8_t(i & 7), uint8_t(i & 7), 4});
    List l;
    for (auto _ : state) {
        l.rewind();
        tev.load();
        benchmark::ClobberMemory();
    }
    // Sixteen stages' orders, colours and swaps: some hundreds of bytes of
    // register loads; a block that wrote none loaded nothing.
    zbbench::require_work(state, "bytes", double(GDGetCurrOffset()), 16 * 5);
    q3dSys.textureTable = nullptr;
}

void BM_LoadDefaultMaterialBlocks(benchmark::State& state) {
    Q3DColorBlockLightOff color;
    Q3DTexGenBlockBasic texGen;
    Q3DTevBlock1 tev;
    Q3DIndBlockNull ind;
    Q3DPEBlockOpa pe;
    List l;
    for (auto _ : state) {
        l.rewind();
        tev.load();
        ind.load();
        pe.load();
        texGen.load();
        color.load();
        benchmark::ClobberMemory();
    }
    // Five blocks, each some register loads of five bytes.
    zbbench::require_work(state, "bytes", double(GDGetCurrOffset()), 5 * 5);
}

BENCHMARK(BM_LoadTevBlock16Full);
BENCHMARK(BM_LoadDefaultMaterialBlocks);

} // namespace

// A benchmark that did too little of its work fails the run.
int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
