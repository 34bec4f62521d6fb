// The treasure bugs' and Tanks' frame costs: 20 and 200 bugs' frames (the
// treasure search over 200 pellets and the threat search among 100 Zibbis
// their wait state makes) against a plain loop asking the same pellets and
// Zibbis the same questions through the same calls; and 10 Tanks' streams
// over 100 Zibbis against the same box test in a plain loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Fauna/Tank.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Fauna/Zudarur.h"
#include "sysMath.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/bench_ratios.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"

namespace {

constexpr int kFewBugs = 20;
constexpr int kManyBugs = 200;
constexpr int kPellets = 200;
constexpr int kZibbis = 100;
constexpr int kTanks = 10;
constexpr float kBugsAway = 5000.0f;

QKRHeap* benchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// A bug as the tests make it, with the game's own searches; it waits, and
// the end of each wait animation keeps it cycling through its states.
struct BenchBug : zbtest::FloaterAnims, Game::FireZudarur::Obj {
    BenchBug() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~BenchBug() override { soundObj = nullptr; }
    void frame() {
        if (nextState >= 0) onKeyEvent(zbtest::keyEvent(1000));
        doUpdate();
        animKeyEvent->pending = 0;
    }
    Game::ZudarurBase::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// Pellets and Zibbis scattered over 1000 x 1000; the bugs on a grid beside
// them, out of their sight: every frame each bug walks all the pellets and
// Zibbis, finds none and keeps waiting, so that every frame costs the same.
struct BugField {
    explicit BugField(int bugs) : world(zbtest::kFrame30), zibbis(kZibbis), count(bugs) {
        benchHeap();
        Game::zibbiMgr = &zibbis;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kZibbis; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr))
                z->position = Vector3f(float(pc_rand() % 1000), 0.0f, float(pc_rand() % 1000));
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        for (int i = 0; i < kPellets; ++i) {
            Game::PelletNumberInitArg arg(1, 1);
            if (Game::Pellet* p = Game::pelletMgr->birth(&arg))
                p->setPosition(Vector3f(float(pc_rand() % 1000), 0.0f, float(pc_rand() % 1000)), false);
        }
        bugs_ = std::make_unique<BenchBug[]>(size_t(bugs));
        for (int i = 0; i < bugs; ++i) {
            bugs_[i].onBirth(Vector3f(float(i % 20) * 50.0f, 0.0f, kBugsAway + float(i / 20) * 100.0f), 0.0f);
            bugs_[i].init(nullptr);
        }
    }
    ~BugField() {
        bugs_.reset();
        Game::zibbiMgr = nullptr;
    }
    pellettest::ScopedPelletMgrs pellets;
    zbtest::BossWorld world;
    Game::ZibbiMgr zibbis;
    int count;
    std::unique_ptr<BenchBug[]> bugs_;
};

void BM_ZudarurFrames(benchmark::State& state) {
    BugField field(int(state.range(0)));
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) field.bugs_[i].frame();
        benchmark::DoNotOptimize(field.bugs_[0].targetPosition);
    }
    // Every waiting bug's search walks every Zibbi each frame.
    zbbench::require_work(state, "candidates_a_frame",
                          double(zbbench::searchCandidates() - before) / double(state.iterations()),
                          double(field.count * kZibbis));
    state.counters["state_of_first"] = double(field.bugs_[0].getStateID());
}
BENCHMARK(BM_ZudarurFrames)->Arg(kFewBugs)->Arg(kManyBugs)->Repetitions(zbbench::repetitions(7));

// The plain loop: each bug's pellets asked whether free and how far, its
// Zibbis searched by the same call.
void BM_PlainSearches(benchmark::State& state) {
    BugField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            BenchBug& b = field.bugs_[i];
            const Game::EnemyParmsBase::Parms& g = b.parmSet.general;
            Game::Pellet* best = nullptr;
            float nearest = g.sightRadius.value;
            for (Game::PelletIterator it; !it.isDone(); it.next()) {
                Game::Pellet* p = *it;
                if (!Game::ZudarurBase::Obj::isFreeTreasure(*p)) continue;
                const Vector3f at = p->getPosition();
                const float home = std::sqrt((at.x - b.homePosition.x) * (at.x - b.homePosition.x) +
                                             (at.z - b.homePosition.z) * (at.z - b.homePosition.z));
                if (!(home < g.territoryRadius.value)) continue;
                const float d = std::sqrt((at.x - b.position.x) * (at.x - b.position.x) +
                                          (at.z - b.position.z) * (at.z - b.position.z));
                if (d < nearest) nearest = d, best = p;
            }
            benchmark::DoNotOptimize(best);
            Game::Creature* threat =
                Game::EnemyFunc::getNearestZibbiOrNavi(&b, g.sightAngle.value, g.sightRadius.value);
            benchmark::DoNotOptimize(threat);
        }
    }
}
BENCHMARK(BM_PlainSearches)->Arg(kFewBugs)->Repetitions(zbbench::repetitions(7));

