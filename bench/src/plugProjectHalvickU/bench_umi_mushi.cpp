// The sea slugs' walking frames: a pool of 3 wandering their territories
// among 100 Zibbis and 2 captains that none of them sees, and 30 of them,
// against a plain loop that makes the same prey searches and attack checks
// through the same calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Fauna/UmiMushi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/captain_pool.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kSlugPool = 3;
constexpr int kSlugZibbis = 100;
namespace um = Game::UmiMushi;

QKRHeap* slugBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// One sea slug with its parameters and motions, walking.
struct BenchSlug : um::Obj {
    BenchSlug() {
        for (int i = 0; i < 11; ++i) anims.add(600)->calc = nullptr;
        parms = &set;
        soundObj = &sound;
        properAnimator.setAnimMgr(&anims.mgr);
    }
    ~BenchSlug() override { soundObj = nullptr; }
    um::Parms set;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    zbtest::Anims anims;
};

struct SlugHeapFirst {
    SlugHeapFirst() { slugBenchHeap(); }
};

// The Zibbis and captains stand far behind the slugs, beyond every range;
// each slug walks toward a point far ahead, so that every frame costs the
// same.
struct SlugField {
    explicit SlugField(int count) : zibbis(kSlugZibbis) {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        pc_srand(3);
        Game::zibbiMgr = &zibbis;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kSlugZibbis; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr)) {
                z->init(nullptr);
                z->floorTriangle = &floor;
                z->setPosition(Vector3f(float(i % 10) * 10.0f, 0.0f, -3000.0f - float(i / 10) * 10.0f), false);
            }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        captains.first->setPosition(Vector3f(0.0f, 0.0f, -4000.0f), false);
        captains.second->setPosition(Vector3f(50.0f, 0.0f, -4000.0f), false);
        for (int i = 0; i < count; ++i) {
            slugs.push_back(std::make_unique<BenchSlug>());
            BenchSlug& s = *slugs.back();
            s.onBirth(Vector3f(float(i) * 100.0f, 0.0f, 0.0f), 0.0f);
            s.init(nullptr);
        }
    }
    ~SlugField() {
        slugs.clear();
        Game::zibbiMgr = nullptr;
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    // Targets far ahead: nobody arrives, nobody turns.
    void aimAhead() {
        for (auto& s : slugs) {
            s->targetPosition = s->position + Vector3f(0.0f, 0.0f, 5000.0f);
            s->walkTimer = 0.0f;
        }
    }
    void frame() {
        aimAhead();
        for (auto& s : slugs) s->doUpdate();
    }
    // The same searches and checks with nothing around them.
    void plain() {
        aimAhead();
        for (auto& s : slugs) {
            const Game::EnemyParmsBase::Parms& g = s->set.general;
            benchmark::DoNotOptimize(Game::EnemyFunc::shouldFlick(s.get(), false));
            benchmark::DoNotOptimize(
                Game::EnemyFunc::getNearestZibbi(s.get(), g.attackHitAngle.value, g.attackHitRange.value));
            benchmark::DoNotOptimize(Game::naviMgr->getActiveNavi());
            benchmark::DoNotOptimize(
                Game::EnemyFunc::getNearestNavi(s.get(), g.searchAngle.value, g.searchRadius.value));
        }
    }
    SlugHeapFirst heapFirst;
    zbtest::NullMap map;
    Game::ZibbiMgr zibbis;
    zbtest::Captains captains;
    Sys::Triangle floor;
    std::vector<std::unique_ptr<BenchSlug>> slugs;
};

void BM_SeaSlugWalkFrame(benchmark::State& state) {
    SlugField field(int(state.range(0)));
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) field.frame();
    state.counters["walking"] = double(field.slugs.size());
    // Every walking slug's search for a Zibbi to flick walks every Zibbi
    // each frame.
    zbbench::require_work(state, "candidates_a_frame",
                          double(zbbench::searchCandidates() - before) / double(state.iterations()),
                          double(field.slugs.size()) * double(kSlugZibbis));
}
BENCHMARK(BM_SeaSlugWalkFrame)->Arg(kSlugPool)->Arg(10 * kSlugPool)->Repetitions(zbbench::repetitions(7));

void BM_PlainSeaSlugChecks(benchmark::State& state) {
    SlugField field(int(state.range(0)));
    for (auto _ : state) field.plain();
}
BENCHMARK(BM_PlainSeaSlugChecks)->Arg(kSlugPool)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"3 walking sea slugs among 100 Zibbis and 2 captains against the same searches and checks in a "
             "plain loop",
             "BM_SeaSlugWalkFrame/3", "BM_PlainSeaSlugChecks/3", 1.5},
            {"30 against 3 (no worse than linear)", "BM_SeaSlugWalkFrame/30", "BM_SeaSlugWalkFrame/3", 10.0}};
    });
}
