// The headset services that run for many creatures or every frame, each
// against its plain peer:
// - the captain collision filter with every list empty (the common case: it
//   runs for every pair the collision step resolves) against an empty call
//   that cannot be inlined, 2x at most;
// - the Zibbis near a hand, over a pool of 500 spread on a grid, against a
//   plain squared-distance scan of the same 500 positions, 3x at most;
// - a skeleton query that hits its cache against a copy of its record (for
//   scale: the copy alone leaves out work every query must do) and against
//   the floor line, the Zibbi's own liveness question, the pointers from it
//   to its matrices and the copy, 1.5x at most.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/zibbi_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kPool = Game::ZibbiMgr::kPoolSize;

struct World {
    World() {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        frame_timing::resetForTest();
        pc_srand(3);
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::gameSystem = &system;
        captains.alloc(2);
        Game::naviMgr = &captains;
        Game::Navi* navi = captains.birth();
        zbtest::giveMotions(*navi, &anims.mgr);
        navi->init(nullptr);
        navi->mController = &pad;
        zibbis = new Game::ZibbiMgr(kPool);
        body = gcutest::loadModelData(zbtest::zibbiBodyModel());
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kPool; ++i) {
            Game::Zibbi* z = zibbis->birth(nullptr);
            zbtest::giveMotions(*z, &anims.mgr);
            z->setPosition(Vector3f(float(i % 25) * 20.0f, 0.0f, float(i / 25) * 20.0f), false);
            z->mBrain->start(Game::Zibbi::kActionFree, nullptr);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        zibbis->objects[0].model = new SysShape::Model(body, 0, 1);
    }
    zbtest::Anims anims;
    Game::BaseGameSection section;
    Game::GameSystem system{&section};
    Game::NaviMgr captains;
    Controller pad{0};
    Game::ZibbiMgr* zibbis = nullptr;
    Q3DModelData* body = nullptr;
};

World& world() {
    static World w;
    return w;
}

[[gnu::noinline]] bool emptyCall(Game::Creature* a, Game::Creature* b) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    return false;
}

void BM_SkipsCaptainCollisionEmpty(benchmark::State& state) {
    World& w = world();
    Game::Creature* a = &w.zibbis->objects[1];
    Game::Creature* b = &w.zibbis->objects[2];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Game::ZibbiMgr::skipsCaptainCollision(a, b));
    }
}
BENCHMARK(BM_SkipsCaptainCollisionEmpty);

void BM_EmptyCall(benchmark::State& state) {
    World& w = world();
    Game::Creature* a = &w.zibbis->objects[1];
    Game::Creature* b = &w.zibbis->objects[2];
    for (auto _ : state) benchmark::DoNotOptimize(emptyCall(a, b));
}
BENCHMARK(BM_EmptyCall);

// A hand's reach in the middle of the grid: a few Zibbis inside it.
void BM_CollectNearby(benchmark::State& state) {
    world();
    Game::BwNearbyZibbi out[16];
    long found = 0;
    for (auto _ : state) {
        const int n = Game::ZibbiMgr::collectNearbyZibbis(250.0f, 200.0f, 25.0f, out, 16);
        benchmark::DoNotOptimize(n);
        found += n;
    }
    // Every call finds the six inside the reach.
    zbbench::require_work(state, "zibbis_found_a_call", double(found) / double(state.iterations()), 6.0);
}
BENCHMARK(BM_CollectNearby);

// The same pool's positions, read where they live.
void BM_DistanceScan(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        int inside = 0;
        for (int i = 0; i < kPool; ++i) {
            const Vector3f& p = w.zibbis->objects[i].position;
            const float dx = p.x - 250.0f, dz = p.z - 200.0f;
            inside += dx * dx + dz * dz <= 625.0f;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_DistanceScan);

void BM_SkeletonCacheHit(benchmark::State& state) {
    world();
    Game::BwZibbiSkeleton out;
    Game::ZibbiMgr::getZibbiSkeleton(0, &out); // fills the cache
    for (auto _ : state) {
        benchmark::DoNotOptimize(Game::ZibbiMgr::getZibbiSkeleton(0, &out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SkeletonCacheHit);

void BM_SkeletonRecordCopy(benchmark::State& state) {
    Game::BwZibbiSkeleton from{}, to;
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        std::memcpy(&to, &from, sizeof to);
        benchmark::DoNotOptimize(to);
    }
}
BENCHMARK(BM_SkeletonRecordCopy);

// The floor line: what every query must do beside the copy, ask whether the
// Zibbi at the index is a live one (its own question, through its dispatch)
// and follow the pointers to what the record names (its model, the 3D
// model, its matrix buffer and model data, the joint matrices), each checked,
// before the record is filled and copied out.
void BM_SkeletonLiveChainAndCopy(benchmark::State& state) {
    Game::Zibbi* zibbi = &world().zibbis->objects[0];
    Game::BwZibbiSkeleton from{}, to;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zibbi);
        Q3DModel* m = zibbi->isAlive() && zibbi->model ? zibbi->model->q3dModel : nullptr;
        if (m && m->mtxBuffer && m->modelData && m->mtxBuffer->jointMatrices) {
            from.jointMatrices = m->mtxBuffer->jointMatrices;
            from.jointCount = m->modelData->jointTree.jointCount;
            from.baseMatrix = m->baseMatrix;
            benchmark::DoNotOptimize(from);
            std::memcpy(&to, &from, sizeof to);
        }
        benchmark::DoNotOptimize(to);
    }
}
BENCHMARK(BM_SkeletonLiveChainAndCopy);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the captain collision filter with every list empty against an empty call",
             "BM_SkipsCaptainCollisionEmpty", "BM_EmptyCall", 2.0},
            {"the Zibbis near a hand over 500 against a plain distance scan of 500", "BM_CollectNearby",
             "BM_DistanceScan", 3.0},
            {"a skeleton query that hits its cache against a copy of its record", "BM_SkeletonCacheHit",
             "BM_SkeletonRecordCopy", 0.0},
            {"a skeleton query that hits its cache against the floor line (the Zibbi asked whether it lives, the "
             "pointers to its matrices followed, the copy)",
             "BM_SkeletonCacheHit", "BM_SkeletonLiveChainAndCopy", 1.5},
        };
    });
}
