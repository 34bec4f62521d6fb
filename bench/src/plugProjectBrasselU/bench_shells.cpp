// Ten Houdai shells and five MiniHoudai volleys (fifteen shells) in flight
// over a field of 100 creatures: their sweeps' hit searches against the same
// number of bare cell-iterator queries, and a whole frame of flight (trace,
// burst and hits) against its bound. Shells that end are launched again, so
// the count in flight stays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/CellPyramid.h"
#include "Game/Fauna/Houdai.h"
#include "Game/Fauna/MiniHoudai.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/src/plugProjectBrasselU/cannon_rig.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/cell_filing.h"

namespace {

constexpr int kCreatures = 100;
constexpr int kMiniHoudai = 3;

// A Zibbi or captain that counts what reaches it and keeps nothing.
struct CountingTarget : Game::Creature {
    explicit CountingTarget(int kind) {
        typeID = int16_t(kind);
        flags |= kFlagAlive;
    }
    bool stimulate(Game::Interaction&) override { return ++hits, false; }
    Vector3f getPosition() override { return at; }
    Vector3f at;
    long hits = 0;
};

struct Field {
    Field() {
        Game::mapMgr = &map;
        for (int i = 0; i < kCreatures; ++i) {
            creatures.push_back(
                std::make_unique<CountingTarget>(i % 5 ? Game::Creature::kTypeZibbi : Game::Creature::kTypeNavi));
            CountingTarget& c = *creatures.back();
            c.at = Vector3f(float(pc_rand() % 1000) - 500.0f, 0.0f, float(pc_rand() % 1000) - 500.0f);
            pyramid.file(c, Sys::Sphere(c.at, 10.0f));
        }
        for (auto& mini : minis) mini.parms = &miniParms;
        houdai.boss.position = Vector3f(0.0f, 0.0f, 0.0f);
        refill();
    }
    ~Field() { Game::mapMgr = nullptr; }

    // A shell leaves from a random place 120 up, across the field.
    static void launch(Vector3f& position, Vector3f& velocity, float speed) {
        const float a = pc_rand_fraction() * 2.0f * kPi;
        position = Vector3f(float(pc_rand() % 600) - 300.0f, 120.0f, float(pc_rand() % 600) - 300.0f);
        velocity = Vector3f(speed * tableSin(a), 0.0f, speed * tableCos(a));
    }
    void refill() {
        Game::Houdai::HoudaiShotGunMgr& gun = houdai.boss.shotGun;
        while (auto* shell = static_cast<Game::Houdai::HoudaiShotGunNode*>(gun.free.child)) {
            shell->removeFromParent();
            launch(shell->position, shell->velocity, 600.0f);
            gun.flying.add(shell);
        }
        // Two volleys, two volleys and one.
        for (int m = 0; m < kMiniHoudai; ++m) {
            Game::MiniHoudai::MiniHoudaiShotGunMgr& mouth = minis[m].shotGun;
            const int wanted = m == 2 ? 3 : 6;
            while (mouth.flyingCount() < wanted) {
                auto* shell = static_cast<Game::MiniHoudai::MiniHoudaiShotGunNode*>(mouth.free.child);
                shell->removeFromParent();
                launch(shell->position, shell->velocity, 300.0f);
                shell->velocity.y = 150.0f;
                mouth.active.add(shell);
            }
        }
    }
    void frame() {
        houdai.boss.shotGun.updateShells();
        for (auto& mini : minis) mini.shotGun.updateShells();
        refill();
        houdai.boss.signals.clearLog();
        for (auto& mini : minis) mini.signals.clearLog();
    }

    zbtest::BossRig<Game::Houdai::Obj, Game::Houdai::Parms, 5> houdai;
    zbtest::ShellMap map;
    zbtest::InstalledPyramid pyramid{Rectf(-3000, -3000, 6000, 6000)};
    std::vector<std::unique_ptr<CountingTarget>> creatures;
    Game::MiniHoudai::Parms miniParms;
    Game::MiniHoudai::Obj minis[kMiniHoudai];
};

// The cell legs the shells' hit searches looked at a frame: over the
// field's creatures the 25 searches look at some 370 (in flight) to 530
// (the sweeps alone) between them; six a shell at least.
constexpr double kShellLegsAFrame = 150.0;
void requireLegs(benchmark::State& state, uint64_t before) {
    zbbench::require_work(state, "legs_a_frame",
                          double(Game::cellPyramidWork().queryLegs - before) / double(state.iterations()),
                          kShellLegsAFrame);
}

// The sweeps of a frame: each shell 20 along its velocity.
void BM_TwentyFiveShellSweeps(benchmark::State& state) {
    Field field;
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) {
        for (CNode* n = field.houdai.boss.shotGun.flying.child; n; n = n->next) {
            auto* shell = static_cast<Game::Houdai::HoudaiShotGunNode*>(n);
            shell->hitAlong(shell->position - shell->velocity * (1.0f / 30.0f));
        }
        for (auto& mini : field.minis)
            for (CNode* n = mini.shotGun.active.child; n; n = n->next) {
                auto* shell = static_cast<Game::MiniHoudai::MiniHoudaiShotGunNode*>(n);
                shell->hitAlong(shell->position - shell->velocity * (1.0f / 30.0f), false);
            }
        benchmark::DoNotOptimize(field.creatures[0]->hits);
    }
    requireLegs(state, before);
}
BENCHMARK(BM_TwentyFiveShellSweeps)->Repetitions(zbbench::repetitions(7));

// The same number of queries of the Houdai's search radius at the shells,
// visiting every creature found.
void BM_TwentyFiveBareCellQueries(benchmark::State& state) {
    Field field;
    std::vector<Vector3f> at;
    for (CNode* n = field.houdai.boss.shotGun.flying.child; n; n = n->next)
        at.push_back(static_cast<Game::Houdai::HoudaiShotGunNode*>(n)->position);
    for (auto& mini : field.minis)
        for (CNode* n = mini.shotGun.active.child; n; n = n->next)
            at.push_back(static_cast<Game::MiniHoudai::MiniHoudaiShotGunNode*>(n)->position);
    const float radius = Game::shellSearchRadius(20.0f, 70.0f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Vector3f& p : at) {
            Game::CellIteratorArg arg(Sys::Sphere(p, radius));
            Game::CellIterator it(arg);
            for (it.first(); !it.isDone(); it.next()) sum += static_cast<Game::Creature*>(*it)->getPosition().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["queries"] = double(at.size());
}
BENCHMARK(BM_TwentyFiveBareCellQueries)->Repetitions(zbbench::repetitions(7));

// A whole frame of the 25 shells: trace, bursts and hits.
void BM_ShellFrame(benchmark::State& state) {
    Field field;
    const uint64_t before = Game::cellPyramidWork().queryLegs;
    for (auto _ : state) field.frame();
    requireLegs(state, before);
    long hits = 0;
    for (auto& c : field.creatures) hits += c->hits;
    state.counters["hits_per_frame"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_ShellFrame)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"25 shells' sweeps against 25 bare cell-iterator queries",
                                                "BM_TwentyFiveShellSweeps", "BM_TwentyFiveBareCellQueries", 2.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"a frame of 25 shells in flight", "BM_ShellFrame", 0.2e-3}};
        });
}
