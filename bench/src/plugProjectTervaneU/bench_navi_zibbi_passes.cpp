// The Zibbi manager's per-frame passes and the head-model pass over a full
// pool of 500 live Zibbis. The animation and entry passes (every Zibbi's
// state empty) against a plain loop making the same calls on the same 500
// Zibbis; the head pass for 500 heads against 500 view-by-joint products
// with the two matrix loads each head needs.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Zibbi.h"
#include "Game/ZibbiHeadDraw.h"
#include "Game/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"

namespace {

using Game::Zibbi;
using Game::ZibbiMgr;

constexpr int kZibbis = 500;

// Each Zibbi wears a one-box body whose root joint stands for its leaf tip.
struct Squad {
    Squad() : mgr(kZibbis) {
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
        Q3DModelData* body = gcutest::loadModelData(zbtest::boxModel({1, 1, 1, 255}));
        for (int i = 0; i < kZibbis; ++i) {
            Zibbi* z = mgr.birth(nullptr);
            bodies.push_back(std::make_unique<SysShape::Model>(body, 0, 1));
            z->model = bodies.back().get();
            z->position = Vector3f(float(i % 25) * 10.0f, 0.0f, float(i / 25) * 10.0f);
            z->mCurrentState = nullptr; // an empty state: the pass's own cost
            z->mKind = uint8_t(i % 5);
            z->mHappa = uint8_t(i % 3);
            z->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
            live.push_back(z);
        }
        ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    }
    std::vector<std::unique_ptr<SysShape::Model>> bodies;
    ZibbiMgr mgr;
    std::vector<Zibbi*> live;
};

Squad& squad() {
    static Squad s;
    return s;
}

void BM_ManagerAnimationAndEntry(benchmark::State& state) {
    Squad& s = squad();
    for (auto _ : state) {
        s.mgr.doAnimation();
        s.mgr.doEntry();
    }
    state.SetItemsProcessed(state.iterations() * kZibbis);
}

void BM_PlainLoopAnimationAndEntry(benchmark::State& state) {
    Squad& s = squad();
    for (auto _ : state) {
        for (Zibbi* z : s.live) {
            z->previousFaceDir = z->faceDir;
            z->frameUpdate();
            z->doAnimation();
        }
        for (Zibbi* z : s.live) z->doEntry();
    }
    state.SetItemsProcessed(state.iterations() * kZibbis);
}

// The five head models share their lists as the manager readies them.
struct Heads {
    Heads() {
        Squad& s = squad();
        pc_mtx34 identity;
        pc_mtx_identity(identity);
        for (int m = 0; m < Game::ZibbiMgr::kHeadModels; ++m) {
            data[m] = gcutest::loadModelData(zbtest::boxModel({uint8_t(40 * m), 200, 40, 255}));
            data[m]->createSharedDisplayLists(0x40000);
            data[m]->calcJointMaterials(0, identity);
            data[m]->makeSharedDisplayLists();
        }
        for (Zibbi* z : s.live) {
            z->mHappaTopJoint = &z->model->joints[0];
            z->mDopeKind = -1;
        }
        pc_mtx_identity(q3dSys.viewMatrix);
    }
    Q3DModelData* data[Game::ZibbiMgr::kHeadModels] = {};
};

Heads& heads() {
    static Heads h;
    return h;
}

// The animation pass judges the Zibbis unseen without a camera: the head
// pass's runs see them all again.
void seeAll(Squad& s) {
    for (Zibbi* z : s.live) z->lodFlags = Game::Creature::kLODVisible | Game::Creature::kLODViewport0;
}

void BM_HeadPass(benchmark::State& state) {
    Heads& h = heads();
    Squad& s = squad();
    seeAll(s);
    for (Zibbi* z : s.live)
        if (!Game::drawsZibbiHead(*z, 0)) state.SkipWithError("a head would not be drawn");
    Matrix34f view;
    for (auto _ : state) Game::drawZibbiHeads(s.mgr, h.data, view, 0);
    state.SetItemsProcessed(state.iterations() * kZibbis);
}

// What the pass loads for one head: view x leaf tip, as position and normal
// matrix 0.
void loadHeadMatrices(Zibbi& z, const Matrix34f& view) {
    Matrix34f placed;
    pc_mtx_concat(view.m, *z.mHappaTopJoint->getWorldMatrix(), placed.m);
    GXLoadPositionMatrix(placed.m, 0);
    GXLoadNormalMatrix(placed.m, 0);
}

void BM_ConcatAndTwoLoads(benchmark::State& state) {
    heads();
    Squad& s = squad();
    seeAll(s);
    Matrix34f view;
    for (auto _ : state) {
        for (Zibbi* z : s.live) {
            loadHeadMatrices(*z, view);
        }
    }
    state.SetItemsProcessed(state.iterations() * kZibbis);
}

// The peer with each head's shape drawn as well, set up once: what the pass
// adds beyond the translator's own work on the shapes.
void BM_ConcatLoadsAndDraws(benchmark::State& state) {
    Heads& h = heads();
    Squad& s = squad();
    seeAll(s);
    Q3DMaterial* material = h.data[0]->jointTree.joints[0]->materials;
    material->loadSharedDisplayList();
    material->shape->loadVertexSetup();
    Matrix34f view;
    for (auto _ : state) {
        for (Zibbi* z : s.live) {
            loadHeadMatrices(*z, view);
            material->shape->drawWithoutMatricesCached();
        }
    }
    state.SetItemsProcessed(state.iterations() * kZibbis);
}

BENCHMARK(BM_ManagerAnimationAndEntry)->Repetitions(5);
BENCHMARK(BM_PlainLoopAnimationAndEntry)->Repetitions(5);
BENCHMARK(BM_HeadPass)->Repetitions(5);
BENCHMARK(BM_ConcatAndTwoLoads)->Repetitions(5);
BENCHMARK(BM_ConcatLoadsAndDraws)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"animation and entry passes over 500 live Zibbis", "BM_ManagerAnimationAndEntry",
             "BM_PlainLoopAnimationAndEntry", 2.0},
            {"head pass for 500 heads", "BM_HeadPass", "BM_ConcatAndTwoLoads", 2.0},
            {"head pass for 500 heads against the same loads with each shape drawn", "BM_HeadPass",
             "BM_ConcatLoadsAndDraws", 0.0},
        };
    });
}
