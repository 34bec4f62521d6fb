// The captain's per-frame target searches over 300 lockable enemies: the
// Quick Throw laser's part test and the lock-on's nearest target under the
// cursor, each held against a plain linear scan of 300 positions (for
// scale: the scan asks the lockables nothing) and against the floor line,
// the two questions every lockable is asked (the lock target at most 1.5
// times). The laser must also project every lockable onto itself before
// its cheap filter, so its aim holds against its own floor, those
// questions and that projection (at most 1.5 times); its line against the
// questions alone prints for scale. And one lock-on ring's draw through
// the translator (the locked enemy first in its manager) held against its
// 160 ground height queries alone (at most twice their time). The ring
// needs a GL context: run under xvfb-run.
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Graphics.h"
#include "Sys/Sphere.h"
#include "Viewport.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/bench_enemy_spiral.h"
#include "tests/support/bench_lockable_floor.h"
#include "tests/support/bench_nearest_scan.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/bench_translator_passes.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/test_enemy.h"

namespace {

constexpr int kLockables = 300;
// 64 rings' vertices are 1.2 MB of the 16 MiB vertex store.
constexpr int kRingsAFrame = 64;

// A lockable counting the searches' questions of where it stands.
struct Enemy : zbtest::TestEnemy {
    Enemy() : TestEnemy(5) {}
    void getBoundingSphere(Sys::Sphere& out) override { out = Sys::Sphere(position, 12.0f); }
    Vector3f getPosition() override {
        ++asked;
        return TestEnemy::getPosition();
    }
    static inline long asked = 0;
};

// Every search asks each of the lockables where it stands.
void requireAsked(benchmark::State& state, long before) {
    zbbench::require_work(state, "lockables_asked_a_search", double(Enemy::asked - before) / double(state.iterations()),
                          double(kLockables));
}

struct World : zbbench::EnemySpiral<Enemy> {
    World() : EnemySpiral(kLockables, 20.0f, [](int i) { return float(i % 3) * 20.0f; }) {}
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_TestLaserParts(benchmark::State& state) {
    world();
    float out[4];
    const long before = Enemy::asked;
    for (auto _ : state)
        benchmark::DoNotOptimize(Game::Navi::testLaserParts(Vector3f(0, 30, 0), Vector3f(300, 30, 200), out));
    requireAsked(state, before);
}
BENCHMARK(BM_TestLaserParts);

void BM_FindLockTarget(benchmark::State& state) {
    world();
    Game::NaviLockOn record;
    const long before = Enemy::asked;
    long found = 0;
    for (auto _ : state) {
        Game::Creature* target = Game::Navi::findLockTarget(record, Vector3f(101, 0, 57));
        benchmark::DoNotOptimize(target);
        found += target != nullptr;
    }
    requireAsked(state, before);
    // A lockable stands under the cursor: every search finds it.
    zbbench::require_work(state, "targets_found_a_search", double(found) / double(state.iterations()), 1.0);
}
BENCHMARK(BM_FindLockTarget);

// The peer: the nearest of 300 positions by horizontal distance.
void BM_LinearScan(benchmark::State& state) {
    World& w = world();
    const Vector3f aim(101, 0, 57);
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::nearestOnGround(w.positions, aim));
}
BENCHMARK(BM_LinearScan);

// Beside the peer: the two questions the searches must ask every lockable
// through its creature's dispatch (species answer both their own way),
// without the walk over the managers: the least either search can cost.
std::vector<Game::Creature*> askedLockables() {
    std::vector<Game::Creature*> lockables;
    for (Enemy& e : world().bodies) lockables.push_back(&e);
    return lockables;
}

void BM_AskEachLockable(benchmark::State& state) {
    const std::vector<Game::Creature*> lockables = askedLockables();
    const Vector3f aim(101, 0, 57);
    constexpr float kCursorReach = 12.0f; // the lock target's, beyond the target radius
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::nearestAsked(lockables, aim, kCursorReach));
}
BENCHMARK(BM_AskEachLockable);

// The laser's floor: the same questions and the laser's own filter, each
// lockable projected onto the laser (a division an object) and its distance
// tested, which the laser must make of every one before its closer look.
// The projection is held to the laser's ends without a branch, as the laser
// holds it: a mispredicted branch there is work the laser need not do.
void BM_ProjectEachLockable(benchmark::State& state) {
    const std::vector<Game::Creature*> lockables = askedLockables();
    const Vector3f start(0, 30, 0), delta = Vector3f(300, 30, 200) - start;
    constexpr float kLaserNear = 120.0f;
    for (auto _ : state) benchmark::DoNotOptimize(zbbench::projectedNear(lockables, start, delta, kLaserNear));
}
BENCHMARK(BM_ProjectEachLockable);

struct Ring {
    Ring() {
        World& w = world();
        settings_store.lockOn = 2;
        Game::lock_on::state().records[0].target = &w.bodies.front();
        // The corners the ring asks the ground under, in its order.
        const Vector3f centre = w.bodies.front().getPosition();
        const float r = Game::Navi::getTargetRadius(&w.bodies.front()) + 5.0f;
        auto at = [&](float angle, float radius) {
            corners.push_back(centre + Vector3f(std::sin(angle) * radius, 0, std::cos(angle) * radius));
        };
        for (int q = 0; q < 40; ++q) {
            const float a = float(q / 5) * 0.7853982f + float(q % 5) * 0.10995574f, b = a + 0.10995574f;
            at(a, r - 1.4f);
            at(a, r + 1.4f);
            at(b, r + 1.4f);
            at(b, r - 1.4f);
        }
    }
    Graphics gfx;
    Viewport viewport;
    std::vector<Vector3f> corners;
};

Ring& ring() {
    static Ring* r = new Ring();
    return *r;
}

// The ring is drawn once a frame among the frame's other drawing, so a new
// frame starts every few rings, before the rings could fill a store no frame
// of play fills.
void BM_RingDraw(benchmark::State& state) {
    Ring& r = ring();
    zbbench::translatorPasses(state, kRingsAFrame, [&r] { Game::Navi::drawLockOnRings(r.gfx, &r.viewport); });
}
BENCHMARK(BM_RingDraw);

void BM_RingGroundQueries(benchmark::State& state) {
    Ring& r = ring();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Vector3f& p : r.corners) sum += Game::mapMgr->getMinY(Vector3f(p.x, 0.0f, p.z));
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RingGroundQueries);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"the laser part test over 300 lockables against a linear scan of 300", "BM_TestLaserParts",
             "BM_LinearScan", 0.0},
            {"the lock target search over 300 lockables against a linear scan of 300", "BM_FindLockTarget",
             "BM_LinearScan", 0.0},
            {"asking each of the 300 its position and target radius alone against the same scan", "BM_AskEachLockable",
             "BM_LinearScan", 0.0},
            {"the laser part test against the floor line (each asked its position and target radius)",
             "BM_TestLaserParts", "BM_AskEachLockable", 0.0},
            {"the lock target search against the floor line (each asked its position and target radius)",
             "BM_FindLockTarget", "BM_AskEachLockable", 1.5},
            {"the laser part test against the laser's floor (the same questions and each projected onto the laser)",
             "BM_TestLaserParts", "BM_ProjectEachLockable", 1.5},
            {"one lock-on ring's draw against its 160 ground height queries alone", "BM_RingDraw",
             "BM_RingGroundQueries", 2.0},
        };
    });
}
