// The Derede families' frame: 20 Deredes and 20 small Deredes among 100
// Zibbis (and 200 and 200 among them, for the growth) run their states, which
// look round them (the caution's captain and Zibbi proximity tests) and
// search for prey; against a plain loop making the same searches for each
// beast through the same calls.
// The growth is measured against 20 and 20 taken in turn from the herd of
// 200 and 200: the same 40 beasts run again and again, frame after frame,
// cost less a beast than 40 that differ from the last frame's (their
// searches' branches and lines are the ones just run), which is what ten
// times the beasts in one frame amounts to.
#include <benchmark/benchmark.h>

#include <memory>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectCorvaleU/derede/derede_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/boss_harness.h"

namespace {

QKRHeap* deredeBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// A beast of the bench: a state waiting for its animation's end gets it, as
// the animator would deliver it, and one that fell asleep or went back to
// waiting is roused, so that every beast searches each frame.
template <class Beast, class StateID>
void benchFrame(Beast& b, StateID rouseFrom, StateID rouseTo) {
    if (b.isStopMotion()) b.onKeyEvent(zbtest::keyEvent(1000));
    b.doUpdate();
    b.animKeyEvent->pending = 0;
    if (b.getStateID() == rouseFrom) b.transitTo(rouseTo);
}

// Every beast sees and chases prey anywhere on the field and never bites
// (a bite would swallow the Zibbis away), so that each frame it looks round
// it and searches.
void chaseWithoutBiting(Game::EnemyParmsBase::Parms& p) {
    p.territoryRadius.value = 100000.0f; // territory
    p.sightRadius.value = 100000.0f;     // sight
    p.searchRadius.value = 100000.0f;    // search
    p.attackRange.value = 0.0f;          // attackable range
}

// The beasts and the Zibbis scattered over one field of 1000 x 400 whatever
// their numbers, so that a beast's searches cost the same in either herd.
struct Herd {
    static constexpr int kFieldX = 1000;
    static constexpr int kFieldZ = 400;
    Herd(int beasts, int zibbiCount) : world(zbtest::kFrame30), zibbis(zibbiCount), count(beasts) {
        deredeBenchHeap();
        pc_srand(1);
        Game::zibbiMgr = &zibbis;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < zibbiCount; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr)) z->position = scattered();
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        big = std::make_unique<deredetest::TestRed[]>(size_t(beasts));
        small = std::make_unique<deredetest::TestSmall[]>(size_t(beasts));
        for (int i = 0; i < beasts; ++i) {
            chaseWithoutBiting(big[i].parmSet.general);
            chaseWithoutBiting(small[i].parmSet.general);
            big[i].bear(scattered());
            big[i].transitTo(Game::DeredeBase::kTurn);
            small[i].bear(scattered());
        }
    }
    static Vector3f scattered() { return Vector3f(float(pc_rand() % kFieldX), 0.0f, float(pc_rand() % kFieldZ)); }
    ~Herd() {
        big.reset();
        small.reset();
        Game::zibbiMgr = nullptr;
    }
    void frame() { frameOf(Turn{0, count}); }
    // The beasts from `from` up to `to`: one turn of the herd.
    struct Turn {
        int from, to;
    };
    void frameOf(Turn turn) {
        for (int i = turn.from; i < turn.to; ++i) {
            benchFrame(big[i], Game::DeredeBase::kSleep, Game::DeredeBase::kTurn);
            benchFrame(small[i], Game::KoderedeBase::kDemo, Game::KoderedeBase::kWait);
        }
    }
    // The searches of that frame made bare: for each beast the caution's
    // captain and Zibbi tests within its private distance and the prey
    // search in its angle and distance.
    void bareSearches() { bareSearchesOf(Turn{0, count}); }
    void bareSearchesOf(Turn turn) {
        for (int i = turn.from; i < turn.to; ++i) {
            bare(big[i], big[i].searchAngle);
            bare(small[i], small[i].searchAngle);
        }
    }
    // The next `size` beasts after the last turn's, round the herd.
    Turn nextTurn(int size) {
        const Turn turn{nextFrom, nextFrom + size};
        nextFrom = turn.to % count;
        return turn;
    }
    template <class Beast>
    static void bare(Beast& b, float angle) {
        const Game::EnemyParmsBase::Parms& p = b.parmSet.general;
        const bool near = Game::EnemyFunc::isThereNavi(&b, p.privateRadius.value) ||
                          Game::EnemyFunc::isThereZibbi(&b, p.privateRadius.value);
        Game::Creature* prey = Game::EnemyFunc::getNearestZibbiOrNavi(&b, angle, p.searchRadius.value);
        benchmark::DoNotOptimize(near);
        benchmark::DoNotOptimize(prey);
    }

    zbtest::BossWorld world;
    Game::ZibbiMgr zibbis;
    int count;
    int nextFrom = 0;
    std::unique_ptr<deredetest::TestRed[]> big;
    std::unique_ptr<deredetest::TestSmall[]> small;
};