// A Tank whose stream covers every Zibbi of the field (the cell pyramid's
// part), the game's own box test and interaction after it.
struct BenchTank : zbtest::FloaterAnims, Game::Ftank::Obj {
    BenchTank() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~BenchTank() override { soundObj = nullptr; }
    void gatherStreamCandidates(const Vector3f&, float) override {
        for (Game::Creature* c : *around) addCandidate(c);
    }
    bool streamBlocked(const Vector3f&, const Vector3f&) override { return false; }
    Game::Tank::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    std::vector<Game::Creature*>* around = nullptr;
};

struct StreamField {
    StreamField() : world(zbtest::kFrame30) {
        benchHeap();
        for (int i = 0; i < kZibbis; ++i) {
            bodies.push_back(std::make_unique<zbtest::Body>(
                Game::Creature::kTypeZibbi, Vector3f(float(i % 10) * 8.0f - 40.0f, 0.0f, float(i / 10) * 30.0f)));
            around.push_back(bodies.back().get());
        }
        tanks = std::make_unique<BenchTank[]>(kTanks);
        for (int i = 0; i < kTanks; ++i) {
            tanks[i].onBirth(Vector3f(0.0f, 0.0f, -10.0f), 0.0f);
            tanks[i].init(nullptr);
            tanks[i].around = &around;
            tanks[i].streamOrigin = Vector3f(0.0f, 0.0f, -10.0f);
            tanks[i].streamRatio = 1.0f;
        }
    }
    zbtest::BossWorld world;
    std::vector<std::unique_ptr<zbtest::Body>> bodies;
    std::vector<Game::Creature*> around;
    std::unique_ptr<BenchTank[]> tanks;
};

void BM_TenTanksStreaming(benchmark::State& state) {
    StreamField field;
    for (auto _ : state) {
        for (int i = 0; i < kTanks; ++i) field.tanks[i].searchStreamArea(Game::Tank::StreamPass::Hit);
        for (auto& b : field.bodies) b->forgetInteractions();
    }
}
BENCHMARK(BM_TenTanksStreaming)->Repetitions(zbbench::repetitions(7));

// The same box test and interaction over the same Zibbis in a plain loop.
void BM_TenPlainBoxTests(benchmark::State& state) {
    StreamField field;
    const Game::EnemyParmsBase::Parms& g = field.tanks[0].parmSet.general;
    for (auto _ : state) {
        for (int i = 0; i < kTanks; ++i) {
            BenchTank& t = field.tanks[i];
            for (Game::Creature* c : field.around) {
                float along = 0.0f;
                if (!c->isAlive() || !(c->isNavi() || (c->isZibbi() && c->isAttackable()))) continue;
                if (!Game::Tank::Obj::inStream(t.streamOrigin, t.faceDir, c->getPosition(), g.attackRange.value,
                                               g.attackHitRange.value, along))
                    continue;
                t.interactCreature(c, along);
            }
        }
        for (auto& b : field.bodies) b->forgetInteractions();
    }
}
BENCHMARK(BM_TenPlainBoxTests)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"20 treasure bugs' frames against the plain loop of the same searches", "BM_ZudarurFrames/20",
                 "BM_PlainSearches/20", 3.0},
                {"200 treasure bugs' frames against 10 times 20 bugs' (the cost per bug)", "BM_ZudarurFrames/200",
                 "BM_ZudarurFrames/20", 15.0},
                {"10 Tanks streaming over 100 Zibbis against the same box test in a plain loop", "BM_TenTanksStreaming",
                 "BM_TenPlainBoxTests", 3.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"20 treasure bugs with 200 pellets and 100 Zibbis, per frame", "BM_ZudarurFrames/20", 0.1e-3}};
        });
}
