// The Armor's and the Fuefuki's frame costs: 10 and 100 of each over 100
// Zibbis, every Armor chasing (its search in view each frame) and every
// Fuefuki whistling (its full ring tests every Zibbi each frame), against a
// plain loop that makes the same tests over the same Zibbis through the same
// calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Fauna/Armor.h"
#include "Game/Fauna/Fuefuki.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Sys/Triangle.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "bench/src/plugProjectBrasselU/mouth_enemy_bench.h"
#include "tests/support/bench_ratios.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"

namespace {

constexpr int kFew = 10;
constexpr int kMany = 100;
constexpr int kFieldZibbis = 100;

using BenchArmor = zbbench::MouthEnemy<Game::Armor::Obj, Game::Armor::Parms>;
using BenchFuefuki = zbbench::MouthEnemy<Game::Fuefuki::Obj, Game::Fuefuki::Parms>;

// The Zibbis behind every searcher (out of the Armors' view and outside the
// Fuefukis' full ring, so that each search and each ring walks all of them
// and calls none); the searchers in a row facing +z.
struct BurrowerField {
    explicit BurrowerField(int each) : world(zbtest::kFrame30), zibbis(kFieldZibbis), count(each) {
        zbbench::layZibbisBehind(zibbis, floor, kFieldZibbis);
        armors = std::make_unique<BenchArmor[]>(size_t(each));
        fuefukis = std::make_unique<BenchFuefuki[]>(size_t(each));
        for (int i = 0; i < each; ++i) {
            const Vector3f at(float(i % 10) * 10.0f, 0.0f, float(i / 10) * 5.0f);
            armors[i].onBirth(at, 0.0f);
            armors[i].init(nullptr);
            armors[i].transitTo(Game::Armor::kMove);
            fuefukis[i].onBirth(at, 0.0f);
            fuefukis[i].init(nullptr);
            fuefukis[i].transitTo(Game::Fuefuki::kWhistle);
            fuefukis[i].position = at;
            fuefukis[i].whistleGrowth = 1.0f;
        }
    }
    ~BurrowerField() {
        armors.reset();
        fuefukis.reset();
        Game::zibbiMgr = nullptr;
    }
    // Every frame a chasing or whistling one's: the timers held.
    void frame() {
        for (int i = 0; i < count; ++i) {
            armors[i].doUpdate();
            fuefukis[i].appearTimer = 0.0f;
            fuefukis[i].stateTimer = 0.0f;
            fuefukis[i].doUpdate();
        }
    }
    zbtest::BossWorld world;
    Game::ZibbiMgr zibbis;
    Sys::Triangle floor;
    int count;
    std::unique_ptr<BenchArmor[]> armors;
    std::unique_ptr<BenchFuefuki[]> fuefukis;
};

void BM_BurrowersFrame(benchmark::State& state) {
    BurrowerField field(int(state.range(0)));
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) field.frame();
    // Every Armor's search walks every Zibbi each frame.
    zbbench::require_work(state, "candidates_a_frame",
                          double(zbbench::searchCandidates() - before) / double(state.iterations()),
                          double(field.count * kFieldZibbis));
    state.counters["armor_state"] = double(field.armors[0].getStateID());
    state.counters["fuefuki_state"] = double(field.fuefukis[0].getStateID());
}
BENCHMARK(BM_BurrowersFrame)->Arg(kFew)->Arg(kMany)->Repetitions(zbbench::repetitions(7));

// The same tests: each Armor's search in view, each Fuefuki's ring over the
// same Zibbis through its own test of a free Zibbi.
void BM_PlainBurrowerTests(benchmark::State& state) {
    BurrowerField field(int(state.range(0)));
    const float ring = field.fuefukis[0].general().attackHitRange.value;
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            benchmark::DoNotOptimize(field.armors[i].findInView());
            Game::Fuefuki::Obj& f = field.fuefukis[i];
            int inside = 0;
            for (int z = 0; z < field.zibbis.capacity; ++z) {
                if (field.zibbis.freeFlags[z] != 0) continue;
                Game::Zibbi& zibbi = field.zibbis.objects[z];
                const Vector3f d = zibbi.getPosition() - f.position;
                inside += f.isFreeZibbi(zibbi) && d.x * d.x + d.z * d.z < ring * ring;
            }
            benchmark::DoNotOptimize(inside);
        }
    }
}
BENCHMARK(BM_PlainBurrowerTests)->Arg(kFew)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"10 Armors and 10 Fuefukis over 100 Zibbis against the same tests in a plain loop", "BM_BurrowersFrame/10",
             "BM_PlainBurrowerTests/10", 3.0},
            {"100 of each against 10 times 10 of each (the cost each)", "BM_BurrowersFrame/100", "BM_BurrowersFrame/10",
             15.0}};
    });
}
