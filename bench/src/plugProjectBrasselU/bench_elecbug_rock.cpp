// The electric beetles' and the stones' frame costs: 10 and 100 beetles in
// discharging pairs over 100 Zibbis against a plain loop with the same band
// test over the same Zibbis; 30 and 300 homing stones rolling among 100
// Zibbis (the DangoMushi's reservation is 30) against the same searches in
// a plain loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Game/Fauna/ElecBug.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Rock.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kFewBeetles = 10;
constexpr int kManyBeetles = 100;
constexpr int kFewStones = 30;
constexpr int kManyStones = 300;
constexpr int kFieldZibbis = 100;
// The Zibbis standing in the first pair's band.
constexpr double kFirstBandShocks = 63.0;

QKRHeap* speciesBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// One animation set for every object, as a species manager shares its own.
zbtest::FloaterAnims& sharedAnims() {
    static zbtest::FloaterAnims anims;
    return anims;
}

// A beetle with the game's own shock; the cell pyramid's part hands it the
// field's Zibbis.
struct BenchBeetle : Game::ElecBug::Obj {
    BenchBeetle() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &sharedAnims().anims.mgr;
    }
    ~BenchBeetle() override { soundObj = nullptr; }
    void gatherShockCandidates(const Vector3f&, float) override {
        ++gathers;
        for (Game::Creature* c : *around) addCandidate(c);
    }
    Game::ElecBug::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    std::vector<Game::Creature*>* around = nullptr;
    long gathers = 0;
};

// Pairs 60 apart along x, a row of them every 40 along z; the Zibbis stand
// between and beside the first pair's beetles, some in its band and some
// not; every pair tests all of them.
struct BeetleField {
    explicit BeetleField(int beetles) : world(zbtest::kFrame30), count(beetles) {
        speciesBenchHeap();
        for (int i = 0; i < kFieldZibbis; ++i) {
            bodies.push_back(std::make_unique<zbtest::Body>(
                Game::Creature::kTypeZibbi, Vector3f(float(i % 10) * 6.0f, 0.0f, float(i / 10) * 3.0f - 15.0f)));
            around.push_back(bodies.back().get());
        }
        bugs = std::make_unique<BenchBeetle[]>(size_t(beetles));
        for (int i = 0; i < beetles; ++i) {
            const int pair = i / 2;
            bugs[i].onBirth(Vector3f(float(i % 2) * 60.0f, 0.0f, float(pair) * 40.0f), 0.0f);
            bugs[i].init(nullptr);
            bugs[i].around = &around;
        }
        for (int i = 0; i + 1 < beetles; i += 2) {
            bugs[i].pairWith(&bugs[i + 1]);
            bugs[i].transitTo(Game::ElecBug::kDischarge);
            bugs[i + 1].transitTo(Game::ElecBug::kChildDischarge);
        }
    }
    // Every frame a discharge's: the timers held below the longest.
    void frame() {
        for (int i = 0; i < count; ++i) {
            bugs[i].stateTimer = 0.0f;
            bugs[i].doUpdate();
        }
        for (auto& b : bodies) {
            shocks += long(b->received.size());
            b->forgetInteractions();
        }
    }
    long gathers() const {
        long n = 0;
        for (int i = 0; i < count; ++i) n += bugs[i].gathers;
        return n;
    }
    zbtest::BossWorld world;
    int count;
    std::vector<std::unique_ptr<zbtest::Body>> bodies;
    std::vector<Game::Creature*> around;
    std::unique_ptr<BenchBeetle[]> bugs;
    long shocks = 0;
};

void BM_ElecBugPairs(benchmark::State& state) {
    BeetleField field(int(state.range(0)));
    for (auto _ : state) field.frame();
    state.counters["pairs"] = double(field.count / 2);
    const double frames = double(state.iterations());
    // Every discharging pair gathers the Zibbis near its line each frame,
    // and the first pair's band holds 63 of them, whom it shocks (the other
    // pairs' bands hold none): half of them at least.
    zbbench::require_work(state, "gathers_a_frame", double(field.gathers()) / frames, double(field.count / 2));
    zbbench::require_work(state, "shocks_a_frame", double(field.shocks) / frames, kFirstBandShocks / 2.0);
}
BENCHMARK(BM_ElecBugPairs)->Arg(kFewBeetles)->Arg(kManyBeetles)->Repetitions(zbbench::repetitions(7));