// How many beasts chase (walk) at the end: the states that search each frame.
// Every beast's prey search walks every Zibbi each frame: `beasts` is the
// number a frame ran, both families.
void herdCounters(benchmark::State& state, Herd& herd, uint64_t before, int beasts) {
    zbbench::require_work(state, "candidates_a_frame",
                          double(zbbench::searchCandidates() - before) / double(state.iterations()),
                          double(beasts) * double(herd.zibbis.capacity));
    int walking = 0;
    for (int i = 0; i < herd.count; ++i) {
        walking += herd.big[i].getStateID() == Game::DeredeBase::kWalk;
        walking += herd.small[i].getStateID() == Game::KoderedeBase::kWalk;
    }
    state.counters["walking"] = double(walking);
}

void BM_DeredesFrame(benchmark::State& state) {
    Herd herd(int(state.range(0)), int(state.range(1)));
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) herd.frame();
    herdCounters(state, herd, before, 2 * herd.count);
}
BENCHMARK(BM_DeredesFrame)->Args({20, 100})->Args({200, 100})->Repetitions(zbbench::repetitions(7));

void BM_DeredesBareSearches(benchmark::State& state) {
    Herd herd(int(state.range(0)), int(state.range(1)));
    herd.frame();
    for (auto _ : state) herd.bareSearches();
}
BENCHMARK(BM_DeredesBareSearches)->Args({20, 100})->Args({200, 100})->Repetitions(zbbench::repetitions(7));

// 20 and 20 a frame, taken in turn from a herd of 200 and 200 (range 0), so
// that no frame runs the beasts the one before it ran.
constexpr int kTurnSize = 20;
// Ten times the beasts, and a tenth for the noise of one run.
constexpr double kLinearGrowth = 11.0;

void BM_DeredesFrameInTurn(benchmark::State& state) {
    Herd herd(int(state.range(0)), int(state.range(1)));
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) herd.frameOf(herd.nextTurn(kTurnSize));
    herdCounters(state, herd, before, 2 * kTurnSize);
}
BENCHMARK(BM_DeredesFrameInTurn)->Args({200, 100})->Repetitions(zbbench::repetitions(7));

void BM_DeredesBareSearchesInTurn(benchmark::State& state) {
    Herd herd(int(state.range(0)), int(state.range(1)));
    herd.frame();
    for (auto _ : state) herd.bareSearchesOf(herd.nextTurn(kTurnSize));
}
BENCHMARK(BM_DeredesBareSearchesInTurn)->Args({200, 100})->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"20 Deredes and 20 small Deredes among 100 Zibbis against their bare searches",
                 "BM_DeredesFrame/20/100", "BM_DeredesBareSearches/20/100", 1.5},
                {"200 and 200 among 100 Zibbis against their bare searches", "BM_DeredesFrame/200/100",
                 "BM_DeredesBareSearches/200/100", 1.5},
                {"20 and 20 taken in turn from 200 and 200 against their bare searches",
                 "BM_DeredesFrameInTurn/200/100", "BM_DeredesBareSearchesInTurn/200/100", 1.5},
                // Linear is 10 against 20 and 20 taken in turn from the same
                // herd; against the same 40 run again and again it is more,
                // and so it is for their bare searches.
                {"200 and 200 against 20 and 20 taken in turn from them, among 100 Zibbis", "BM_DeredesFrame/200/100",
                 "BM_DeredesFrameInTurn/200/100", kLinearGrowth},
                {"the bare searches of 200 and 200 against those of 20 and 20 taken in turn",
                 "BM_DeredesBareSearches/200/100", "BM_DeredesBareSearchesInTurn/200/100", 0.0},
                {"200 and 200 against the same 20 and 20 run again and again", "BM_DeredesFrame/200/100",
                 "BM_DeredesFrame/20/100", 0.0},
                {"the bare searches of 200 and 200 against those of the same 20 and 20 run again and again",
                 "BM_DeredesBareSearches/200/100", "BM_DeredesBareSearches/20/100", 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"20 Deredes and 20 small Deredes among 100 Zibbis, per frame", "BM_DeredesFrame/20/100", 0.5e-3}};
        });
}
