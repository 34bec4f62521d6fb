// The tracked hands' per-frame searches among 300 enemies: the punch ball's
// sweep along a fist path that touches nothing, held against its n cell
// queries alone (n = length / (radius / 2) + 1; at most twice their time),
// and the throw's aim assist in its preview mode over 300 lockables, held
// against a linear scan of their positions (for scale: the scan asks the
// lockables nothing) and against the floor line, each lockable asked its
// position and target radius (at most 1.5 times).
#include <cmath>
#include <deque>
#include <vector>

#include <benchmark/benchmark.h>

#include "CollInfo.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "ID32.h"
#include "Sys/Sphere.h"
#include "tests/support/bench_enemy_spiral.h"
#include "tests/support/bench_lockable_floor.h"
#include "tests/support/test_enemy.h"
#include "tests/support/bench_nearest_scan.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cell_filing.h"
#include "tests/support/map_grid_fixture.h"

namespace {

constexpr int kEnemies = 300;
constexpr float kBodyRadius = 5.0f;
// The enemies stand on a spiral out to 350 units, as in the lock-on
// searches' bench; the fist passes 30 over their bodies, through their
// cells.
const Vector3f kFist(-60.0f, 30.0f, -40.0f);
const Vector3f kFistWay(0.6f, 0.0f, 0.8f);
constexpr float kBall = 2.0f;
constexpr float kPath = 30.0f;

struct Enemy : zbtest::TestEnemy {
    Enemy() : TestEnemy(5) {
        part.tag = ID32(makeID32("body"));
        part.type = COLLTYPE_SPHERE;
        part.radius = part.baseRadius = kBodyRadius;
        tree.root = &part;
        collTree = &tree;
    }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(getPosition(), kBodyRadius); }
    CollPart part;
    CollTree tree;
};

struct World : zbbench::EnemySpiral<Enemy> {
    World() : EnemySpiral(kEnemies, 20.0f, [](int) { return 0.0f; }) {
        for (Enemy& e : bodies) {
            e.part.center = e.getPosition();
            pyramid.file(e, Sys::Sphere(e.part.center, kBodyRadius));
        }
    }
    zbtest::InstalledPyramid pyramid;
};

World& world() {
    static World* w = new World();
    return *w;
}

// The cell legs a sweep's ball queries looked at: along the path they look
// at 437 legs of the field's objects; nine tenths of them at least.
void requireLegs(benchmark::State& state, uint64_t before) {
    zbbench::require_work(state, "legs_a_sweep",
                          double(Game::cellPyramidWork().queryLegs - before) / double(state.iterations()), 0.9 * 437.0);
}

void BM_SweepPunchBall(benchmark::State& state) {
    world();
    Game::PunchContact contact;
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) benchmark::DoNotOptimize(Game::Navi::sweepPunchBall(kFist, kFistWay, kBall, kPath, contact));
    requireLegs(state, before);
}
BENCHMARK(BM_SweepPunchBall);

// The peer: the same n + 1 ball queries of the pyramid, each object only
// counted.
void BM_CellQueries(benchmark::State& state) {
    world();
    const int n = int(kPath / (kBall * 0.5f)) + 1;
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) {
        int seen = 0;
        for (int i = 0; i <= n; ++i) {
            const Sys::Sphere ball(kFist + kFistWay * (float(i) * kPath / float(n)), kBall);
            Game::CellIteratorArg arg(ball);
            Game::CellIterator it(arg);
            for (it.first(); !it.isDone(); it.next()) ++seen;
        }
        benchmark::DoNotOptimize(seen);
    }
    requireLegs(state, before);
}
BENCHMARK(BM_CellQueries);

void BM_AssistThrowPlan(benchmark::State& state) {
    world();
    // A 100-unit swing from the middle of the field.
    const Vector3f origin(0.0f, 15.0f, 0.0f);
    for (auto _ : state) {
        Vector3f landing(60.0f, 0.0f, 80.0f);
        float turn = 0.0f;
        float part[4];
        benchmark::DoNotOptimize(
            Game::Navi::assistThrow(origin, landing, 18.0f, 0.3f, 0.3f, 1.0f, turn, true, 80.0f, false, part, false));
        benchmark::DoNotOptimize(landing);
    }
}
BENCHMARK(BM_AssistThrowPlan);

// The peer: the nearest of the 300 positions to the landing.
void BM_LinearScan(benchmark::State& state) {
    World& w = world();
    const Vector3f aim(60.0f, 0.0f, 80.0f);
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::nearestOnGround(w.positions, aim));
}
BENCHMARK(BM_LinearScan);

// The floor line: each of the 300 asked its position and target radius
// through its creature's dispatch, which the assist must ask of every
// lockable not behind the swing, without the walk over the managers. The
// assist passes by those behind unasked for their radius; a floor doing the
// same measured slower (its test a branch no predictor learns), so asking
// all is the lower bound.
void BM_AskEachLockable(benchmark::State& state) {
    std::vector<Game::Creature*> lockables;
    for (Enemy& e : world().bodies) lockables.push_back(&e);
    const Vector3f aim(60.0f, 0.0f, 80.0f);
    constexpr float kReach = 78.0f; // the assist's filter slack round the landing
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::nearestAsked(lockables, aim, kReach));
}
BENCHMARK(BM_AskEachLockable);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the punch ball's sweep among 300 enemies against its n cell queries alone", "BM_SweepPunchBall",
             "BM_CellQueries", 2.0},
            {"the throw's aim assist in preview over 300 lockables against a linear scan of 300", "BM_AssistThrowPlan",
             "BM_LinearScan", 0.0},
            {"asking each of the 300 its position and target radius alone against the same scan", "BM_AskEachLockable",
             "BM_LinearScan", 0.0},
            {"the throw's aim assist in preview against the floor line (each asked its position and target radius)",
             "BM_AssistThrowPlan", "BM_AskEachLockable", 1.5},
        };
    });
}
