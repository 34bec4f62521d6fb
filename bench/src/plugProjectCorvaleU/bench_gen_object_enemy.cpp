// The enemy generator object's group of 100: the points drawn round the
// generator and five push-apart rounds over all pairs, without births (no
// enemy manager), against a plain copy of 100 positions.
#include <benchmark/benchmark.h>

#include <vector>

#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/Generator.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kEnemies = 100;

// The entry with its births counted: without an enemy manager a birth makes
// nothing, so the points the generation hands them are its work.
struct CountedEntry final : Game::GenObjectEnemy {
    Game::Creature* birth(Game::GenArg& arg) override {
        ++points;
        spread += arg.position.x != base.x || arg.position.z != base.z ? 1 : 0;
        return Game::GenObjectEnemy::birth(arg);
    }
    Vector3f base;
    double points = 0, spread = 0;
};

void Generate100(benchmark::State& state) {
    CountedEntry entry;
    entry.count = kEnemies;
    entry.placement = 0;
    entry.appearRadius = 200.0f;
    Game::Generator generator;
    entry.base = generator.getBirthPosition();
    for (auto _ : state) benchmark::DoNotOptimize(entry.generate(&generator));
    const double runs = double(state.iterations());
    zbbench::require_work(state, "points_placed", entry.points / runs, kEnemies);
    zbbench::require_work(state, "points_spread", entry.spread / runs, kEnemies * 0.9);
}

void Copy100(benchmark::State& state) {
    std::vector<Vector3f> from(kEnemies, Vector3f(1.0f, 2.0f, 3.0f)), to(kEnemies);
    for (auto _ : state) {
        for (int i = 0; i < kEnemies; ++i) to[size_t(i)] = from[size_t(i)];
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(to[0]);
}

BENCHMARK(Generate100)->Repetitions(zbbench::repetitions(9));
BENCHMARK(Copy100)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"generate of 100 enemies, against a plain copy of 100 positions", "Generate100", "Copy100", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"generate of 100 enemies (five push-apart rounds over all pairs)", "Generate100", 1.0e-3},
            };
        });
}
