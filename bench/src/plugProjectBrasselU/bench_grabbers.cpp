// The flying grabbers' and the male Ujinko's frame costs: 10 and 100 of
// each over 100 Zibbis, every one looking each frame (the Sarais waiting in
// the air, the Ujinko following), against a plain loop that makes the same
// searches in the same order through the same calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Sarai.h"
#include "Game/Fauna/Ujinko.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "bench/src/plugProjectBrasselU/mouth_enemy_bench.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kFew = 10;
constexpr int kMany = 100;
constexpr int kFieldZibbis = 100;

using BenchSarai = zbbench::MouthEnemy<Game::Sarai::Obj, Game::Sarai::Parms>;
using BenchUjinko = zbbench::MouthEnemy<Game::Ujib::Obj, Game::Ujib::Parms>;

// The Zibbis on the ground behind every searcher (out of its view cone, so
// that each search walks all of them); the searchers in a row facing +z.
struct GrabberField {
    explicit GrabberField(int each) : world(zbtest::kFrame30), zibbis(kFieldZibbis), count(each) {
        zbbench::layZibbisBehind(zibbis, floor, kFieldZibbis);
        sarais = std::make_unique<BenchSarai[]>(size_t(each));
        ujinko = std::make_unique<BenchUjinko[]>(size_t(each));
        for (int i = 0; i < each; ++i) {
            const Vector3f at(float(i % 10) * 10.0f, 100.0f, float(i / 10) * 5.0f);
            sarais[i].onBirth(at, 0.0f);
            sarais[i].init(nullptr);
            sarais[i].transitTo(Game::Sarai::kWait);
            ujinko[i].onBirth(Vector3f(at.x, 0.0f, at.z), 0.0f);
            ujinko[i].init(nullptr);
            ujinko[i].transitTo(Game::Ujinko::kMove);
        }
    }
    ~GrabberField() {
        sarais.reset();
        ujinko.reset();
        Game::zibbiMgr = nullptr;
    }
    // Every frame a waiting or following one's: the timers held.
    void frame() {
        for (int i = 0; i < count; ++i) {
            sarais[i].stateTimer = 0.0f;
            sarais[i].doUpdate();
            ujinko[i].doUpdate();
        }
    }
    zbtest::BossWorld world;
    zbbench::VisitCountingZibbiMgr zibbis;
    Sys::Triangle floor;
    int count;
    std::unique_ptr<BenchSarai[]> sarais;
    std::unique_ptr<BenchUjinko[]> ujinko;
};

void BM_GrabbersFrame(benchmark::State& state) {
    GrabberField field(int(state.range(0)));
    const uint64_t visitsBefore = field.zibbis.visits, candidatesBefore = zbbench::searchCandidates();
    for (auto _ : state) field.frame();
    // Every waiting Sarai's search (through the manager) and following
    // Ujinko's (the enemies' search) walks every Zibbi each frame.
    const double frames = double(state.iterations());
    zbbench::require_work(state, "sarai_visits_a_frame", double(field.zibbis.visits - visitsBefore) / frames,
                          double(field.count * kFieldZibbis));
    zbbench::require_work(state, "ujinko_candidates_a_frame",
                          double(zbbench::searchCandidates() - candidatesBefore) / frames,
                          double(field.count * kFieldZibbis));
    state.counters["sarai_state"] = double(field.sarais[0].getStateID());
    state.counters["ujinko_state"] = double(field.ujinko[0].getStateID());
}
BENCHMARK(BM_GrabbersFrame)->Arg(kFew)->Arg(kMany)->Repetitions(zbbench::repetitions(7));

// The same searches, one Sarai's and one Ujinko's after the other.
void BM_PlainGrabberSearches(benchmark::State& state) {
    GrabberField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            benchmark::DoNotOptimize(field.sarais[i].searchTarget());
            benchmark::DoNotOptimize(field.ujinko[i].findInView());
        }
    }
}
BENCHMARK(BM_PlainGrabberSearches)->Arg(kFew)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"10 Sarais and 10 male Ujinko over 100 Zibbis against the same searches in a plain loop",
             "BM_GrabbersFrame/10", "BM_PlainGrabberSearches/10", 3.0},
            {"100 of each against 10 times 10 of each (the cost each)", "BM_GrabbersFrame/100", "BM_GrabbersFrame/10",
             15.0}};
    });
}
