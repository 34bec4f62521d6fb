// 200 enemies through their update and simulation on a fake map trace,
// against the same 200 trace calls made bare: what the enemy adds to the
// trace (velocity step, guards, landing, water check, fall-out test). Both
// sides fail unless every enemy traced its move every frame (the fake map
// counts the traces).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Map/MapMgr.h"
#include "System.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/fake_trace_map.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/test_enemy.h"

namespace {

constexpr int kEnemies = 200;
constexpr float kDt = 1.0f / 60.0f;

struct WalkingEnemy : zbtest::TestEnemy {
    explicit WalkingEnemy(Game::EnemyParmsBase* parmSet) : TestEnemy(7) { parms = parmSet; }
    void onInit(Game::CreatureInitArg* arg) override {
        EnemyBase::onInit(arg);
        // Cleared after the base onInit, so the bit is off when init returns even if the base sets
        // it.
        statusFlags &= ~uint32_t(ViewCulling);
    }
};

// Each enemy keeps a pointer to parmSet, so parmSet is declared before enemies and outlives them.
// The map pointer is a global that the destructor nulls, so two fields must not overlap in life.
struct Field {
    Field() {
        sys = zbtest::standInSystem(kDt);
        Game::mapMgr = &map;
        parmSet.general.mapCollRadius.value = 10.0f;
        for (int i = 0; i < kEnemies; ++i) {
            auto& e = enemies.emplace_back(std::make_unique<WalkingEnemy>(&parmSet));
            // A grid of 20 columns, 30 units apart: enemy 47 stands in column 7, row 2, at x 210,
            // z 60.
            e->onBirth(Vector3f(float(i % 20) * 30.0f, 0.0f, float(i / 20) * 30.0f), 0.0f);
            e->init(nullptr);
            e->targetVelocity = Vector3f(40.0f, 0.0f, 20.0f);
        }
    }
    ~Field() { Game::mapMgr = nullptr; }
    zbtest::FakeTraceMap map;
    Game::EnemyParmsBase parmSet;
    std::vector<std::unique_ptr<WalkingEnemy>> enemies;
};

void requireTraces(benchmark::State& state, const Field& f, int before) {
    const double aFrame = double(f.map.traces - before) / double(state.iterations());
    zbbench::require_work(state, "traces_a_frame", aFrame, double(kEnemies));
}

void EnemyLife(benchmark::State& state) {
    Field f;
    // Read once the field is built, so traces made during its setup don't count towards the
    // frames.
    const int before = f.map.traces;
    for (auto _ : state) {
        for (auto& e : f.enemies) {
            e->update();
            e->simulate(kDt);
        }
    }
    benchmark::DoNotOptimize(f.enemies[0]->position);
    requireTraces(state, f, before);
}

void BareTrace(benchmark::State& state) {
    Field f;
    struct Body {
        Sys::Sphere sphere;
        Vector3f velocity;
        Game::MoveInfo info;
    };
    // Sized once and never grown: each info points at the sphere and velocity of its own body, and
    // a reallocation would move them.
    std::vector<Body> bodies(kEnemies);
    const int before = f.map.traces;
    for (int i = 0; i < kEnemies; ++i) {
        Body& b = bodies[size_t(i)];
        // The sphere is raised by its own radius, so its lowest point is the enemy's position.
        b.sphere = Sys::Sphere(f.enemies[size_t(i)]->position + Vector3f(0.0f, 10.0f, 0.0f), 10.0f);
        b.velocity = Vector3f(40.0f, 0.0f, 20.0f);
    }
    for (auto _ : state) {
        for (Body& b : bodies) {
            // The reset clears the last frame's results and both pointers, so these are set again
            // before each trace. The sphere and velocity carry over between frames.
            b.info = Game::MoveInfo();
            b.info.sphere = &b.sphere;
            b.info.velocity = &b.velocity;
            f.map.traceMove(b.info, kDt);
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(bodies[0].sphere.center);
    requireTraces(state, f, before);
}

BENCHMARK(EnemyLife)->Repetitions(zbbench::repetitions(9));
BENCHMARK(BareTrace)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            // The names must match the functions registered with BENCHMARK above.
            return std::vector<zbbench::Ratio>{
                {"200 enemies through update and simulation, against 200 bare trace calls", "EnemyLife", "BareTrace",
                 4.0},
            };
        },
        [] {
            // In seconds: 0.5 ms a frame, or 2.5 microseconds an enemy.
            return std::vector<zbbench::Limit>{
                {"200 enemies through update and simulation", "EnemyLife", 0.5e-3},
            };
        });
}
