// The captain's per-frame target searches over 300 lockable enemies: the
// Quick Throw laser's part test and the lock-on's nearest target under the
// cursor, each held against a plain linear scan of 300 positions (at most
// three times its time).
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/EnemyBase.h"
#include "Game/GeneralEnemyMgr.h"
#include "Game/MapMgr.h"
#include "Game/Navi.h"
#include "Game/NaviLockOn.h"
#include "Sys/Sphere.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/null_map.h"

namespace {

constexpr int kLockables = 300;
constexpr float kSpiralTurn = 2.3999631f;

struct Enemy : Game::EnemyBase {
    Enemy() { typeID = kTypeTeki; }
    int getEnemyTypeID() override { return 5; }
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(getPosition(), 12.0f); }
};

struct World {
    World() {
        enemies.speciesMgrs.resize(1);
        for (int i = 0; i < kLockables; ++i) {
            Enemy& e = bodies.emplace_back();
            const float a = float(i) * kSpiralTurn, r = 20.0f * std::sqrt(float(i));
            e.baseMatrix.setTranslation(Vector3f(std::sin(a) * r, float(i % 3) * 20.0f, std::cos(a) * r));
            e.setAlive(true);
            enemies.speciesMgrs[0].push_back(&e);
            positions.push_back(e.getPosition());
        }
        Game::generalEnemyMgr = &enemies;
        Game::mapMgr = &ground;
    }
    Game::GeneralEnemyMgr enemies;
    std::deque<Enemy> bodies;
    std::vector<Vector3f> positions;
    zbtest::NullMap ground;
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_TestLaserParts(benchmark::State& state) {
    world();
    float out[4];
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::Navi::testLaserParts(Vector3f(0, 30, 0), Vector3f(300, 30, 200), out));
}
BENCHMARK(BM_TestLaserParts);

void BM_FindLockTarget(benchmark::State& state) {
    world();
    Game::NaviLockOn record;
    for (auto _ : state) benchmark::DoNotOptimize(Game::Navi::findLockTarget(record, Vector3f(101, 0, 57)));
}
BENCHMARK(BM_FindLockTarget);

// The peer: the nearest of 300 positions by horizontal distance.
void BM_LinearScan(benchmark::State& state) {
    World& w = world();
    const Vector3f aim(101, 0, 57);
    for (auto _ : state) {
        int best = -1;
        float bestD = 1e9f;
        for (int i = 0; i < kLockables; ++i) {
            const Vector3f& p = w.positions[i];
            const float dx = p.x - aim.x, dz = p.z - aim.z;
            const float d = std::sqrt(dx * dx + dz * dz);
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_LinearScan);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the laser part test over 300 lockables against a linear scan of 300", "BM_TestLaserParts",
             "BM_LinearScan", 3.0},
            {"the lock target search over 300 lockables against a linear scan of 300", "BM_FindLockTarget",
             "BM_LinearScan", 3.0},
        };
    });
}
