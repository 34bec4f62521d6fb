// The six per-frame passes of a species manager over a pool of 600 enemies,
// 200 of them alive, against a plain loop over the same objects making the
// same virtual calls; and the passes held under 1 ms a frame. The enemies'
// hooks only count, so the figure is the managers' own walking; both sides
// fail unless every live enemy was called in each of the six passes (seven
// calls a frame, the first pass's update and animation).
#include <benchmark/benchmark.h>

#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Graphics.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kPool = 600;
constexpr int kAlive = kPool / 3;
// The calls a frame makes on each live enemy.
constexpr int kCallsAnEnemy = 7;

class BenchObj final : public Game::EnemyBase {
public:
    void setInitialSetting(void*) override {}
    void doUpdate() override {}
    int getEnemyTypeID() override { return -1; }
    void postConstruct() override {}
    void onBirth(const Vector3f&, float) override { statusFlags |= Alive; }
    void update() override { ++work; }
    void doAnimation() override { ++work; }
    void enterDrawLists() override { ++work; }
    void setupViewport(int) override { ++work; }
    void calcViewMatrices() override { ++work; }
    void simulate(float) override { ++work; }
    void drawDirect(Graphics&) override { ++work; }

    int work = 0;
};

class BenchMgr final : public Game::EnemyMgrBase {
public:
    BenchMgr() : EnemyMgrBase(kPool, 1) {}
    void createObj(int count) override { pool = new BenchObj[count]; }
    Game::EnemyBase* getEnemy(int index) override { return &pool[index]; }
    BenchObj* pool = nullptr;
};

struct Field {
    Field() {
        mgr.alloc();
        for (int i = 0; i < kPool; ++i) {
            if (i % 3 == 0) mgr.pool[i].onBirth(Vector3f(0, 0, 0), 0.0f);
            all.push_back(&mgr.pool[i]);
        }
    }
    BenchMgr mgr;
    std::vector<Game::EnemyBase*> all;
    Graphics gfx;
};

Field& field() {
    static Field* f = new Field();
    return *f;
}

bool alive(Game::EnemyBase& e) { return (e.statusFlags & Game::EnemyBase::Alive) != 0; }

// The calls the enemies have had so far.
long calls(const Field& f) {
    long total = 0;
    for (int i = 0; i < kPool; ++i) total += f.mgr.pool[i].work;
    return total;
}

void requireCalls(benchmark::State& state, const Field& f, long before) {
    const double aFrame = double(calls(f) - before) / double(state.iterations());
    zbbench::require_work(state, "enemy_calls_a_frame", aFrame, double(kAlive * kCallsAnEnemy));
}

void ManagerPasses(benchmark::State& state) {
    Field& f = field();
    const long before = calls(f);
    for (auto _ : state) {
        f.mgr.doAnimation();
        f.mgr.doEntry();
        f.mgr.doSetView(0);
        f.mgr.doViewCalc();
        f.mgr.doSimulation(1.0f / 60.0f);
        f.mgr.doDirectDraw(f.gfx);
    }
    benchmark::DoNotOptimize(f.mgr.pool[0].work);
    requireCalls(state, f, before);
}

void PlainLoop(benchmark::State& state) {
    Field& f = field();
    const long before = calls(f);
    for (auto _ : state) {
        for (Game::EnemyBase* e : f.all)
            if (alive(*e)) {
                e->update();
                e->doAnimation();
            }
        for (Game::EnemyBase* e : f.all)
            if (alive(*e)) e->enterDrawLists();
        for (Game::EnemyBase* e : f.all)
            if (alive(*e)) e->setupViewport(0);
        for (Game::EnemyBase* e : f.all)
            if (alive(*e)) e->calcViewMatrices();
        for (Game::EnemyBase* e : f.all)
            if (!e->isCarcass() && alive(*e)) e->simulate(1.0f / 60.0f);
        for (Game::EnemyBase* e : f.all)
            if (alive(*e)) e->drawDirect(f.gfx);
    }
    benchmark::DoNotOptimize(f.mgr.pool[0].work);
    requireCalls(state, f, before);
}

BENCHMARK(ManagerPasses)->Repetitions(zbbench::repetitions(9));
BENCHMARK(PlainLoop)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"six passes over 600 enemies (200 alive), manager against a plain loop", "ManagerPasses", "PlainLoop",
                 2.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"six passes over 600 enemies (200 alive)", "ManagerPasses", 1e-3},
            };
        });
}