// The same band test and shock over the same Zibbis, pair by pair.
void BM_PlainBandTests(benchmark::State& state) {
    BeetleField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i + 1 < field.count; i += 2) {
            BenchBeetle& a = field.bugs[i];
            const Vector3f from = a.position;
            const Vector3f to = field.bugs[i + 1].position;
            for (Game::Creature* c : field.around) {
                if (!c->isAlive() || !(c->isNavi() || c->isZibbi())) continue;
                float side = 0.0f;
                if (!Game::ElecBug::Obj::inShockBand(from, to, c->getPosition(), side)) continue;
                a.sendShock(c, Vector3f(0.0f, 50.0f, side > 0.0f ? 100.0f : -100.0f));
            }
        }
        for (auto& b : field.bodies) b->forgetInteractions();
    }
}
BENCHMARK(BM_PlainBandTests)->Arg(kFewBeetles)->Repetitions(zbbench::repetitions(7));

// A homing stone as a beetle spits it; its prey is the nearest Zibbi in
// sight, found by the game's own search.
struct BenchStone : Game::Rock::Obj {
    BenchStone() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &sharedAnims().anims.mgr;
        type = Game::Rock::kStoneType;
    }
    ~BenchStone() override { soundObj = nullptr; }
    Game::Creature* findHomingPrey() override {
        Game::Creature* prey = Game::Rock::Obj::findHomingPrey();
        ++searches;
        found += prey != nullptr;
        return prey;
    }
    Game::Rock::Parms parmSet;
    long searches = 0;
    long found = 0;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// The Zibbis scattered over 1000 x 1000, the stones on 30 places of a grid
// among them (more stones share the places), so that every stone's search
// meets the same Zibbis whatever their number.
struct StoneField {
    explicit StoneField(int stones_) : world(zbtest::kFrame30), zibbis(kFieldZibbis), count(stones_) {
        speciesBenchHeap();
        Game::zibbiMgr = &zibbis;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kFieldZibbis; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr))
                z->position = Vector3f(float(pc_rand() % 1000), 0.0f, float(pc_rand() % 1000));
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        stones = std::make_unique<BenchStone[]>(size_t(stones_));
        for (int i = 0; i < stones_; ++i) {
            const int place = i % kFewStones;
            stones[i].onBirth(Vector3f(float(place % 6) * 150.0f + 100.0f, 0.0f, float(place / 6) * 180.0f + 100.0f),
                              0.0f);
            stones[i].init(nullptr);
            stones[i].homing = true;
        }
    }
    ~StoneField() {
        stones.reset();
        Game::zibbiMgr = nullptr;
    }
    zbtest::BossWorld world;
    Game::ZibbiMgr zibbis;
    int count;
    std::unique_ptr<BenchStone[]> stones;
};

// Every frame a roll's: the stones' timers held below their life span.
void BM_StonesRolling(benchmark::State& state) {
    StoneField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            field.stones[i].rockTimer = 0.0f;
            field.stones[i].doUpdate();
        }
        benchmark::DoNotOptimize(field.stones[0].targetVelocity);
    }
    state.counters["state_of_first"] = double(field.stones[0].getStateID());
    long searches = 0, found = 0;
    for (int i = 0; i < field.count; ++i) {
        searches += field.stones[i].searches;
        found += field.stones[i].found;
    }
    const double frames = double(state.iterations());
    // Each rolling stone looks for its prey each frame, and a Zibbi about
    // every place is in sight of its stones: each search finds one.
    zbbench::require_work(state, "searches_a_frame", double(searches) / frames, double(field.count));
    zbbench::require_work(state, "prey_found_a_frame", double(found) / frames, double(field.count));
}
BENCHMARK(BM_StonesRolling)->Arg(kFewStones)->Arg(kManyStones)->Repetitions(zbbench::repetitions(7));

// The same prey search for each stone in a plain loop.
void BM_PlainStoneSearches(benchmark::State& state) {
    StoneField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            BenchStone& s = field.stones[i];
            Game::Creature* prey =
                Game::EnemyFunc::getNearestZibbiOrNavi(&s, 180.0f, s.parmSet.general.sightRadius.value);
            benchmark::DoNotOptimize(prey);
        }
    }
}
BENCHMARK(BM_PlainStoneSearches)->Arg(kFewStones)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"10 electric beetles, five pairs discharging over 100 Zibbis, against the plain band test",
                 "BM_ElecBugPairs/10", "BM_PlainBandTests/10", 3.0},
                {"100 beetles against 10 times 10 beetles' (the cost a pair)", "BM_ElecBugPairs/100",
                 "BM_ElecBugPairs/10", 15.0},
                {"30 homing stones among 100 Zibbis against the same searches in a plain loop", "BM_StonesRolling/30",
                 "BM_PlainStoneSearches/30", 3.0},
                {"300 stones against 10 times 30 stones' (the cost a stone)", "BM_StonesRolling/300",
                 "BM_StonesRolling/30", 15.0}};
        },
        [] { return std::vector<zbbench::Limit>{}; });
}
