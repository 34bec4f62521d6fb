// The decorative plants at rest: 200 and 2,000 clovers through their
// manager's frame (the life-cycle step, the animation pass and the
// simulation pass), against a plain loop asking each plant the same
// questions through the same virtual calls. At rest a plant calculates no
// model, so a frame costs a few calls a plant.
#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/plantsMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kSomePlants = 200;
constexpr int kManyPlants = 2000;
constexpr float kPlantFrame = 1.0f / 30.0f;

QKRHeap* plantHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(256u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

Q3DModelData* plantModel() {
    static Q3DModelData* data = halvicktest::jointModel({});
    return data;
}

// A field of clovers in their manager's pool, each born and at rest.
struct PlantField {
    explicit PlantField(int count) : mgr(count, 1) {
        plantHeap();
        sys = zbtest::standInSystem(kPlantFrame);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        anims.add(130);
        mgr.createObj(count);
        for (int i = 0; i < count; ++i) {
            Game::Plants::Obj& p = mgr.objects[i];
            models.emplace_back(plantModel(), 0x20000, 1);
            p.parms = &parms;
            p.manager = &mgr;
            p.properAnimator.getAnimator().manager = &anims.mgr;
            p.model = &models.back();
            p.onBirth(Vector3f(float(i % 50) * 40.0f, 0.0f, float(i / 50) * 40.0f), 0.0f);
            p.init(nullptr);
        }
    }
    ~PlantField() {
        for (int i = 0; i < mgr.maxObjects; ++i) mgr.objects[i].model = nullptr;
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    Game::Clover::Mgr mgr;
    Game::EnemyParmsBase parms;
    zbtest::Anims anims;
    std::deque<SysShape::Model> models;
    zbtest::NullMap map;
};

// The plants the manager's frames still hold alive: a frame over a pool
// whose births failed, or whose plants died in it, asks nothing of them.
int plantsAlive(PlantField& field) {
    int alive = 0;
    for (int i = 0; i < field.mgr.maxObjects; ++i) alive += field.mgr.getEnemy(i)->isAlive() ? 1 : 0;
    return alive;
}

void BM_PlantManagerFrame(benchmark::State& state) {
    PlantField field(int(state.range(0)));
    for (auto _ : state) {
        field.mgr.doAnimation();
        field.mgr.doSimulation(kPlantFrame);
        benchmark::DoNotOptimize(field.mgr.objects[0].isShaking);
    }
    state.counters["shaking"] = double(field.mgr.objects[0].isShaking);
    zbbench::require_work(state, "plants_alive", double(plantsAlive(field)), double(state.range(0)));
}
BENCHMARK(BM_PlantManagerFrame)
    ->Arg(kSomePlants)
    ->Arg(kManyPlants)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(7));

// The plain loop: every plant asked the same questions through the same
// virtual calls (alive, its life-cycle step, its animation step, its pose,
// its simulation), with no manager around it.
void BM_PlainPlantQuestions(benchmark::State& state) {
    PlantField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.mgr.maxObjects; ++i) {
            Game::EnemyBase* p = field.mgr.getEnemy(i);
            if (!p->isAlive()) continue;
            p->update();
            p->doAnimation();
            p->simulate(kPlantFrame);
        }
        benchmark::DoNotOptimize(field.mgr.objects[0].isShaking);
    }
}
BENCHMARK(BM_PlainPlantQuestions)
    ->Arg(kSomePlants)
    ->Arg(kManyPlants)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"200 plants at rest through their manager's frame against the plain loop of the same calls",
             "BM_PlantManagerFrame/200", "BM_PlainPlantQuestions/200", 2.0},
            {"2,000 plants' frame against 10 times 200 plants' (the cost per plant)", "BM_PlantManagerFrame/2000",
             "BM_PlantManagerFrame/200", 12.0},
            {"2,000 plants' frame against the plain loop over the same 2,000 (the memory they span alike)",
             "BM_PlantManagerFrame/2000", "BM_PlainPlantQuestions/2000", 2.0}};
    });
}
