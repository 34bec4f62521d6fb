// The Zibbi manager's head pass over 500 heads (every Zibbi wearing the bud,
// its packet set up once) against 500 matrix products and their two matrix
// loads, both through the recording graphics API, whose record is cleared
// between passes. Each side fails unless its last pass loaded a position
// matrix a head.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Matrix34f.h"
#include "SysShape/Model.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/gx_recorder.h"

namespace {

constexpr int kZibbis = Game::ZibbiMgr::kPoolSize;

struct Field {
    Field() : mgr(kZibbis) {
        for (Q3DModelData*& head : mgr.mHeadModelData) {
            head = gcutest::loadModelData(zbtest::oneTriangleModel());
            Game::ZibbiMgr::prepareHeadModel(head);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kZibbis; ++i) {
            Game::Zibbi* z = mgr.birth(nullptr);
            z->changeHappa(Game::Zibbi::Bud);
            z->lodFlags = 0x14;
            tips.push_back(std::make_unique<SysShape::Model>(gcutest::loadModelData(zbtest::oneTriangleModel()), 0, 1));
            z->mHappaTopJoint = &tips.back()->joints[0];
            (*z->mHappaTopJoint->getWorldMatrix())[0][3] = float(i);
            matrices.push_back(*reinterpret_cast<Matrix34f*>(z->mHappaTopJoint->getWorldMatrix()));
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        view.setTranslation({100, 5, 0});
        *viewport.defaultMatrix = view;
    }
    Game::ZibbiMgr mgr;
    std::vector<std::unique_ptr<SysShape::Model>> tips;
    std::vector<Matrix34f> matrices;
    Matrix34f view;
    Viewport viewport;
};

Field& field() {
    static Field f;
    return f;
}

// The position matrices the last pass loaded: one a head at least.
void requireHeads(benchmark::State& state) {
    zbbench::require_work(state, "matrices_a_pass", double(gxrec::count(gxrec::Fn::GXLoadPositionMatrix)),
                          double(kZibbis));
}

void HeadPass(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        gxrec::clear();
        f.mgr.doViewportDraw(&f.viewport);
    }
    requireHeads(state);
}

void ConcatAndLoads(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        gxrec::clear();
        for (const Matrix34f& m : f.matrices) {
            Matrix34f placed;
            pc_mtx_concat(f.view.m, m.m, placed.m);
            GXLoadPositionMatrix(placed.m, 0);
            GXLoadNormalMatrix(placed.m, 0);
        }
    }
    requireHeads(state);
}

BENCHMARK(HeadPass)->Repetitions(zbbench::repetitions(9));
BENCHMARK(ConcatAndLoads)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the head pass over 500 heads against 500 products and two matrix loads", "HeadPass", "ConcatAndLoads",
             2.0},
        };
    });
}
